// The pixel layout the game draws into and reads back: a DIB section of
// 32-bit 0x00RRGGBB words, the top row first, rows with no gap. Over the
// window contract only, so every backend's bitmaps are made alike.
#pragma once

#include <cstdint>

#include "platform/win32.h"

inline BITMAPINFO topDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // the top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A bitmap of that layout compatible with `dc` (which may be null), and its
// pixels in `bits`; null, and no pixels, when none can be made.
inline HBITMAP newTopDownDib(HDC dc, int width, int height, std::uint32_t** bits) {
    const BITMAPINFO info = topDownInfo(width, height);
    void* p = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = bitmap ? static_cast<std::uint32_t*>(p) : nullptr;
    return bitmap;
}
