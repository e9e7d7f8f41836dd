// Reading back what a device context holds, the same call on every system:
// the tests that check pixels need no back door into a drawing layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/win32.h"

// A copy of a device context's pixels, row after row, each 0x00RRGGBB.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return rgb.empty(); }
    bool operator==(const Pixels&) const = default;
};

// Everything the context shows: the bitmap selected into a memory context,
// or a window's client area. Empty when it has no pixels.
Pixels readPixels(HDC dc);

// One pixel, 0x00RRGGBB; 0 outside the context's pixels.
std::uint32_t pixelAt(HDC dc, int x, int y);

// Fills a rectangle with a colour of the generator's choosing: a frame that
// changes in random places, for the tests of what a present sends.
inline void fillRandomColour(HDC dc, std::mt19937& rng, int x, int y, int w, int h) {
    const RECT r{x, y, x + w, y + h};
    const auto c = static_cast<std::uint32_t>(rng());
    HBRUSH brush = CreateSolidBrush(RGB(c >> 16, c >> 8, c));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}
