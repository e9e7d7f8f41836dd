// The back buffer, the frame composition and the drawing of the playfield.
#pragma once

#include <string>

#include "platform/win32.h"
#include "game/game.h"
#include "render/assets.h"

using Gdiplus::Graphics;

extern HWND window;
extern HDC backbufferDC;
extern HBITMAP backbufferBitmap;

// How a frame is shown: with the pause card over it, and in full screen
// scaled to the window's whole client area.
struct View {
    bool paused = false;
    bool fullscreen = false;
};

void initializeGraphics();
void render(const View& view = {});
void switchBuffer(const View& view = {});
// Where the frame goes in a client area of width by height: as large as fits
// with its proportions kept, centred.
RECT fitFrame(int width, int height);

void drawScene(Graphics* gf);
void drawClients(Graphics* gf);
void drawDrinks(Graphics* gf);
void drawHero(Graphics* gf);
void drawLayer(Graphics* gf);
void drawLevelPassed(Graphics* gf);
void drawPaused(Graphics* gf);

// A short line on a small card until `until`, as when the mute key is
// pressed: what a frame shows of it is the text and whether it is showing.
struct Notice {
    std::wstring text;
    TimePoint until{};
};
extern Notice notice;
bool noticeShowing(TimePoint now);
void drawNotice(Graphics* gf);
