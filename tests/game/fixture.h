// A clean game for every test: every game-wide variable back at its start
// value, a hand-driven clock, a pause that only counts, and std::cout caught.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <vector>

#include "game/game.h"

namespace gametest {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// An arbitrary point well away from the clock's epoch.
inline const TimePoint T0 = TimePoint(std::chrono::hours(1000));

inline TimePoint fakeNow = T0;
inline std::vector<int> pauses;
inline TimePoint clockNow() { return fakeNow; }
inline void recordPause(int ms) { pauses.push_back(ms); }

inline void resetGame() {
    ::resetAll();
    fakeNow = T0;
    pauses.clear();
    adesso = clockNow;
    pausa = recordPause;
}

// A game in play at `lvl`, as start-up and the countdown leave it.
inline void playLevel(int lvl, int lives = 3) {
    level = lvl;
    hero.lives = lives;
    start = 0;
    init();
}

// A customer on counter i, slot j, who arrived `ago` before T0.
inline clients& customer(int i, int j, float v, nanoseconds ago, int beers = 1) {
    clients& c = tavoli[i].clienti[j];
    c.attivo = 1;
    c.v = v;
    c.birreRichieste = beers;
    c.tNascita = T0 - ago;
    return c;
}

// A mug on counter i, slot j, served `ago` before T0.
inline drink& mug(int i, int j, nanoseconds ago) {
    drink& b = tavoli[i].boccali[j];
    b.attivo = 1;
    b.v = 400.0f;
    b.tNascita = T0 - ago;
    return b;
}

inline int activeCustomers() {
    int k = 0;
    for (const table& t : tavoli)
        for (const clients& c : t.clienti) k += c.attivo;
    return k;
}

inline int activeMugs() {
    int k = 0;
    for (const table& t : tavoli)
        for (const drink& b : t.boccali) k += b.attivo;
    return k;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGame();
        saved_ = std::cout.rdbuf(log_.rdbuf());
    }
    void TearDown() override { std::cout.rdbuf(saved_); }

    std::string logText() const { return log_.str(); }
    void clearLog() { log_.str(""); }

private:
    std::ostringstream log_;
    std::streambuf* saved_ = nullptr;
};

}  // namespace gametest
