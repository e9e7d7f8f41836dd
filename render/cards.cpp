#include "render/cards.h"

#include <algorithm>

#include "game/game.h"
#include "render/assets.h"
#include "render/card.h"

using Gdiplus::Color;
using Gdiplus::PointF;
using Gdiplus::SolidBrush;

namespace {

// The pause menu stands where the pause card stood, and grows downwards.
constexpr int MENU_X = 240, MENU_Y = 215, MENU_W = 320, MENU_H = 300;
constexpr int MENU_LINE_X = 250, MENU_LINE_TOP = 278, MENU_LINE_W = 300, MENU_LINE_H = 40;
// The Controls card: a line for each action, its key and its pad button.
constexpr int CONTROLS_X = 110, CONTROLS_Y = 24, CONTROLS_W = 580, CONTROLS_H = 504;
constexpr int CONTROLS_LINE_X = 120, CONTROLS_LINE_TOP = 100, CONTROLS_LINE_W = 560, CONTROLS_LINE_H = 36;
constexpr float KEY_COLUMN = 480, PAD_COLUMN = 612;  // the centres of the two columns

// The letters: two strips of two columns beside the table's card (x 100 to
// 700), below the status line; each key's place reaches into the card's
// empty margin (its rows begin at x 160 and end before 650).
constexpr int STRIP_TOP = 96, KEY_W = 50, KEY_H = 64, INNER_REACH = 50, RIGHT_STRIP = WIDTH - 2 * KEY_W;

const Color SOFT_INK(255, 138, 98, 58);   // a key's name beside its line
const Color MARK(255, 163, 32, 42);       // the marked line's band: the cards' red
const Color WHITE(255, 255, 255, 255);    // the table's colours
const Color YELLOW(255, 255, 255, 0);
const Color RED(255, 255, 0, 0);
const Color KEY_FACE(225, 36, 16, 48);    // the table's deep purple
const Color KEY_EDGE(255, 196, 150, 64);  // and its gold

void text(Gdiplus::Graphics* gf, const std::wstring& s, const Font* f, float x, float y, const Color& c) {
    const SolidBrush brush(c);
    gf->DrawString(s.c_str(), -1, f, PointF(x, y), &brush);
}

void rightAligned(Gdiplus::Graphics* gf, const std::wstring& s, const Font* f, float right, float y, const Color& c) {
    text(gf, s, f, right - textWidth(gf, s, f), y, c);
}

void frameOf(Gdiplus::Graphics* gf, const RECT& r, int width, const Color& c) {
    const SolidBrush brush(c);
    const int x = static_cast<int>(r.left), y = static_cast<int>(r.top);
    const int w = static_cast<int>(r.right - r.left), h = static_cast<int>(r.bottom - r.top);
    gf->FillRectangle(&brush, x, y, w, width);
    gf->FillRectangle(&brush, x, y + h - width, w, width);
    gf->FillRectangle(&brush, x, y, width, h);
    gf->FillRectangle(&brush, x + w - width, y, width, h);
}

void band(Gdiplus::Graphics* gf, const RECT& r, const Color& c) {
    const SolidBrush brush(c);
    gf->FillRectangle(&brush, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                      static_cast<int>(r.bottom - r.top));
}

void dim(Gdiplus::Graphics* gf) {
    const SolidBrush shade(Color(150, 0, 0, 0));
    gf->FillRectangle(&shade, 0, 0, WIDTH, HEIGHT);
}

void drawPauseMenu(Gdiplus::Graphics* gf, const CardView& card) {
    dim(gf);
    drawCard(gf, MENU_X, MENU_Y, MENU_W, MENU_H, 5);
    centredLine(gf, L"Paused", font, WIDTH / 2.0f, MENU_Y + 24, WIDTH, card::TITLE);
    for (int i = 0; i < static_cast<int>(card.lines.size()); ++i) {
        const RECT r = cardLine(CardView::Kind::pauseMenu, i);
        const bool marked = i == card.marked;
        if (marked) band(gf, r, MARK);
        const float y = static_cast<float>(r.top) + 8;
        text(gf, card.lines[i].label, font4, static_cast<float>(r.left) + 12, y - 1,
             marked ? card::PARCHMENT : card::INK);
        rightAligned(gf, card.lines[i].key, font3, static_cast<float>(r.right) - 12, y + 2,
                     marked ? card::PARCHMENT : SOFT_INK);
    }
    centredLine(gf, card.hint, font3, WIDTH / 2.0f, MENU_Y + MENU_H - 30, MENU_W - 20.0f, card::INK);
}

void drawControls(Gdiplus::Graphics* gf, const CardView& card) {
    dim(gf);
    drawCard(gf, CONTROLS_X, CONTROLS_Y, CONTROLS_W, CONTROLS_H, 5);
    centredLine(gf, L"Controls", font, WIDTH / 2.0f, CONTROLS_Y + 14, WIDTH, card::TITLE);
    centredLine(gf, L"key", font3, KEY_COLUMN, CONTROLS_Y + 50, 120, SOFT_INK);
    centredLine(gf, L"pad", font3, PAD_COLUMN, CONTROLS_Y + 50, 120, SOFT_INK);
    // The last two lines (the game's own keys, Done) stand apart from the bindings.
    const int apart = static_cast<int>(card.lines.size()) - 2;
    if (apart > 0) {
        const RECT r = cardLine(CardView::Kind::controls, apart);
        band(gf, RECT{r.left + 10, r.top - 1, r.right - 10, r.top}, SOFT_INK);
    }
    for (int i = 0; i < static_cast<int>(card.lines.size()); ++i) {
        const RECT r = cardLine(CardView::Kind::controls, i);
        const bool marked = i == card.marked;
        const Color& ink = marked ? card::PARCHMENT : card::INK;
        if (marked) band(gf, r, MARK);
        const CardLine& line = card.lines[i];
        const float y = static_cast<float>(r.top) + 8;
        text(gf, line.label, font3, static_cast<float>(r.left) + 10, y, ink);
        if (marked && card.waiting) {
            centredLine(gf, L"press a key", font3, KEY_COLUMN, y, 125, YELLOW);
            centredLine(gf, L"or a button", font3, PAD_COLUMN, y, 120, YELLOW);
            continue;
        }
        centredLine(gf, line.key, font3, KEY_COLUMN, y, 125, ink);
        centredLine(gf, line.pad, font3, PAD_COLUMN, y, 120, ink);
    }
    centredLine(gf, card.hint, font3, WIDTH / 2.0f, CONTROLS_Y + CONTROLS_H - 28, CONTROLS_W - 24.0f, card::INK);
}

}  // namespace

