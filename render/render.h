// The back buffer, the frame composition and the drawing of the playfield.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32.h"
#include "game/game.h"
#include "render/assets.h"
#include "render/cards.h"
#include "render/present.h"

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
    StartCardView startCard;   // the keys in force on the start card
};

void initializeGraphics();
// Composes the frame in the back buffer and presents it.
void render(const View& view = {});
// Presents the back buffer: scaled to fit the client area, black bars
// around, and after the first time only what changed (render/present.h).
void switchBuffer(const View& view = {});

// Everything a composed frame depends on, as plain values: two frames of
// equal contents are the same picture. Whatever the drawing below reads
// from the game's state is here, in the form it is drawn.
struct FrameContent {
    struct Customer {
        int posx = 0, beers = 0;  // both 0 for an empty slot
        bool operator==(const Customer&) const = default;
    };
    int level = 0, points = 0, lives = 0;
    int readout = 0;  // the frame-time figure as this frame shows it
    int start = 0;
    bool levelPassed = false;
    int heroPos = 0;
    int nBoccali = 0;
    int posizione[NUM_TABLES] = {};
    int posBarMan[NUM_TABLES][2] = {};
    int posyClients[NUM_TABLES] = {}, posyDrinks[NUM_TABLES] = {};
    Customer customers[NUM_TABLES][NUM_CLIENTS] = {};
    int mugs[NUM_TABLES][NUM_DRINK_SLOTS] = {};  // posx + 1 of a drawn mug, 0 when none
    // The leaderboard, over a game with no lives left; empty otherwise.
    bool board = false;
    std::string nick;
    std::string names[TOP_ROWS];
    int scores[TOP_ROWS] = {};
    int row = 0;
    bool read = false, placed = false, confirmed = false, savePending = false;
    int trouble = 0;            // the card below the table: what went wrong with the file
    std::string troubleReason;
    // Over the rest.
    std::wstring notice;  // empty when none shows
    bool paused = false;
    CardView card;
    LettersView letters;
    bool pauseButton = false;
    StartCardView startCard;

    bool operator==(const FrameContent&) const = default;
};
FrameContent frameContent(const View& view);
// One frame of the loop: composed and presented when its contents differ
// from the frame last composed; otherwise nothing is drawn, and the window
// gets the frame again only if it lost it (resized or uncovered).
void showFrame(const View& view);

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
