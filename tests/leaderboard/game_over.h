// A fresh game over: every test of one, and the fuzzer, starts from here.
#pragma once

#include <string>

#include "game/game.h"

// The state as the program begins, empty tables included, with the
// placeholder the last lost life leaves in the nickname.
inline void newGameOver() {
    resetAll();
    hero.nick = std::string(NICK_LENGTH, '_');
}