RECT cardArea(CardView::Kind kind) {
    if (kind == CardView::Kind::pauseMenu) return RECT{MENU_X, MENU_Y, MENU_X + MENU_W, MENU_Y + MENU_H};
    if (kind == CardView::Kind::controls)
        return RECT{CONTROLS_X, CONTROLS_Y, CONTROLS_X + CONTROLS_W, CONTROLS_Y + CONTROLS_H};
    return RECT{0, 0, 0, 0};
}

RECT cardLine(CardView::Kind kind, int line) {
    if (kind == CardView::Kind::pauseMenu) {
        const int top = MENU_LINE_TOP + line * MENU_LINE_H;
        return RECT{MENU_LINE_X, top, MENU_LINE_X + MENU_LINE_W, top + MENU_LINE_H};
    }
    if (kind == CardView::Kind::controls) {
        const int top = CONTROLS_LINE_TOP + line * CONTROLS_LINE_H;
        return RECT{CONTROLS_LINE_X, top, CONTROLS_LINE_X + CONTROLS_LINE_W, top + CONTROLS_LINE_H};
    }
    return RECT{0, 0, 0, 0};
}

int cardLineAt(CardView::Kind kind, int lines, int x, int y) {
    for (int i = 0; i < lines; ++i) {
        const RECT r = cardLine(kind, i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

RECT letterKey(int place) {
    const int j = place % 14, column = j % 2, row = j / 2;
    const int left = (place < 14 ? 0 : RIGHT_STRIP) + column * KEY_W;
    const int top = STRIP_TOP + row * KEY_H;
    return RECT{left, top, left + KEY_W, top + KEY_H};
}

RECT letterPlace(int place) {
    // The inner column's keys reach into the card's margin; the outer
    // column's end at the frame's edge.
    RECT r = letterKey(place);
    const bool inner = (place < 14) == ((place % 14) % 2 == 1);
    if (inner && place < 14) r.right += INNER_REACH;
    if (inner && place >= 14) r.left -= INNER_REACH;
    if ((place % 14) / 2 == 6) r.bottom = HEIGHT;
    return r;
}

int letterPlaceAt(int x, int y) {
    for (int p = 0; p < LETTER_PLACES; ++p) {
        const RECT r = letterPlace(p);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return p;
    }
    return -1;
}

int letterPlaceBeside(int place, int dx, int dy) {
    constexpr int COLUMNS = 4, ROWS = 7, STRIP = 14;
    if (place < 0 || place >= LETTER_PLACES) place = 0;
    const int column = (place / STRIP) * 2 + (place % STRIP) % 2, row = (place % STRIP) / 2;
    const int c = (column + dx + COLUMNS) % COLUMNS, r = (row + dy + ROWS) % ROWS;
    return (c / 2) * STRIP + r * 2 + c % 2;
}

RECT pauseButtonPlace() { return RECT{WIDTH - 100, 0, WIDTH, 92}; }

void drawCardView(Gdiplus::Graphics* gf, const CardView& card) {
    if (card.kind == CardView::Kind::pauseMenu) drawPauseMenu(gf, card);
    else if (card.kind == CardView::Kind::controls) drawControls(gf, card);
}

void drawLetters(Gdiplus::Graphics* gf, const LettersView& letters) {
    if (!letters.shown) return;
    for (int p = 0; p < LETTER_PLACES; ++p) {
        RECT r = letterKey(p);
        r = RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        const bool marked = p == letters.marked;
        band(gf, r, KEY_FACE);
        frameOf(gf, r, marked ? 3 : 1, marked ? YELLOW : KEY_EDGE);
        const float cx = static_cast<float>(r.left + r.right) / 2;
        if (p < 26) {
            const std::wstring letter(1, static_cast<wchar_t>(L'A' + p));
            centredLine(gf, letter, font4, cx, static_cast<float>(r.top) + 17, KEY_W, marked ? YELLOW : WHITE);
        } else {
            // The words the table's message uses: erase, and enter to save.
            const std::wstring& button = p == ERASE_PLACE ? letters.eraseButton : letters.enterButton;
            const float top = static_cast<float>(r.top) + (button.empty() ? 19 : 12);
            centredLine(gf, p == ERASE_PLACE ? L"erase" : L"enter", font3, cx, top, KEY_W,
                        p == ENTER_PLACE ? YELLOW : RED);
            centredLine(gf, button, font2, cx, top + 22, KEY_W, WHITE);
        }
    }
}

void drawPauseButton(Gdiplus::Graphics* gf) {
    constexpr int X = WIDTH - 50, Y = 24, SIDE = 42;
    drawCard(gf, X, Y, SIDE, SIDE, 3);
    const SolidBrush ink(card::INK);
    gf->FillRectangle(&ink, X + 12, Y + 10, 6, SIDE - 20);
    gf->FillRectangle(&ink, X + SIDE - 18, Y + 10, 6, SIDE - 20);
}

namespace {

// The start card's picture stands at (100, 50); its keys lie out as the
// media program lays them (media/src/screens.cpp, drawKeys): the first two
// lines large, the rest small, as many to a line as the left column takes.
constexpr float CARD_X = 100, CARD_Y = 50;
constexpr float KEYS_LEFT = 112, KEYS_RIGHT = 372, KEYS_TOP = 178, LARGE_WORDS = 214;
constexpr int LARGE_CAP = 28, SMALL_CAP = 22;
const Color CARD_INK(255, 90, 50, 16);
const Color CALL(255, 255, 243, 208);
const Color CALL_SHADOW(255, 90, 15, 20);


bool isArrow(const std::wstring& name) { return name == L"up" || name == L"down"; }

const Font* capFont(bool large) { return large ? font3 : font2; }

float capWidth(Gdiplus::Graphics* gf, const std::wstring& name, bool large) {
    const float h = large ? LARGE_CAP : SMALL_CAP;
    if (isArrow(name)) return h + 6;
    return std::max(h, textWidth(gf, name, capFont(large)) + (name.size() > 3 ? 20 : 14));
}

const Font* wordsFont(bool large) { return large ? font4 : font3; }

float lineWidth(Gdiplus::Graphics* gf, const StartCardView::Line& line, bool large) {
    float w = 0;
    for (const std::wstring& k : line.keys) w += capWidth(gf, k, large) + 6;
    return w + 2 + textWidth(gf, line.words, wordsFont(large));
}

void drawCap(Gdiplus::Graphics* gf, float x, float y, float w, const std::wstring& name, bool large) {
    const CapPieces& p = large ? largeCap : smallCap;
    const int h = large ? LARGE_CAP_ROWS : SMALL_CAP_ROWS;
    const int left = static_cast<int>(x), width = static_cast<int>(w + 0.5f), top = static_cast<int>(y);
    if (p.middle) {
        gf->DrawImage(p.end[0], left, top, CAP_END, h);
        gf->DrawImage(p.middle, left + CAP_END, top, width - 2 * CAP_END, h);
        gf->DrawImage(p.end[1], left + width - CAP_END, top, CAP_END, h);
    }
    const std::wstring shown = name == L"up" ? L"\u2191" : name == L"down" ? L"\u2193" : name;
    const Font* f = isArrow(name) ? font4 : capFont(large);
    const float capH = large ? LARGE_CAP : SMALL_CAP;
    const float textH = isArrow(name) ? 22.0f : large ? 18.0f : 12.0f;
    centredLine(gf, shown, f, x + w / 2, y + (capH - textH) / 2 - (isArrow(name) ? 2 : 1), w, CARD_INK);
}

void drawStartLine(Gdiplus::Graphics* gf, const StartCardView::Line& line, float x, float y, bool large, float words) {
    for (const std::wstring& k : line.keys) {
        const float w = capWidth(gf, k, large);
        drawCap(gf, CARD_X + x, CARD_Y + y, w, k, large);
        x += w + 6;
    }
    const float h = large ? LARGE_CAP : SMALL_CAP, size = large ? 22.0f : 18.0f;
    text(gf, line.words, wordsFont(large), CARD_X + std::max(x + 2, words), CARD_Y + y + (h - size) / 2 - 1, CARD_INK);
}

}  // namespace

void drawStartCard(Gdiplus::Graphics* gf, const StartCardView& start) {
    if (!startBlank || startBlank->GetLastStatus() != Gdiplus::Ok) return;  // the picture's own words stay
    gf->DrawImage(startBlank, static_cast<INT>(CARD_X), static_cast<INT>(CARD_Y), 600, 400);
    float x = KEYS_LEFT, y = KEYS_TOP;
    for (std::size_t i = 0; i < start.lines.size(); ++i) {
        const StartCardView::Line& line = start.lines[i];
        if (i < 2) {
            drawStartLine(gf, line, KEYS_LEFT, y, true, LARGE_WORDS);
            y += LARGE_CAP + 4;
            continue;
        }
        const float w = lineWidth(gf, line, false);
        if (i == 2) y += 2;
        if (x > KEYS_LEFT && x + w > KEYS_RIGHT) {
            x = KEYS_LEFT;
            y += SMALL_CAP + 4;
        }
        drawStartLine(gf, line, x, y, false, 0);
        x += w + 18;
    }
    // The call on the ribbon, outlined dark as the picture has it.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 2; ++dy)
            if (dx || dy) centredLine(gf, start.call, font, WIDTH / 2.0f + dx, CARD_Y + 339 + dy, 300, CALL_SHADOW);
    centredLine(gf, start.call, font, WIDTH / 2.0f, CARD_Y + 339, 300, CALL);
}
