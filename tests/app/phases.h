// The game set up in each phase the window procedure tells apart, for the key
// tests: start from one of these, then post messages.
#pragma once

#include "app/shell.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "tests/game/fixture.h"

namespace apptest {

// A game as start-up leaves it: waiting for space at level 1, nothing paused.
inline void waiting() {
    gametest::resetGame();
    comfort = Comfort{};
    newGame();
}
inline void playing() { waiting(); start = 0; }
inline void countdown() { waiting(); start = 2; }
inline void levelPassed() { playing(); chiusura = true; nuovoLivello = true; }
inline void naming() {
    playing();
    hero.lives = 0;
    classificaLetta = record = insertNick = true;
    m = 2;
}
// The name confirmed and saved: the frame after Enter highlighted the row again
// and offered the restart.
inline void saved() {
    naming();
    hero.nick = "Bob         ";
    repeat = spaceToStart = true;
    lastSave.written = true;
}
inline void notInTable() {
    playing();
    hero.lives = 0;
    classificaLetta = spaceToStart = true;
}

inline int mugsOn(int counter) {
    int k = 0;
    for (int j = 0; j < NUM_DRINK_SLOTS; ++j) k += tavoli[counter].boccali[j].attivo;
    return k;
}

}  // namespace apptest
