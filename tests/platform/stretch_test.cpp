// The window layer's stretch: any part comes out exactly as in the whole
// stretch, a whole factor copies each pixel into a square, and the smooth
// filter blends only between neighbours.
#include "platform/stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct Plane {
    int w, h;
    std::vector<std::uint32_t> px;
    Plane(int width, int height, std::uint32_t fill = 0) : w(width), h(height), px(std::size_t(width) * height, fill) {}
    PixelPlane view() { return PixelPlane{px.data(), w, w, h}; }
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

Plane noise(int w, int h, unsigned seed) {
    Plane p(w, h);
    std::mt19937 rng(seed);
    for (auto& v : p.px) v = rng();
    return p;
}

int channel(std::uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

struct Case {
    const char* name;
    int dw, dh;
    Filter filter;
};

// Enlarged by a fraction (a 1080p display), by a whole factor, shrunk, tiny,
// and squeezed into a tall one, as the window can be any size.
const Case CASES[] = {
    {"Full1080p", 1571, 1080, Filter::bilinear}, {"Twice", 1600, 1100, Filter::nearest},
    {"TwiceSmooth", 1600, 1100, Filter::bilinear}, {"Shrunk", 301, 207, Filter::bilinear},
    {"ShrunkSharp", 301, 207, Filter::nearest}, {"Tiny", 3, 2, Filter::bilinear},
    {"Tall", 1080, 743, Filter::bilinear}, {"AlmostOne", 801, 551, Filter::bilinear},
};

TEST(Stretch, AnyPartComesOutExactlyAsInTheWholeStretch) {
    const Plane src = noise(800, 550, 7);
    Plane source = src;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // The stretch lands at an offset inside a larger plane, as in a window.
        const PixelRect onto{5, 3, c.dw, c.dh};
        Plane whole(c.dw + 9, c.dh + 7, 0xAB), parts(c.dw + 9, c.dh + 7, 0xAB);
        stretchPart(source.view(), {0, 0, 800, 550}, whole.view(), onto, onto, c.filter);
        // Columns that start anywhere but at the rectangle's edge, so every
        // pixel is written, then random rectangles over them.
        for (int x = -10; x < c.dw + 9; x += 37)
            stretchPart(source.view(), {0, 0, 800, 550}, parts.view(), onto, {x, -5, 37, c.dh + 20}, c.filter);
        std::mt19937 rng(11);
        for (int i = 0; i < 40; ++i) {
            const int x = int(rng() % (c.dw + 9)) - 4, y = int(rng() % (c.dh + 7)) - 3;
            stretchPart(source.view(), {0, 0, 800, 550}, parts.view(), onto,
                        {x, y, 1 + int(rng() % 70), 1 + int(rng() % 50)}, c.filter);
        }
        EXPECT_TRUE(whole.px == parts.px);
        // Nothing outside the rectangle stretched into.
        EXPECT_EQ(parts.at(4, 2), 0xABu);
        EXPECT_EQ(parts.at(c.dw + 5, c.dh + 3), 0xABu);
    }
}

TEST(Stretch, WholeFactorCopiesEachPixelIntoASquare) {
    Plane src = noise(800, 550, 3);
    for (int k : {2, 3}) {
        Plane dst(800 * k, 550 * k);
        stretchPart(src.view(), {0, 0, 800, 550}, dst.view(), {0, 0, 800 * k, 550 * k}, {0, 0, 800 * k, 550 * k},
                    Filter::nearest);
        for (int y = 0; y < 550 * k; y += 7)
            for (int x = 0; x < 800 * k; ++x) ASSERT_EQ(dst.at(x, y), src.at(x / k, y / k)) << k << ": " << x << "," << y;
    }
}

TEST(Stretch, SmoothStretchKeepsFlatColoursAndBlendsOnlyNeighbours) {
    // A flat colour stays exactly that colour, alpha included.
    Plane flat(800, 550, 0xFF289797), out(1571, 1080);
    stretchPart(flat.view(), {0, 0, 800, 550}, out.view(), {0, 0, 1571, 1080}, {0, 0, 1571, 1080}, Filter::bilinear);
    EXPECT_TRUE(std::all_of(out.px.begin(), out.px.end(), [](std::uint32_t p) { return p == 0xFF289797u; }));

    // A ramp across stays a ramp, never beyond its ends, and the corners are
    // the corners of the source.
    Plane ramp(800, 550);
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 800; ++x) ramp.px[std::size_t(y) * 800 + x] = 0xFF000000u | (x * 255 / 799) << 8 | (y * 255 / 549);
    stretchPart(ramp.view(), {0, 0, 800, 550}, out.view(), {0, 0, 1571, 1080}, {0, 0, 1571, 1080}, Filter::bilinear);
    EXPECT_EQ(out.at(0, 0), ramp.at(0, 0));
    EXPECT_EQ(out.at(1570, 1079), ramp.at(799, 549));
    for (int y = 0; y < 1080; y += 37) {
        for (int x = 1; x < 1571; ++x) {
            ASSERT_GE(channel(out.at(x, y), 1), channel(out.at(x - 1, y), 1)) << x << "," << y;
            ASSERT_EQ(channel(out.at(x, y), 3), 0xFF);
        }
    }
    // Each pixel lies between the source pixels around its centre.
    const Plane src = noise(800, 550, 5);
    Plane s = src, d(1571, 1080);
    stretchPart(s.view(), {0, 0, 800, 550}, d.view(), {0, 0, 1571, 1080}, {0, 0, 1571, 1080}, Filter::bilinear);
    for (int y = 0; y < 1080; y += 19) {
        for (int x = 0; x < 1571; x += 3) {
            // The pixels around the centre, one more either way for rounding.
            const double sx = (x + 0.5) * 800 / 1571 - 0.5, sy = (y + 0.5) * 550 / 1080 - 0.5;
            const int cx = int(std::floor(sx)), cy = int(std::floor(sy));
            for (int c = 0; c < 4; ++c) {
                int low = 255, high = 0;
                for (int j = std::max(0, cy - 1); j <= std::min(549, cy + 2); ++j)
                    for (int i = std::max(0, cx - 1); i <= std::min(799, cx + 2); ++i) {
                        low = std::min(low, channel(src.at(i, j), c));
                        high = std::max(high, channel(src.at(i, j), c));
                    }
                const int v = channel(d.at(x, y), c);
                ASSERT_GE(v, low) << x << "," << y << " channel " << c;
                ASSERT_LE(v, high) << x << "," << y << " channel " << c;
            }
        }
    }
}

}  // namespace
