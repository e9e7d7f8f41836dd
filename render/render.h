// The back buffer, the frame composition and the drawing of the playfield.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32.h"
#include "game/game.h"
#include "leaderboard/board.h"
#include "render/assets.h"
#include "render/cards.h"

using Gdiplus::Graphics;

extern HWND window;
extern HDC backbufferDC;
extern HBITMAP backbufferBitmap;
// The back buffer's pixels, 0x00RRGGBB, WIDTH words a row, the top row first.
extern std::uint32_t* backbufferBits;

// How a frame is shown: with the pause card over it, and in full screen
// scaled to the window's whole client area; with what the player's input
// calls for beyond the design's screens (render/cards.h).
struct View {
    bool paused = false;
    bool fullscreen = false;
    CardView card;          // the pause menu or the Controls card
    LettersView letters;    // the name's letters for a pad or a pointer
    bool pauseButton = false;  // the pointer's way to the pause menu
    std::uint32_t watchRows = 0;  // the top scores' rows a pointer may press to watch their game (bit 0: the best)
    StartCardView startCard;   // the keys in force on the start card
    Source prompt = Source::keyboard;  // the controller in hand: whose keys, buttons or gestures prompts name
};

void initializeGraphics();
// Composes the frame in the back buffer; the shell presents it (app/present.h).
void render(const View& view = {});
// What a frame needs made before it is composed (the level's background
// decoded when it changes): composing itself changes nothing.
void prepareFrame(const View& view);

// Everything a composed frame depends on, as plain values: two frames of
// equal contents are the same picture. The drawing below reads nothing else,
// so a frame skipped for equal contents cannot be stale.
struct FrameContent {
    struct Customer {
        int posx = 0, beers = 0;  // both 0 for an empty slot
        bool operator==(const Customer&) const = default;
    };
    struct Mug {
        bool shown = false;
        int posx = 0;
        bool operator==(const Mug&) const = default;
    };
    int level = 0, points = 0, lives = 0;
    int readout = 0;  // the frame-time figure
    int start = 0;
    bool levelPassed = false;
    int heroPos = 0;
    int posizione[NUM_TABLES] = {};
    int posBarMan[NUM_TABLES][2] = {};
    int posyClients[NUM_TABLES] = {}, posyDrinks[NUM_TABLES] = {};
    Customer customers[NUM_TABLES][NUM_CLIENTS] = {};
    Mug mugs[NUM_TABLES][NUM_DRINK_SLOTS] = {};  // the nBoccali that play; the rest never shown
    // The leaderboard, over a game with no lives left.
    bool board = false;
    Leaderboard leaderboard;
    // Over the rest.
    std::wstring notice;  // empty when none shows
    bool paused = false;
    CardView card;
    LettersView letters;
    bool pauseButton = false;
    std::uint32_t watchRows = 0;
    StartCardView startCard;

    bool operator==(const FrameContent&) const = default;
};
// The contents of the frame the game is in now, after the frame's step.
FrameContent frameContent(const View& view);
// Composes a frame of these contents in the back buffer, which then holds them.
void compose(FrameContent content);
// Whether the back buffer holds a frame of these contents.
bool backBufferHolds(const FrameContent& content);

void drawScene(const FrameContent& c, Graphics* gf);
void drawClients(const FrameContent& c, Graphics* gf);
void drawDrinks(const FrameContent& c, Graphics* gf);
void drawHero(const FrameContent& c, Graphics* gf);
void drawLayer(const FrameContent& c, Graphics* gf);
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
void drawNotice(const std::wstring& text, Graphics* gf);
