// The state as the process finds it, before start-up touches anything. Runs in
// its own executable so no other test can have changed it first.
#include <gtest/gtest.h>

#include <chrono>

#include "game/game.h"

namespace {

void expectStartValues() {
    EXPECT_TRUE(isRunning);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(cont, 0);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(difficolta, 1.0f);
    EXPECT_EQ(nClienti, 1000);
    EXPECT_EQ(puntiLivello, 0);
    EXPECT_FALSE(chiusura);
    EXPECT_FALSE(nuovoLivello);
    EXPECT_EQ(hero.pos, 0);
    EXPECT_EQ(hero.nick, "");
    EXPECT_EQ(hero.lives, 0);
    EXPECT_EQ(hero.points, 0);
    EXPECT_EQ(nBoccali, 4);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(aggiunto, 0);
    EXPECT_FALSE(classificaLetta || record || insertNick || repeat || scritturaClassificaAggiornata ||
                 spaceToStart);
    const int cy[NUM_TABLES] = {103, 214, 326, 436}, dy[NUM_TABLES] = {120, 228, 340, 450};
    for (int i = 0; i < NUM_TABLES; ++i) {
        EXPECT_EQ(POSY_CLIENTS[i], cy[i]);
        EXPECT_EQ(POSY_DRINKS[i], dy[i]);
        // The layout is all zero until start-up lays out level 1.
        EXPECT_EQ(tavoli[i].l, 0);
        EXPECT_EQ(tavoli[i].posizione, 0);
        EXPECT_EQ(posBarMan[i][0], 0);
        EXPECT_EQ(posBarMan[i][1], 0);
        for (const clients& c : tavoli[i].clienti) {
            EXPECT_EQ(c.attivo, 0);
            EXPECT_EQ(c.tNascita.time_since_epoch().count(), 0);
        }
    }
    for (int i = 0; i < TOP_ROWS; ++i) {
        EXPECT_EQ(punteggi[i], 0);
        EXPECT_EQ(punteggi2[i], 0);
        EXPECT_EQ(n[i], "");
        EXPECT_EQ(n2[i], "");
    }
}

}  // namespace

TEST(ProcessStart, VariablesHoldTheirStartValues) { expectStartValues(); }

// The one reset every test and the restart use gives each variable back the
// value the process started with.
TEST(ProcessStart, ResetAllGivesBackTheStartValues) {
    isRunning = false;
    start = 0;
    cont = 77;
    milliseconds = milliseconds2 = 16;
    level = 9;
    difficolta = 1.8f;
    nClienti = 100;
    puntiLivello = 1800;
    chiusura = nuovoLivello = true;
    levelStart.points = 1300;
    hero = hero_model{3, "Bob         ", 2, 1730};
    nBoccali = 2;
    for (int i = 0; i < NUM_TABLES; ++i) {
        POSY_CLIENTS[i] = POSY_DRINKS[i] = 1;
        tavoli[i].l = 600;
        tavoli[i].posizione = 1;
        posBarMan[i][0] = posBarMan[i][1] = 70;
        for (clients& c : tavoli[i].clienti) c = clients{1, 300, 2, 50.0f, Clock::now()};
    }
    for (int i = 0; i < TOP_ROWS; ++i) {
        punteggi[i] = punteggi2[i] = 500;
        n[i] = n2[i] = "Ann";
    }
    m = 4;
    aggiunto = 1;
    classificaLetta = record = insertNick = repeat = scritturaClassificaAggiornata = spaceToStart = true;

    resetAll();
    expectStartValues();
}

// Lives and positions follow the monotonic clock: the default "now" must lie
// between two readings of it (a wall-clock reading would be decades off).
TEST(ProcessStart, DefaultNowIsTheMonotonicClock) {
    ASSERT_NE(adesso, nullptr);
    TimePoint before = Clock::now();
    TimePoint now = adesso();
    TimePoint after = Clock::now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(ProcessStart, DefaultPauseIsSetSoALostLifeCannotCrash) {
    ASSERT_NE(pausa, nullptr);
    pausa(0);
}
