// The leaderboard frame: the twenty rows over the playfield, the player's row
// following the typed nickname, one message telling how to go on.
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

// The file's trouble on a card of its own below the table, where no picture
// of the bar can hide it: what happened, the system's words, what next.
constexpr int TROUBLE_X = 110, TROUBLE_Y = 456, TROUBLE_W = WIDTH - 2 * TROUBLE_X, TROUBLE_H = 88;

void drawTableTrouble(const TableTrouble& trouble, Gdiplus::Graphics* gf) {
    const wchar_t* title = nullptr;
    const wchar_t* next = nullptr;
    switch (trouble.kind) {
    case TableTrouble::Kind::none:
        return;
    case TableTrouble::Kind::noPlace:
        title = L"Your record cannot be kept";
        next = L"the game plays on without saving";
        break;
    case TableTrouble::Kind::unreadable:
        title = L"The top scores could not be read";
        next = L"nothing is saved over them: enter tries again";
        break;
    case TableTrouble::Kind::refused:
        title = L"Your record could not be kept";
        next = L"the previous table is kept: enter tries again";
        break;
    }
    drawCard(gf, TROUBLE_X, TROUBLE_Y, TROUBLE_W, TROUBLE_H, 4);
    const float centre = WIDTH / 2.0f, room = TROUBLE_W - 24.0f;
    centredLine(gf, title, font3, centre, TROUBLE_Y + 8, room, card::TITLE);
    centredLine(gf, widen(trouble.reason), font3, centre, TROUBLE_Y + 33, room, card::INK);
    centredLine(gf, next, font3, centre, TROUBLE_Y + 58, room, card::INK);
}

}  // namespace

void classifica(const Leaderboard& board, Gdiplus::Graphics* gf) {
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
        drawText(gf, rowText, font3, x, y, colour);
        drawText(gf, pointsText, font3, x + 150.0f, y, colour);
    }

    if (!board.placed)
        drawText(gf, "Sorry you didn't enter topscores, press space to restart", font4, 160, 400, white);
    else if (!board.confirmed)
        drawText(gf, "Compliments! new record: write your name and press enter", font4, 130, 400, yellow);
    else
        drawText(gf, "Compliments! new record: press enter to restart", font4, 160, 400, white);

    drawTableTrouble(board.trouble, gf);
}
