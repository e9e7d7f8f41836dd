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
    isRunning = true;
    start = 4;
    cont = 0;
    milliseconds = 0;
    milliseconds2 = 0;
    level = 0;
    difficolta = 1.0f;
    nClienti = 1000;
    puntiLivello = 0;
    chiusura = false;
    nuovoLivello = false;
    levelStart = LevelStart{0};
    hero = hero_model{0, "", 0, 0};
    for (table& t : tavoli) t = table{};
    nBoccali = 4;
    for (auto& p : posBarMan) p[0] = p[1] = 0;
    const int cy[NUM_TABLES] = {103, 214, 326, 436}, dy[NUM_TABLES] = {120, 228, 340, 450};
    for (int i = 0; i < NUM_TABLES; ++i) POSY_CLIENTS[i] = cy[i], POSY_DRINKS[i] = dy[i];
    line.clear();
    token1.clear();
    token2.clear();
    for (int i = 0; i < TOP_ROWS; ++i) {
        punteggi[i] = punteggi2[i] = 0;
        n[i].clear();
        n2[i].clear();
    }
    aggiunto = migliora = peggiora = 0;
    classificaLetta = record = insertNick = repeat = false;
    scritturaClassificaAggiornata = spaceToStart = false;
    m = -1;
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
