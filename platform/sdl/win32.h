// What only the SDL side of the window layer offers: the surfaces and windows
// behind the handles, for the SDL drawing layer and the tests of the layers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32.h"

struct SDL_Surface;
struct SDL_Window;

// The pixel surface a device context draws into (32-bit, red in bits 16-23:
// ARGB8888, or the window's RGB888), or nullptr when nothing is selected into
// it or the window is gone.
SDL_Surface* dcSurface(HDC dc);
// The SDL window behind a live window handle (tests resize it), else nullptr.
SDL_Window* sdlWindow(HWND hwnd);
// The window's renderer where a GPU draws it, else nullptr (its surface).
struct SDL_Renderer* sdlRenderer(HWND hwnd);
// What the window of a context shows when a renderer draws it, 0x00RRGGBB,
// row after row; false for any other context.
bool canvasPixels(HDC dc, std::vector<std::uint32_t>* pixels, int* width, int* height);
