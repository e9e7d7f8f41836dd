// The leaderboard frame: the twenty rows over the playfield, the player's row
// following the typed nickname, one message telling how to go on.
#include <algorithm>
#include <string>

#include "game/game.h"
#include "leaderboard/board.h"
#include "leaderboard/screen.h"
#include "render/assets.h"
#include "render/card.h"
#include "render/widen.h"

namespace {

void drawText(Gdiplus::Graphics* gf, const std::string& text, const Font* f, float x, float y,
            const Gdiplus::SolidBrush& brush) {
    gf->DrawString(widen(text).c_str(), -1, f, Gdiplus::PointF(x, y), &brush);
}

// Each row's texts keep to their columns: a name ends a little before its
// points, the points a little before the next column, or at the panel's
// right edge.
constexpr float COLUMN_GAP = 2;
constexpr float PANEL_RIGHT = 700;
constexpr int ROW_HEIGHT = 25;
// A text too wide for its column is condensed, in the same face, down to
// this share of its width (twelve of the widest capitals still fit whole,
// by the widest rank), and what is still too wide is cut at the column's edge.
constexpr float NARROWEST = 0.5f;
constexpr float CONDENSED_FILL = 0.86f;

// A row's text at (x, y), drawn as it is when it fits before `edge`.
void drawInColumn(Gdiplus::Graphics* gf, const std::string& text, float x, float y, float edge,
                  const Gdiplus::SolidBrush& brush) {
    const std::wstring shown = widen(text);
    const float room = edge - x, width = textWidth(gf, shown, font3);
    if (width <= room) {
        gf->DrawString(shown.c_str(), -1, font3, Gdiplus::PointF(x, y), &brush);
        return;
    }
    // Aimed a little short of the edge, and measured again as it is set: a
    // system that fits its glyphs to whole pixels (GDI+) sets a condensed
    // text somewhat wider than its scale alone.
    float condensed = std::max(NARROWEST, room * CONDENSED_FILL / width);
    gf->SetClip(Gdiplus::Rect(static_cast<INT>(x), static_cast<INT>(y), static_cast<INT>(room), ROW_HEIGHT));
    gf->ScaleTransform(condensed, 1);
    const float set = textWidth(gf, shown, font3) * condensed;
    if (set > room * CONDENSED_FILL && condensed > NARROWEST) {
        gf->ResetTransform();
        condensed = std::max(NARROWEST, condensed * room * CONDENSED_FILL / set);
        gf->ScaleTransform(condensed, 1);
    }
    gf->DrawString(shown.c_str(), -1, font3, Gdiplus::PointF(x / condensed, y), &brush);
    gf->ResetTransform();
    gf->ResetClip();
}

// The file's trouble on a card of its own below the table, where no picture
// of the bar can hide it: what happened, the system's words, what next.
constexpr int TROUBLE_X = 110, TROUBLE_Y = 456, TROUBLE_W = WIDTH - 2 * TROUBLE_X, TROUBLE_H = 88;

struct TroubleTexts {
    const wchar_t* title;
    const wchar_t* next;
};

TroubleTexts troubleTexts(TableTrouble::Kind kind) {
    switch (kind) {
    case TableTrouble::Kind::none:
        break;
    case TableTrouble::Kind::noPlace:
        return {L"Your record cannot be kept", L"the game plays on without saving"};
    case TableTrouble::Kind::unreadable:
        return {L"The top scores could not be read", L"nothing is saved over them: enter tries again"};
    case TableTrouble::Kind::refused:
        return {L"Your record could not be kept", L"the previous table is kept: enter tries again"};
    case TableTrouble::Kind::unlocked:
        return {L"Your record is saved, without a lock", L"another copy of the game saving at once could undo it"};
    }
    return {nullptr, nullptr};
}

void drawTableTrouble(const TableTrouble& trouble, Gdiplus::Graphics* gf) {
    const auto [title, next] = troubleTexts(trouble.kind);
    if (!title) return;
    drawCard(gf, TROUBLE_X, TROUBLE_Y, TROUBLE_W, TROUBLE_H, 4);
    const float centre = WIDTH / 2.0f, room = TROUBLE_W - 24.0f;
    centredLine(gf, title, font3, centre, TROUBLE_Y + 8, room, card::TITLE);
    centredLine(gf, widen(trouble.reason), font3, centre, TROUBLE_Y + 33, room, card::INK);
    centredLine(gf, next, font3, centre, TROUBLE_Y + 58, room, card::INK);
}

}  // namespace

RECT rowPlace(int row) {
    const int x = row < 10 ? 160 : 450, y = 130 + ROW_HEIGHT * (row % 10);
    // The left column ends where the right one's marks begin.
    return RECT{x - 14, y, row < 10 ? 450 - 14 : static_cast<LONG>(PANEL_RIGHT), y + ROW_HEIGHT};
}

int rowAt(int x, int y) {
    for (int i = 0; i < TOP_ROWS; ++i) {
        const RECT r = rowPlace(i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

void classifica(const Leaderboard& board, Gdiplus::Graphics* gf, std::uint32_t watchRows) {
    const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    const Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
    const Gdiplus::SolidBrush yellow(Gdiplus::Color(255, 255, 255, 0));

    gf->DrawImage(topScore, 100, 50, 600, 400);

    for (int i = 0; i < TOP_ROWS; ++i) {
        const std::string rowText = " " + std::to_string(i + 1) + ". " + board.names[i];
        const std::string pointsText = std::to_string(board.scores[i]);
        const float x = i < 10 ? 160.0f : 450.0f;
        const float y = 130.0f + 25.0f * static_cast<float>(i % 10);
        const Gdiplus::SolidBrush& colour = board.highlighted[i] && !board.confirmed ? red : white;
        drawInColumn(gf, rowText, x, y, x + 150.0f - COLUMN_GAP, colour);
        drawInColumn(gf, pointsText, x + 150.0f, y, i < 10 ? 450.0f - COLUMN_GAP : PANEL_RIGHT, colour);
        if (watchRows & (std::uint32_t{1} << i)) {
            // A small "play" triangle before the rank: this row's game can be watched.
            const int left = static_cast<int>(x) - 11, middle = static_cast<int>(y) + 13;
            for (int k = 0; k < 9; ++k) {
                const int half = 6 - (k * 6) / 9;
                gf->FillRectangle(&yellow, left + k, middle - half, 1, 2 * half);
            }
        }
    }

    // A pointer player taps (or clicks) anywhere to restart, and the letters' enter to save.
    const bool pointer = !board.gesture.empty();
    const std::string restart = pointer ? board.gesture : "press ";
    if (!board.placed)
        drawText(gf, "Sorry you didn't enter topscores, " + (pointer ? restart : restart + board.serveKey) + " to restart",
                 font4, 160, 400, white);
    else if (!board.confirmed)
        drawText(gf, "Compliments! new record: write your name and " + (pointer ? board.gesture + " enter" : "press " + board.saveKey),
                 font4, 130, 400, yellow);
    else
        drawText(gf, "Compliments! new record: " + (pointer ? restart : restart + board.saveKey) + " to restart", font4,
                 160, 400, white);

    drawTableTrouble(board.trouble, gf);
}
