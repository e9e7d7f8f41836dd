#include "leaderboard/board.h"

#include <algorithm>

#include "leaderboard/topscores.h"

Leaderboard leaderboard;

namespace {

// No character of the table's font is narrower than a pixel, so nothing past
// the frame's width in bytes can show (a row shows far less: its column); a
// longer name from a hand-edited file is cut here so it never costs a huge
// string per frame.
constexpr std::size_t SHOWN_NAME_BYTES = WIDTH;

// The name's first bytes, cut before a character of UTF-8 rather than inside
// it: a cut character would show the whole name as Latin-1.
std::string shownName(const std::string& name) {
    std::size_t end = std::min(name.size(), SHOWN_NAME_BYTES);
    for (int back = 0; back < 3 && end > 0 && end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80;
         ++back)
        --end;
    return name.substr(0, end);
}

}  // namespace

void nameTheKeys(const std::string& serveKey, const std::string& saveKey, const std::string& gesture) {
    leaderboard.serveKey = serveKey;
    leaderboard.saveKey = saveKey;
    leaderboard.gesture = gesture;
}

void leaderboardStep(const std::string& nick, int punteggio) {
    // Only the first frame finds the finished game's row, by the placeholder it
    // was merged under; from then on the player's row is row m alone, so a name
    // typed that some other row already holds leaves that row alone.
    const bool firstFrame = !classificaLetta;
    if (!classificaLetta) caricaClassifica(nick, punteggio);
    classificaLetta = true;

    Leaderboard& shown = leaderboard;
    for (int i = 0; i < TOP_ROWS; ++i) {
        // Taken before the nickname is copied in: a typed letter shows one frame later.
        shown.names[i] = shownName(n2[i]);
        shown.scores[i] = punteggi2[i];
        shown.highlighted[i] = (firstFrame && n2[i] == nick) || i == m;
        if (shown.highlighted[i]) {
            record = true;
            insertNick = true;
            n2[i] = nick;
            m = i;
        }
    }
    // Not in the table, or saved: the next space restarts.
    if (!record || repeat) spaceToStart = true;
    shown.placed = record;
    shown.confirmed = repeat;

    if (scritturaClassificaAggiornata) salvaClassifica(nick);
    // After the save, so the frame shows how it went.
    shown.trouble = tableTrouble;
}
