// A card in the game's style, for what the game tells the player over the
// frame: a parchment panel in a wooden frame, lines of text centred on it.
// The pause card, the sound notice and the leaderboard's file notice.
#pragma once

#include <string>

#include "render/assets.h"

namespace card {
const Gdiplus::Color TITLE(255, 163, 32, 42);  // dark red
const Gdiplus::Color INK(255, 90, 50, 16);     // dark brown (TEXT is a Windows macro)
const Gdiplus::Color PARCHMENT(255, 246, 231, 193);
const Gdiplus::Color FRAME(255, 138, 90, 42);
}  // namespace card

// The panel: a frame `border` pixels wide around the parchment.
void drawCard(Gdiplus::Graphics* gf, int x, int y, int width, int height, int border);
// The width of a text in a font, 0 when it cannot be measured.
float textWidth(Gdiplus::Graphics* gf, const std::wstring& text, const Font* f);
// One line centred on centreX, shortened with "..." to fit `room` pixels.
void centredLine(Gdiplus::Graphics* gf, const std::wstring& text, const Font* f, float centreX, float y, float room,
                 const Gdiplus::Color& colour);
