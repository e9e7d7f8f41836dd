// The back buffer shown in the window: scaled to fit the client area with
// its proportions kept, centred between black bars, the same in a window of
// any size and in full screen. After the first present only what changed
// since the last one is sent, scaled or not.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32.h"
#include "render/render.h"

// One frame of the loop: composed and presented when its contents differ
// from the frame last composed; otherwise nothing is drawn, and the window
// gets the frame again only if it lost it (resized or uncovered). True when
// a new frame was composed.
bool showFrame(const View& view);
// Presents the back buffer: scaled to fit the client area, black bars
// around, and after the first time only what changed.
void switchBuffer(const View& view = {});

// Where the frame goes in a client area of width by height: as large as fits
// with its proportions kept, centred.
RECT fitFrame(int width, int height);

// The next present sends the whole window: its size or its contents changed.
void invalidateWindow();
// Whether the window waits for the whole frame again (and has had one).
bool windowInvalid();
// The whole window again, bars and frame, from the frame last presented; for
// WM_PAINT. Nothing before the first present.
void repaintWindow(HDC dc);

// The rectangles of `now` that differ from `shown`, which then holds `now`:
// every changed pixel lies in one of them. Both are width by height, rows
// width words apart.
std::vector<RECT> takeChanges(const std::uint32_t* now, std::uint32_t* shown, int width, int height);
// The part of the client area a stretch into `fit` can change when the pixels
// in `changed` of the frame change, whatever filter the stretch uses.
RECT reachOf(const RECT& changed, const RECT& fit);
