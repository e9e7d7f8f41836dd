// Over the browser's window layer the context's pixels are there to read;
// they are kept in the canvas's byte order, red first.
#include "tests/support/pixels.h"

#include "platform/web/win32.h"

namespace {

std::uint32_t rgbOf(std::uint32_t rgba) { return ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF); }

}  // namespace

Pixels readPixels(HDC dc) {
    Pixels out;
    PixelView v;
    if (!dcPixels(dc, &v)) return out;
    out.width = v.width;
    out.height = v.height;
    out.rgb.reserve(static_cast<std::size_t>(v.width) * v.height);
    for (int i = 0; i < v.width * v.height; ++i) out.rgb.push_back(rgbOf(v.pixels[i]));
    return out;
}

std::uint32_t pixelAt(HDC dc, int x, int y) {
    PixelView v;
    if (!dcPixels(dc, &v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return 0;
    return rgbOf(v.pixels[static_cast<std::size_t>(y) * v.width + x]);
}
