// What a finished game brings to the table, taken from the end of a fuzzer's
// input the same way by both fuzzers, so one corpus seeds them both.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>

#include "game/game.h"

namespace fuzzgame {

// A name as the keys can type it: letters, spaces and the placeholder.
inline std::string typedNick(FuzzedDataProvider& fdp) {
    static constexpr char KEYS[] = "_ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string nick;
    for (int i = 0; i < NICK_LENGTH; ++i) nick += KEYS[fdp.ConsumeIntegralInRange<std::size_t>(0, sizeof KEYS - 2)];
    return nick;
}

struct Game {
    int score = 0;
    std::string mergeNick;  // the name the merge runs with
    std::string saveNick;   // the name typed before the save
};

inline Game consumeGame(FuzzedDataProvider& fdp) {
    Game g;
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
        case 0: g.score = 0; break;
        case 1: g.score = fdp.ConsumeIntegralInRange(0, 5000) / 10 * 10; break;  // a real game's score
        default: g.score = fdp.ConsumeIntegral<int>(); break;
    }
    // At game over the merge runs with the placeholder; other names exercise
    // the same-name rules against names read from the file.
    g.mergeNick = fdp.ConsumeBool() ? std::string(NICK_LENGTH, '_') : typedNick(fdp);
    g.saveNick = typedNick(fdp);
    return g;
}

}  // namespace fuzzgame
