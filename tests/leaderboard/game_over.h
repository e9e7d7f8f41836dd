// The game-over flags of a fresh game, as the restart leaves them: every test
// of a game over, and the fuzzer, starts from here.
#pragma once

#include "game/game.h"

inline void newGameOver() {
    classificaLetta = false;
    record = false;
    insertNick = false;
    repeat = false;
    spaceToStart = false;
    scritturaClassificaAggiornata = false;
    m = -1;
    aggiunto = 0;
}
