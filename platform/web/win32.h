// What only the browser's window layer offers: the pixels behind a device
// context, for the drawing layer and the tests of this backend, and the way a
// key of the page becomes a virtual key.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Pixels in the canvas's own byte order, R, G, B, A: as 32-bit words
// 0xAABBGGRR, so a COLORREF with full alpha is a pixel and a frame goes to
// the canvas as a plain copy.
struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// The pixels a device context draws into; false when nothing is selected
// into it or its window is gone. Drawing into a window's context shows at the
// next copy to it.
bool dcPixels(HDC dc, PixelView* view);

// The virtual-key code of a key event of the page, from its `key` (what the
// layout puts on the key) and `code` (the key's place): letters and digits by
// the layout when it puts a Latin one there, else by the place, as Windows
// does; 0 for a key the game has no code for.
WPARAM virtualKey(const char* key, const char* code);
