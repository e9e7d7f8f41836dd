// The part of the window layer that lives only in memory, the same for every
// backend that is not Win32 itself: GDI objects (bitmaps, brushes, regions),
// device contexts and their state, the clip, window classes and the message
// queue. A backend keeps its windows and shows pixels; what it must give this
// module is the few functions at the end, defined in its own win32.cpp.
// For platform/<backend>/ only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/stretch.h"
#include "platform/win32.h"

struct Win32Object {
    enum Kind { Bitmap, Brush, Region };
    explicit Win32Object(Kind k) : kind(k) {}
    Kind kind;
    // Bitmap: 32-bit pixels, `stride` of them a row, in the backend's own
    // order; `storage` owns them however the backend made them.
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    std::shared_ptr<void> storage;
    COLORREF colour = 0;      // Brush
    std::vector<RECT> rects;  // Region: their union, overlaps allowed
    int selections = 0;       // memory DCs holding this bitmap
};

struct Win32DC {
    HWND window = nullptr;     // set for a window's DC
    HGDIOBJ bitmap = nullptr;  // selected into a memory DC
    HGDIOBJ brush = nullptr;
    int bkMode = OPAQUE;
    int stretchMode = COLORONCOLOR;
    bool clipped = false;
    std::vector<RECT> clip;  // with clipped: drawing reaches only these
};

struct WindowClass {
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    ATOM atom = 0;
};

// A bitmap over pixels the backend made; null when `pixels` is.
HBITMAP newBitmap(std::shared_ptr<void> storage, std::uint32_t* pixels, int width, int height, int stride);

// The colour a brush paints: a solid brush's, or a system colour for the
// small values (index + 1) a class may name; false for anything else.
bool brushColour(HBRUSH brush, COLORREF* colour);

// The parts of `area` that the context's clip lets through, inside a width
// by height picture.
std::vector<PixelRect> clipParts(HDC dc, const PixelRect& area, int width, int height);

// The class registered under that name, or nullptr.
const WindowClass* findClass(const char* name);

// A window's own device context, made with it and kept for the run.
HDC makeWindowDC(HWND hwnd);

// The queue: a message at its end, whether one is waiting, all of a window's
// dropped (it is gone).
void postMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
bool messagePending(HWND hwnd, UINT message);
void dropMessages(HWND hwnd);
// PeekMessageA on what is already queued.
BOOL peekQueued(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);

// ---- What each backend defines ----

// Whether a window handle still stands for a window.
bool windowAlive(HWND hwnd);
// The procedure of a live window, else nullptr.
WNDPROC windowProc(HWND hwnd);
// A message's time stamp, in milliseconds.
DWORD messageTime();
