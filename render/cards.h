// What the game shows a player beyond the design's screens: the pause menu,
// the Controls card, the letters of the name for a pad or a pointer, the
// pointer's pause button, and the start card's keys when the player chose
// others. The shell says what to show (plain values in the frame's View);
// these draw it, and give the places a pointer presses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiplus.h"
#include "platform/win32.h"

// What the player last played with: the screens offer what it needs and
// name its keys, buttons or gestures.
enum class Source : std::uint8_t { keyboard, pad, pointer };

// A card of lines to choose from: the pause menu and the Controls card.
struct CardLine {
    std::wstring label;
    std::wstring key;  // the key (pause menu: the keys that do it at once)
    std::wstring pad;  // the Controls card's pad button
    bool operator==(const CardLine&) const = default;
};

struct CardView {
    enum class Kind { none, pauseMenu, controls };
    Kind kind = Kind::none;
    std::wstring title;    // a menu's ("Paused")
    std::vector<CardLine> lines;
    int marked = -1;       // the line the keys and the pad are on; -1 for none
    bool waiting = false;  // the marked line waits for a new key or button
    std::wstring hint;     // the line at the bottom
    bool operator==(const CardView&) const = default;
};

// The name's letters beside the top scores, for a player without a keyboard:
// A to Z, then erase and enter, in two strips either side of the table.
struct LettersView {
    bool shown = false;
    int marked = -1;  // the pad's letter (0 for A), -1 when none is
    std::wstring eraseButton, enterButton;  // for a pad: the buttons that erase and enter
    bool operator==(const LettersView&) const = default;
};

// The start card as the keys in force say it, drawn over the picture's own
// words when they differ: its lines (the keys named, the card's words) and
// the ribbon's call.
struct StartCardView {
    struct Line {
        std::vector<std::wstring> keys;
        std::wstring words;
        bool operator==(const Line&) const = default;
    };
    bool redrawn = false;  // false: the picture says it as it stands
    std::vector<Line> lines;
    std::wstring call;  // the ribbon's words ("press space to start")
    bool operator==(const StartCardView&) const = default;
};

// Where a pointer presses them, in frame pixels. A line of a card is the
// whole width of the card; a letter's place reaches into the table's margin,
// wider than the key drawn on it.
constexpr int LETTER_PLACES = 28;  // A to Z, erase, enter
constexpr int ERASE_PLACE = 26, ENTER_PLACE = 27;
// A menu of more than five lines (`lines`) stands taller, growing upwards.
RECT cardLine(CardView::Kind kind, int line, int lines = 5);
RECT cardArea(CardView::Kind kind, int lines = 5);
RECT letterPlace(int place);   // where it is pressed
RECT letterKey(int place);     // where it is drawn
RECT pauseButtonPlace();       // the pointer's pause button, pressed
// The card line, or the letter's place, under a point; -1 for none.
int cardLineAt(CardView::Kind kind, int lines, int x, int y);
int letterPlaceAt(int x, int y);
// The place beside `place` as the letters are drawn, `dx` columns across and
// `dy` rows down (each -1, 0 or 1): four columns of seven rows, A B in the
// left strip's top row, O P in the right's, erase and enter below Y Z; the
// ends wrap around.
int letterPlaceBeside(int place, int dx, int dy);

void drawCardView(Gdiplus::Graphics* gf, const CardView& card);
// Where a pause menu line's two texts are drawn: its words (font4) from the
// left, its keys (font3) to the right, condensed by keyScale (1: as they
// are) when the words leave them too little room.
struct MenuLineLayout {
    float labelX = 0, labelY = 0, keyX = 0, keyY = 0, keyScale = 1;
};
MenuLineLayout menuLineLayout(Gdiplus::Graphics* gf, int line, const CardLine& texts, int lines = 5);
void drawLetters(Gdiplus::Graphics* gf, const LettersView& letters);
void drawPauseButton(Gdiplus::Graphics* gf);
void drawStartCard(Gdiplus::Graphics* gf, const StartCardView& start);
