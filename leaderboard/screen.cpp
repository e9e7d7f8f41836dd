// The leaderboard frame: the twenty rows over the playfield, the player's row
// following the typed nickname, one message telling how to go on.
#include <string>

#include "game/game.h"
#include "leaderboard/leaderboard.h"
#include "render/assets.h"
#include "render/widen.h"

namespace {

// More characters than fit on the screen from either column; a longer name
// from a hand-edited file is cut here so it never costs a huge text per frame.
constexpr std::size_t SHOWN_NAME_BYTES = 160;

void scrivi(Gdiplus::Graphics* gf, const std::string& text, const Font* f, float x, float y,
            const Gdiplus::SolidBrush& brush) {
    gf->DrawString(widen(text).c_str(), -1, f, Gdiplus::PointF(x, y), &brush);
}

}  // namespace

void classifica(std::string nick, int punteggio, Gdiplus::Graphics* gf) {
    if (!classificaLetta) caricaClassifica(nick, punteggio);
    classificaLetta = true;

    const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    const Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
    const Gdiplus::SolidBrush yellow(Gdiplus::Color(255, 255, 255, 0));

    gf->DrawImage(topScore, 100, 50, 600, 400);

    for (int i = 0; i < TOP_ROWS; ++i) {
        // Built before the nickname is copied in: a typed letter shows one frame later.
        const std::string riga = " " + std::to_string(i + 1) + ". " + n2[i].substr(0, SHOWN_NAME_BYTES);
        const std::string punti = std::to_string(punteggi2[i]);
        const float x = i < 10 ? 160.0f : 450.0f;
        const float y = 130.0f + 25.0f * static_cast<float>(i % 10);
        if (n2[i] == nick || i == m) {
            record = true;
            const Gdiplus::SolidBrush& colore = repeat ? white : red;
            scrivi(gf, riga, font3, x, y, colore);
            scrivi(gf, punti, font3, x + 150.0f, y, colore);
            insertNick = true;
            n2[i] = nick;
            m = i;
        } else {
            scrivi(gf, riga, font3, x, y, white);
            scrivi(gf, punti, font3, x + 150.0f, y, white);
        }
    }

    if (!record) {
        scrivi(gf, "Sorry you didn't enter topscores, press space to restart", font4, 160, 400, white);
        spaceToStart = true;
    } else if (!repeat) {
        scrivi(gf, "Compliments! new record: write your name and press enter", font4, 130, 400, yellow);
    } else {
        scrivi(gf, "Compliments! new record: press enter to restart", font4, 160, 400, white);
        spaceToStart = true;
    }

    if (scritturaClassificaAggiornata) salvaClassifica(nick);
}
