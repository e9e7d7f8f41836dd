// The window layer's stretch at full-screen sizes, read as ratios to
// BM_FrameCopy: the whole frame into a 4K display, smooth and (at twice the
// size) sharp, and the part of the 4K screen one moving sprite changes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/stretch.h"

namespace {

struct Planes {
    std::vector<std::uint32_t> from, to;
    PixelPlane src, dst;
    Planes(int w, int h) : from(800 * 550), to(static_cast<std::size_t>(w) * h) {
        for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint32_t>(i * 2654435761u);
        src = {from.data(), 800, 800, 550};
        dst = {to.data(), w, w, h};
    }
};

// 800 by 550 fitted into 3840 by 2160: 3142 by 2160.
constexpr PixelRect FRAME{0, 0, 800, 550}, FIT_4K{349, 0, 3142, 2160};

void BM_StretchWholeFrameTo4K(benchmark::State& state) {
    Planes p(3840, 2160);
    for (auto _ : state) stretchPart(p.src, FRAME, p.dst, FIT_4K, FIT_4K, Filter::bilinear);
}
BENCHMARK(BM_StretchWholeFrameTo4K);

void BM_StretchWholeFrameTwiceSharp(benchmark::State& state) {
    Planes p(1600, 1100);
    const PixelRect fit{0, 0, 1600, 1100};
    for (auto _ : state) stretchPart(p.src, FRAME, p.dst, fit, fit, Filter::nearest);
}
BENCHMARK(BM_StretchWholeFrameTwiceSharp);

// A customer's 43 by 31 picture moved by a few pixels: about 50 by 35 of the
// frame, some 200 by 140 of the screen.
void BM_StretchOneSpriteAt4K(benchmark::State& state) {
    Planes p(3840, 2160);
    const PixelRect part{FIT_4K.x + 400 * 3142 / 800, 200 * 2160 / 550, 200, 140};
    for (auto _ : state) stretchPart(p.src, FRAME, p.dst, FIT_4K, part, Filter::bilinear);
}
BENCHMARK(BM_StretchOneSpriteAt4K);

}  // namespace
