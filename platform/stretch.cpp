#include "platform/stretch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Where a destination coordinate samples the source: the source pixel at or
// before its centre, the next one, and the next one's share in 256ths. Every
// value comes from the coordinate alone, never from the part being drawn.
struct Tap {
    int first, second;
    std::uint32_t share;
};

Tap bilinearTap(int d, int destSize, int sourceSize) {
    // The centre of destination pixel d, in source pixels, in 16.16 fixed point.
    const long long at = ((2LL * d + 1) * sourceSize * 65536) / (2LL * destSize) - 32768;
    if (at <= 0) return {0, 0, 0};
    const int first = static_cast<int>(at >> 16);
    if (first >= sourceSize - 1) return {sourceSize - 1, sourceSize - 1, 0};
    return {first, first + 1, static_cast<std::uint32_t>((at >> 8) & 0xFF)};
}

int nearestTap(int d, int destSize, int sourceSize) {
    return std::min(sourceSize - 1, static_cast<int>(((2LL * d + 1) * sourceSize) / (2LL * destSize)));
}

// a and b mixed, b taking share/256: two channels at a time in one word.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t share) {
    const std::uint32_t keep = 256 - share;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * share) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * share) & 0xFF00FF00u;
    return rb | ag;
}

// The same mix, four pixels at a time: each channel widened to 16 bits, where
// a * keep + b * share cannot overflow, and narrowed again.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));

void mixRows(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b, std::uint32_t* __restrict out,
             int n, std::uint32_t share) {
    const Words16 keep16 = Words16{} + static_cast<std::uint16_t>(256 - share);
    const Words16 share16 = Words16{} + static_cast<std::uint16_t>(share);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Bytes16 va, vb;
        std::memcpy(&va, a + i, sizeof va);
        std::memcpy(&vb, b + i, sizeof vb);
        const Words16 mixed = (__builtin_convertvector(va, Words16) * keep16 +
                               __builtin_convertvector(vb, Words16) * share16) >> 8;
        const Bytes16 narrow = __builtin_convertvector(mixed, Bytes16);
        std::memcpy(out + i, &narrow, sizeof narrow);
    }
    for (; i < n; ++i) out[i] = mix(a[i], b[i], share);
}

const std::uint32_t* rowOf(const PixelPlane& p, int y) { return p.pixels + static_cast<std::ptrdiff_t>(y) * p.pitch; }
std::uint32_t* rowOf(PixelPlane& p, int y) { return p.pixels + static_cast<std::ptrdiff_t>(y) * p.pitch; }

}  // namespace

void stretchPart(const PixelPlane& src, PixelRect from, const PixelPlane& dstPlane, PixelRect onto, PixelRect part,
                 Filter filter) {
    PixelPlane dst = dstPlane;
    if (from.w <= 0 || from.h <= 0 || onto.w <= 0 || onto.h <= 0) return;
    const int left = std::max({part.x, onto.x, 0}), top = std::max({part.y, onto.y, 0});
    const int right = std::min({part.x + part.w, onto.x + onto.w, dst.width});
    const int bottom = std::min({part.y + part.h, onto.y + onto.h, dst.height});
    if (right <= left || bottom <= top) return;
    const int width = right - left;

    if (filter == Filter::nearest) {
        std::vector<int> column(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) column[x] = from.x + nearestTap(left + x - onto.x, onto.w, from.w);
        int previous = -1;
        for (int y = top; y < bottom; ++y) {
            const int sy = from.y + nearestTap(y - onto.y, onto.h, from.h);
            std::uint32_t* out = rowOf(dst, y) + left;
            if (sy == previous) {
                // The row above came from the same source row.
                std::copy_n(rowOf(dst, y - 1) + left, width, out);
                continue;
            }
            const std::uint32_t* in = rowOf(src, sy);
            for (int x = 0; x < width; ++x) out[x] = in[column[x]];
            previous = sy;
        }
        return;
    }

    // Bilinear, in two passes: each source row the part needs is mixed across
    // once, then each destination row mixes the two rows around it.
    // Each column's two source pixels, and the second one's share widened to
    // all four channels, so four columns mix at a time as rows do below.
    const std::size_t columns = static_cast<std::size_t>(width + 3) & ~std::size_t{3};
    std::vector<int> firstOf(columns), secondOf(columns);
    std::vector<std::uint16_t> shareOf(4 * columns);
    for (std::size_t x = 0; x < columns; ++x) {
        const int at = std::min(static_cast<int>(x), width - 1);  // the last group's spare columns repeat the last
        const Tap t = bilinearTap(left + at - onto.x, onto.w, from.w);
        firstOf[x] = from.x + t.first;
        secondOf[x] = from.x + t.second;
        std::fill_n(&shareOf[4 * x], 4, static_cast<std::uint16_t>(t.share));
    }
    std::vector<std::uint32_t> across(2 * columns);
    std::uint32_t* rows[2] = {across.data(), across.data() + columns};
    int rowHeld[2] = {-1, -1};
    auto mixedAcross = [&](int sy) -> const std::uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (rowHeld[k] == sy) return rows[k];
        // Rows are asked for in rising order: the lower one held is done with.
        const int k = rowHeld[0] < rowHeld[1] ? 0 : 1;
        const std::uint32_t* in = rowOf(src, sy);
        std::uint32_t* out = rows[k];
        const Words16 full = Words16{} + std::uint16_t{256};
        for (std::size_t x = 0; x < columns; x += 4) {
            const std::uint32_t a[4] = {in[firstOf[x]], in[firstOf[x + 1]], in[firstOf[x + 2]], in[firstOf[x + 3]]};
            const std::uint32_t b[4] = {in[secondOf[x]], in[secondOf[x + 1]], in[secondOf[x + 2]], in[secondOf[x + 3]]};
            Bytes16 va, vb;
            Words16 share;
            std::memcpy(&va, a, sizeof va);
            std::memcpy(&vb, b, sizeof vb);
            std::memcpy(&share, &shareOf[4 * x], sizeof share);
            const Words16 mixed = (__builtin_convertvector(va, Words16) * (full - share) +
                                   __builtin_convertvector(vb, Words16) * share) >> 8;
            const Bytes16 narrow = __builtin_convertvector(mixed, Bytes16);
            std::memcpy(out + x, &narrow, sizeof narrow);
        }
        rowHeld[k] = sy;
        return out;
    };
    for (int y = top; y < bottom; ++y) {
        const Tap t = bilinearTap(y - onto.y, onto.h, from.h);
        std::uint32_t* out = rowOf(dst, y) + left;
        const std::uint32_t* upper = mixedAcross(from.y + t.first);
        if (t.share == 0) {
            std::copy_n(upper, width, out);
            continue;
        }
        // The next row down: the one held above it stays held.
        const std::uint32_t* lower = mixedAcross(from.y + t.second);
        mixRows(upper, lower, out, width, t.share);
    }
}
