#include "render/cards.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "render/assets.h"
#include "render/card.h"
#include "render/start_layout.h"
#include "render/widen.h"

using Gdiplus::Color;
using Gdiplus::PointF;
using Gdiplus::SolidBrush;

namespace {

// The pause menu stands where the pause card stood, and grows downwards.
constexpr int MENU_X = 240, MENU_Y = 215, MENU_W = 320, MENU_H = 300;
constexpr int MENU_LINE_X = 250, MENU_LINE_TOP = 278, MENU_LINE_W = 300, MENU_LINE_H = 40;
constexpr float MENU_GAP = 10;  // at least between a line's words and its keys
// The Controls card: a line for each action, its key and its pad button.
constexpr int CONTROLS_X = 110, CONTROLS_Y = 24, CONTROLS_W = 580, CONTROLS_H = 504;
constexpr int CONTROLS_LINE_X = 120, CONTROLS_LINE_TOP = 100, CONTROLS_LINE_W = 560, CONTROLS_LINE_H = 33;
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
    const int n = static_cast<int>(card.lines.size());
    const RECT area = cardArea(CardView::Kind::pauseMenu, n);
    drawCard(gf, area.left, area.top, area.right - area.left, area.bottom - area.top, 5);
    centredLine(gf, card.title, font, WIDTH / 2.0f, static_cast<float>(area.top) + 24, WIDTH, card::TITLE);
    for (int i = 0; i < n; ++i) {
        const RECT r = cardLine(CardView::Kind::pauseMenu, i, n);
        const bool marked = i == card.marked;
        if (marked) band(gf, r, MARK);
        const MenuLineLayout at = menuLineLayout(gf, i, card.lines[i], n);
        text(gf, card.lines[i].label, font4, at.labelX, at.labelY, marked ? card::PARCHMENT : card::INK);
        if (at.keyScale == 1) {
            text(gf, card.lines[i].key, font3, at.keyX, at.keyY, marked ? card::PARCHMENT : SOFT_INK);
            continue;
        }
        gf->ScaleTransform(at.keyScale, 1);
        text(gf, card.lines[i].key, font3, at.keyX / at.keyScale, at.keyY, marked ? card::PARCHMENT : SOFT_INK);
        gf->ResetTransform();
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

MenuLineLayout menuLineLayout(Gdiplus::Graphics* gf, int line, const CardLine& texts, int lines) {
    const RECT r = cardLine(CardView::Kind::pauseMenu, line, lines);
    const float y = static_cast<float>(r.top) + 8, left = static_cast<float>(r.left) + 12;
    const float right = static_cast<float>(r.right) - 12;
    MenuLineLayout at;
    at.labelX = left;
    at.labelY = y - 1;
    at.keyY = y + 2;
    const float key = textWidth(gf, texts.key, font3);
    // The keys keep clear of the words: condensed, in the same face, into
    // the room the words leave (full screen's "Back to the window" is long).
    const float room = right - (left + textWidth(gf, texts.label, font4) + MENU_GAP);
    if (key > room && key > 0) at.keyScale = std::max(room, 1.0f) / key;
    at.keyX = right - key * at.keyScale;
    return at;
}

namespace {

// A menu of more lines than five grows upwards, its bottom and hint where they are.
int menuRise(int lines) { return std::max(0, lines - 5) * MENU_LINE_H; }

}  // namespace

RECT cardArea(CardView::Kind kind, int lines) {
    if (kind == CardView::Kind::pauseMenu)
        return RECT{MENU_X, MENU_Y - menuRise(lines), MENU_X + MENU_W, MENU_Y + MENU_H};
    if (kind == CardView::Kind::controls)
        return RECT{CONTROLS_X, CONTROLS_Y, CONTROLS_X + CONTROLS_W, CONTROLS_Y + CONTROLS_H};
    return RECT{0, 0, 0, 0};
}

RECT cardLine(CardView::Kind kind, int line, int lines) {
    if (kind == CardView::Kind::pauseMenu) {
        const int top = MENU_LINE_TOP - menuRise(lines) + line * MENU_LINE_H;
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
        const RECT r = cardLine(kind, i, lines);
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

// The start card's keys as the picture has them (render/start_layout.h), in
// the same faces, sizes and inks, on the picture drawn without them.
using startcard::CARD_X;
using startcard::CARD_Y;

Color ink(unsigned rgb, BYTE alpha = 255) {
    return Color(alpha, static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

// How far a face's baseline lies below the top of the line it sets, in its
// size: DejaVu Sans's and Liberation Serif's ascents, set on whole pixels.
constexpr float NAME_ASCENT = 0.928f, WORDS_ASCENT = 0.891f;
float ascent(float ratio, double size) { return std::ceil(ratio * static_cast<float>(size)); }
// keycap.png's caps were drawn 0.75 px in from its edges, their outline's half width.
constexpr double CAP_OUTLINE = 0.75;

const Font* nameFont(double size) { return size >= startcard::NAME_LARGE ? startNameLarge : startNameSmall; }
const Font* wordsFont(double size) { return size >= startcard::WORDS_LARGE ? startWordsLarge : startWordsSmall; }

int whole(double v) { return static_cast<int>(std::lround(v)); }

// The arrow's shape, its edges shaded by how much of each pixel it covers.
void drawArrow(Gdiplus::Graphics* gf, double cx, double cy, int s) {
    using namespace startcard;
    const auto inside = [&](double px, double py) {
        const double along = (py - cy) * s;  // from the middle towards the tip
        if (along <= ARROW_BASE) return along >= -ARROW_TAIL && std::abs(px - cx) <= ARROW_SHAFT;
        return along <= ARROW_TIP && std::abs(px - cx) <= ARROW_HEAD * (ARROW_TIP - along) / (ARROW_TIP - ARROW_BASE);
    };
    constexpr int SAMPLES = 4;
    const int left = static_cast<int>(std::floor(cx - ARROW_HEAD)), right = static_cast<int>(std::ceil(cx + ARROW_HEAD));
    const int top = static_cast<int>(std::floor(cy - std::max(ARROW_TIP, ARROW_TAIL)));
    const int bottom = static_cast<int>(std::ceil(cy + std::max(ARROW_TIP, ARROW_TAIL)));
    const auto coverage = [&](int x, int y) {
        // A pixel whose corners are all in the shaft, or all in the head, is
        // covered whole: both are convex.
        const auto all = [&](auto part) { return part(x, y) && part(x + 1, y) && part(x, y + 1) && part(x + 1, y + 1); };
        const auto shaft = [&](double px, double py) {
            const double along = (py - cy) * s;
            return along >= -ARROW_TAIL && along <= ARROW_BASE && std::abs(px - cx) <= ARROW_SHAFT;
        };
        const auto head = [&](double px, double py) {
            const double along = (py - cy) * s;
            return along >= ARROW_BASE && along <= ARROW_TIP &&
                   std::abs(px - cx) <= ARROW_HEAD * (ARROW_TIP - along) / (ARROW_TIP - ARROW_BASE);
        };
        if (all(shaft) || all(head)) return SAMPLES * SAMPLES;
        int in = 0;
        for (int i = 0; i < SAMPLES; ++i)
            for (int j = 0; j < SAMPLES; ++j) in += inside(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES);
        return in;
    };
    // Each row in runs of pixels covered alike: the inside in one piece.
    int row[64];
    const int n = std::min(right - left, 64);
    for (int y = top; y < bottom; ++y) {
        for (int i = 0; i < n; ++i) row[i] = coverage(left + i, y);
        for (int i = 0; i < n;) {
            int end = i + 1;
            while (end < n && row[end] == row[i]) ++end;
            if (row[i] > 0) {
                const SolidBrush brush(ink(INK, static_cast<BYTE>(255 * row[i] / (SAMPLES * SAMPLES))));
                gf->FillRectangle(&brush, left + i, y, end - i, 1);
            }
            i = end;
        }
    }
}

void drawCap(Gdiplus::Graphics* gf, const startcard::Cap& c) {
    const bool large = c.h >= startcard::CAP_LARGE;
    const CapPieces& p = large ? largeCap : smallCap;
    const double x = CARD_X + c.x, y = CARD_Y + c.y;
    const int left = whole(x - CAP_OUTLINE), top = whole(y - CAP_OUTLINE), width = whole(c.w + 2 * CAP_OUTLINE);
    const int rows = large ? LARGE_CAP_ROWS : SMALL_CAP_ROWS;
    if (p.middle) {
        gf->DrawImage(p.end[0], left, top, CAP_END, rows);
        gf->DrawImage(p.middle, left + CAP_END, top, width - 2 * CAP_END, rows);
        gf->DrawImage(p.end[1], left + width - CAP_END, top, CAP_END, rows);
    }
    if (c.arrow != 0) {
        drawArrow(gf, x + c.w / 2, y + c.h / 2, c.arrow);
        return;
    }
    const double size = startcard::nameSize(c.h);
    const std::wstring name = widen(c.name);
    const Font* f = nameFont(size);
    const float w = textWidth(gf, name, f);
    const float baseline = static_cast<float>(y + c.h / 2 + startcard::NAME_DROP);
    text(gf, name, f, static_cast<float>(x + c.w / 2) - w / 2, std::floor(baseline - ascent(NAME_ASCENT, size)),
         ink(startcard::INK));
}

}  // namespace

void drawStartCard(Gdiplus::Graphics* gf, const StartCardView& start) {
    if (!startBlank || startBlank->GetLastStatus() != Gdiplus::Ok) return;  // the picture's own words stay
    gf->DrawImage(startBlank, CARD_X, CARD_Y, startcard::CARD_W, startcard::CARD_H);
    std::vector<startcard::Line> lines;
    for (const StartCardView::Line& line : start.lines) {
        startcard::Line l{{}, utf8(line.words)};
        for (const std::wstring& k : line.keys) l.keys.push_back(utf8(k));
        lines.push_back(l);
    }
    const auto width = [gf](const Font* (*face)(double)) {
        return [gf, face](const std::string& s, double size) { return static_cast<double>(textWidth(gf, widen(s), face(size))); };
    };
    for (const startcard::PlacedLine& line : startcard::layOut(lines, width(nameFont), width(wordsFont))) {
        for (const startcard::Cap& c : line.caps) drawCap(gf, c);
        const float top = static_cast<float>(CARD_Y + line.baseline) - ascent(WORDS_ASCENT, line.wordsSize);
        text(gf, widen(line.words), wordsFont(line.wordsSize), static_cast<float>(CARD_X + line.wordsX), top,
             ink(startcard::INK));
    }
    // The call on the ribbon, edged dark as the picture has it.
    using startcard::CALL_OUTLINE;
    const float centre = static_cast<float>(CARD_X + startcard::CALL_X);
    const float top = static_cast<float>(CARD_Y + startcard::CALL_BASELINE) - ascent(WORDS_ASCENT, startcard::CALL_SIZE);
    constexpr int REACH = static_cast<int>(CALL_OUTLINE + 0.5);
    for (int dx = -REACH; dx <= REACH; ++dx)
        for (int dy = -REACH; dy <= REACH; ++dy)
            if ((dx || dy) && dx * dx + dy * dy <= CALL_OUTLINE * CALL_OUTLINE * 2)
                centredLine(gf, start.call, startCallFont, centre + dx, top + dy, startcard::CARD_W / 2.0f, ink(startcard::CALL_EDGE));
    centredLine(gf, start.call, startCallFont, centre, top, startcard::CARD_W / 2.0f, ink(startcard::CALL_FILL));
}
