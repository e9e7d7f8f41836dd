// Stretching one picture into a rectangle of another, computed pixel by pixel
// from the whole source: any part of the destination comes out exactly as it
// does when the whole rectangle is stretched, so a window can be brought up
// to date one changed rectangle at a time. Plain C++, shared by the backends
// that stretch on the processor (stretchParts in win32.h).
#pragma once

#include <cstdint>

// 32-bit pixels, rows `pitch` words apart.
struct PixelPlane {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

enum class Filter {
    nearest,  // each pixel takes the source pixel under its centre
    bilinear, // each pixel blends the four source pixels around its centre
};

// Stretches `from` (a rectangle of src) over `onto` (a rectangle of dst) and
// writes the pixels of `part`, which is clipped to `onto` and to dst. Both
// rectangles must lie inside their planes, and the planes must not overlap.
void stretchPart(const PixelPlane& src, PixelRect from, const PixelPlane& dst, PixelRect onto, PixelRect part,
                 Filter filter);
