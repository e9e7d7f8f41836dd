// Over our window layer the context's surface is there to read.
#include "tests/support/pixels.h"

#include <SDL.h>

#include "platform/sdl/win32.h"

Pixels readPixels(HDC dc) {
    Pixels out;
    // When canvasPixels fails the surface is tried; with neither, the result stays 0 by 0 and
    // empty.
    if (canvasPixels(dc, &out.rgb, &out.width, &out.height)) return out;  // a window a renderer draws
    SDL_Surface* s = dcSurface(dc);
    if (!s) return out;
    out.width = s->w;
    out.height = s->h;
    out.rgb.reserve(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        // Rows lie pitch bytes apart, which can be more than 4 * w, so the step is taken on a byte
        // pointer before the row is read as 32-bit words.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) out.rgb.push_back(row[x] & 0xFFFFFF);
    }
    return out;
}

std::uint32_t pixelAt(HDC dc, int x, int y) {
    Pixels canvas;
    // The canvas is fetched whole for this one pixel, so checking many is cheaper through one
    // readPixels.
    if (canvasPixels(dc, &canvas.rgb, &canvas.width, &canvas.height))
        return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height ? canvas.at(x, y) : 0;
    SDL_Surface* s = dcSurface(dc);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    return row[x] & 0xFFFFFF;
}
