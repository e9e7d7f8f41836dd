// The exact stretch every system offers the present (stretchParts): parts
// drawn one by one, anywhere, give the very pixels of the whole stretch, and
// nothing outside the rectangle stretched into. Shared by both systems: our
// window layer here, Windows' GDI under Wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/dib.h"
#include "platform/win32.h"
#include "tests/support/pixels.h"

namespace {

// A 32-bit top-down bitmap in its own context.
struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;
    Dib(int w, int h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = newTopDownDib(dc, w, h, &bits);
        SelectObject(dc, bitmap);
    }
    ~Dib() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

TEST(StretchParts, PartsAnywhereGiveThePixelsOfTheWholeStretch) {
    Dib frame(80, 55);
    ASSERT_NE(frame.bits, nullptr);
    std::mt19937 rng(4);
    for (int i = 0; i < 80 * 55; ++i) frame.bits[i] = rng() & 0xFFFFFF;
    GdiFlush();
    const RECT from{0, 0, 80, 55};
    struct Case {
        const char* name;
        RECT onto;
        int mode;
    } cases[] = {{"smooth, enlarged", {7, 3, 7 + 157, 3 + 108}, HALFTONE},
                 {"sharp, three times", {0, 2, 240, 2 + 165}, COLORONCOLOR},
                 {"smooth, shrunk", {5, 5, 5 + 51, 5 + 35}, HALFTONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib whole(250, 170), parts(250, 170);
        for (Dib* d : {&whole, &parts}) std::fill(d->bits, d->bits + 250 * 170, 0x00ABCDEFu);
        GdiFlush();
        const std::uint32_t blank = readPixels(whole.dc).at(0, 0);  // as the system reads those bits
        ASSERT_TRUE(stretchParts(whole.dc, c.onto, frame.dc, from, &c.onto, 1, c.mode));
        // Columns from anywhere, then random rectangles over them, some of
        // them reaching past the rectangle stretched into.
        std::vector<RECT> pieces;
        for (int x = -3; x < 250; x += 23) pieces.push_back(RECT{x, -4, x + 23, 175});
        ASSERT_TRUE(stretchParts(parts.dc, c.onto, frame.dc, from, pieces.data(), static_cast<int>(pieces.size()), c.mode));
        for (int i = 0; i < 30; ++i) {
            const int x = static_cast<int>(rng() % 250) - 10, y = static_cast<int>(rng() % 170) - 10;
            const RECT r{x, y, x + 1 + static_cast<int>(rng() % 40), y + 1 + static_cast<int>(rng() % 30)};
            ASSERT_TRUE(stretchParts(parts.dc, c.onto, frame.dc, from, &r, 1, c.mode));
        }
        const Pixels a = readPixels(whole.dc), b = readPixels(parts.dc);
        ASSERT_EQ(a.width, 250);
        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 250; ++x) {
                const bool in = x >= c.onto.left && x < c.onto.right && y >= c.onto.top && y < c.onto.bottom;
                ASSERT_EQ(b.at(x, y), a.at(x, y)) << x << "," << y;
                if (!in) {
                    ASSERT_EQ(a.at(x, y), blank) << "outside, at " << x << "," << y;
                }
            }
        // The nearest pixel at a whole factor: each a square.
        if (c.mode == COLORONCOLOR) {
            EXPECT_EQ(a.at(3 * 10 + 2, 2 + 3 * 7 + 1), readPixels(frame.dc).at(10, 7));
        }
    }
}

}  // namespace
