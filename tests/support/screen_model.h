// What the window system was handed, kept as a screen would show it: every
// present copies its rectangles of the window surface here. A test linking
// this has its own SDL_UpdateWindowSurface*, standing in front of SDL's and
// passing each call on, so what a present sent can be compared with what a
// whole present would show.
#pragma once

#include <SDL.h>

#include <vector>

struct Screen {
    int w = 0, h = 0;
    std::vector<Uint32> px;  // 0x00RRGGBB; a new window's size starts as garbage
    long long pixelsSent = 0, updates = 0;
};
extern Screen screen;
