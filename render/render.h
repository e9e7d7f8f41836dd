// The back buffer, the frame composition and the drawing of the playfield.
#pragma once

#include <string>

#include "app/win32.h"
#include "game/game.h"
#include "render/assets.h"

using Gdiplus::Graphics;

extern HWND window;
extern HDC backbufferDC;
extern HBITMAP backbufferBitmap;

void initializeGraphics();
void render();
void switchBuffer();

void drawScene(Graphics* gf);
void drawClients(Graphics* gf);
void drawDrinks(Graphics* gf);
void drawHero(Graphics* gf);
void drawLayer(Graphics* gf);
void drawLevelPassed(Graphics* gf);

// A short line over the frame until `until`, as when the mute key is pressed.
struct Notice {
    std::wstring text;
    TimePoint until{};
};
extern Notice notice;
void drawNotice(Graphics* gf);
