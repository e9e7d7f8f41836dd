// Closing and passing a level, advancing, restarting, and their log lines.
#include <climits>

#include "tests/game/fixture.h"

namespace gametest {
namespace {

using ProgressTest = GameTest;

struct CloseCase {
    const char* what;
    int points;
    bool closedBefore;
    bool customerLeft;  // one customer still on a counter (the very last slot)
    bool chiusura, nuovoLivello;
};

TEST_F(ProgressTest, LevelClosesOnTheTargetAndPassesWhenTheCountersAreEmpty) {
    const CloseCase cases[] = {
        {"below the target", 190, false, false, false, false},
        {"target met, a customer left", 200, false, true, true, false},
        {"target met, counters empty", 200, false, false, true, true},
        {"target jumped past in one step", 220, false, false, true, true},
        {"latched earlier, a customer left", 190, true, true, true, false},
        {"latched earlier, counters empty", 190, true, false, true, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        playLevel(1);
        hero.points = c.points;
        chiusura = c.closedBefore;
        nuovoLivello = !c.nuovoLivello;  // recomputed, never kept
        if (c.customerLeft) customer(3, 9, 10, 1s);
        mug(2, 0, 1s);  // mugs in flight do not hold a level open
        LivelloSuccessivo();
        EXPECT_EQ(chiusura, c.chiusura);
        EXPECT_EQ(nuovoLivello, c.nuovoLivello);
    }
}

// Level 1 at 190 with two customers out: the first served closes the level,
// the second served passes it; nobody new arrives in between.
TEST_F(ProgressTest, ClosingThenPassingThroughWholeSteps) {
    playLevel(1);
    hero.points = 190;
    nClienti = INT_MAX;
    customer(0, 0, 100, 2s);   // at 200 by T0
    customer(1, 0, 100, 1s);   // at 100 by T0, 110 by T0 + 100 ms
    mug(0, 0, 900ms);          // at 560 - 360 = 200 by T0
    aggiorna(T0);
    EXPECT_EQ(hero.points, 200);
    EXPECT_TRUE(chiusura);
    EXPECT_FALSE(nuovoLivello);

    nClienti = 1;  // arrivals would be certain if they were still on
    const TimePoint t1 = T0 + 100ms;
    tavoli[1].boccali[0] = drink{1, 0, 400.0f, t1 - 1200ms};  // 590 - 480 = 110
    tavoli[3].boccali[0] = drink{1, 0, 400.0f, t1 - 100ms};   // still sliding
    aggiorna(t1);
    EXPECT_EQ(hero.points, 210);
    EXPECT_EQ(activeCustomers(), 0);
    EXPECT_EQ(activeMugs(), 1);
    EXPECT_TRUE(nuovoLivello);
}

// Two customers served out in one step carry the score from 190 to 210.
TEST_F(ProgressTest, ScoreJumpingPastTheTargetClosesTheLevel) {
    playLevel(1);
    nClienti = INT_MAX;
    hero.points = 190;
    customer(0, 0, 100, 2s);
    customer(2, 0, 100, 2s);
    mug(0, 0, 900ms);
    tavoli[2].boccali[1] = drink{1, 0, 400.0f, T0 - 1050ms};  // 620 - 420 = 200
    aggiorna(T0);
    EXPECT_EQ(hero.points, 210);
    EXPECT_TRUE(chiusura);
    EXPECT_TRUE(nuovoLivello);
}

// A mug still sliding after the level passed runs off: the life goes, and the
// score, above the target since one more customer was served, passes it again.
TEST_F(ProgressTest, LifeLostAfterPassingPassesAgainAtOnce) {
    playLevel(1);
    hero.points = 210;
    chiusura = true;
    nuovoLivello = true;
    mug(1, 0, 3s);
    aggiorna(T0);
    EXPECT_EQ(hero.lives, 2);
    EXPECT_TRUE(chiusura);
    EXPECT_TRUE(nuovoLivello);
}

TEST_F(ProgressTest, LifeLostBelowTheTargetReopensTheLevel) {
    playLevel(1);
    hero.points = 150;
    chiusura = true;
    customer(0, 0, 100, 10s);
    aggiorna(T0);
    EXPECT_EQ(hero.lives, 2);
    EXPECT_FALSE(chiusura);
    EXPECT_FALSE(nuovoLivello);
}

// A level closes only when its target is reached during it. Each case gets to
// its level through the real advances, with the score it had when the level
// began, then finds the score it has now at the end of a step.
struct ReachedCase {
    const char* what;
    int level;
    int began;  // score at the advance into the level
    int now;
    bool closes;
};

TEST_F(ProgressTest, OnlyATargetReachedDuringTheLevelClosesIt) {
    const ReachedCase cases[] = {
        {"level 1, target reached", 1, 0, 200, true},
        {"level 1, jumped by two customers in one step", 1, 0, 210, true},
        {"level 1, still below", 1, 0, 190, false},
        {"level 2, already passed when it began", 2, 520, 530, false},
        {"level 3, reached from below", 3, 510, 900, true},
        {"level 6, target reached", 6, 1810, 10000, true},
        {"level 6, jumped", 6, 1810, 10010, true},
        {"level 7, the sixth target already passed", 7, 10000, 10000, false},
        {"level 7, well past it", 7, 10020, 12340, false},
        {"level 12", 12, 10400, 10600, false},
    };
    for (const ReachedCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        playLevel(1);
        hero.points = c.began;
        for (int l = 1; l < c.level; ++l) AvanzaLivello();
        ASSERT_EQ(level, c.level);
        hero.points = c.now;
        LivelloSuccessivo();
        EXPECT_EQ(chiusura, c.closes);
        EXPECT_EQ(nuovoLivello, c.closes);  // counters empty: closed is passed
    }
}

// Past the last layout play goes on: customers keep arriving, and a lost life
// does not pass the level either.
TEST_F(ProgressTest, LevelsPastTheLastLayoutPlayOnUntilTheLastLife) {
    playLevel(6);
    hero.points = 10000;
    chiusura = nuovoLivello = true;
    AvanzaLivello();
    ASSERT_EQ(level, 7);
    nClienti = 1;  // an arrival on every counter in every step
    aggiorna(T0);
    EXPECT_FALSE(chiusura);
    EXPECT_FALSE(nuovoLivello);
    EXPECT_EQ(activeCustomers(), NUM_TABLES);

    customer(0, 5, 100, 10s);  // walked to the bartender's end: a life goes
    aggiorna(T0 + 10ms);
    EXPECT_EQ(hero.lives, 2);
    EXPECT_EQ(level, 7);
    EXPECT_FALSE(chiusura);
    EXPECT_FALSE(nuovoLivello);
}

// ---- advancing --------------------------------------------------------------

struct Step {
    int level;
    const char* logged;
    int nClienti;
    int target;
};

TEST_F(ProgressTest, AdvancesFromAFreshGame) {
    const Step steps[] = {
        {2, "difficolta: 1.1 clienti: 900\n", 900, 500},
        {3, "difficolta: 1.2 clienti: 800\n", 800, 900},
        {4, "difficolta: 1.3 clienti: 700\n", 700, 1300},
        {5, "difficolta: 1.4 clienti: 600\n", 600, 1800},
        {6, "difficolta: 1.5 clienti: 500\n", 500, 10000},
        {7, "difficolta: 1.6 clienti: 400\n", 400, 10000},
        {8, "difficolta: 1.7 clienti: 300\n", 300, 10000},
        {9, "difficolta: 1.8 clienti: 200\n", 200, 10000},
        {10, "difficolta: 1.9 clienti: 100\n", 100, 10000},
        // The divisor stays at 100 from here on.
        {11, "difficolta: 2 clienti: 100\n", 100, 10000},
        {12, "difficolta: 2.1 clienti: 100\n", 100, 10000},
    };
    playLevel(1);
    hero.points = 250;
    std::string log;
    for (const Step& s : steps) {
        SCOPED_TRACE("to level " + std::to_string(s.level));
        nuovoLivello = true;
        chiusura = true;
        hero.pos = 3;
        customer(1, 1, 100, 1s);
        mug(2, 2, 1s);
        AvanzaLivello();
        log += s.logged;
        EXPECT_EQ(logText(), log);
        EXPECT_EQ(level, s.level);
        EXPECT_EQ(nClienti, s.nClienti);
        EXPECT_EQ(puntiLivello, s.target);
        EXPECT_FALSE(nuovoLivello);  // a second space in the same frame finds nothing to pass
        EXPECT_FALSE(chiusura);
        EXPECT_EQ(activeCustomers() + activeMugs(), 0);
        EXPECT_EQ(hero.pos, 0);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(hero.points, 250);
        EXPECT_EQ(hero.lives, 3);
        if (s.level == 2) {
            EXPECT_EQ(static_cast<double>(difficolta), 1.10000002384185791015625);
        }
        if (s.level == 7) {
            EXPECT_EQ(tavoli[3].l, 572);  // level 6's counters stay
        }
    }
}

TEST_F(ProgressTest, AdvanceNeverTakesTheDivisorBelowOneHundred) {
    const int cases[][2] = {{1000, 900}, {150, 100}, {101, 100}, {100, 100}, {50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        resetGame();
        clearLog();
        playLevel(3);
        nClienti = c[0];
        AvanzaLivello();
        EXPECT_EQ(nClienti, c[1]);
        EXPECT_EQ(logText(), "difficolta: 1.1 clienti: " + std::to_string(c[1]) + "\n");
    }
}

// ---- restarting -------------------------------------------------------------

// The one new game start-up, the restart and the fixtures begin with: the same
// from the process's first state as from the middle of a lost game, and silent.
TEST_F(ProgressTest, NewGameIsTheSameFromAnyState) {
    const auto snapshot = [] {
        return std::vector<int>{level, hero.lives, hero.points, start, puntiLivello, hero.pos, m,
                                static_cast<int>(hero.nick.size()), tavoli[1].posizione, tavoli[3].l,
                                posBarMan[2][0], activeCustomers() + activeMugs(), spaceToStart, insertNick};
    };
    newGame();
    const std::vector<int> fresh = snapshot();
    EXPECT_EQ(fresh, (std::vector<int>{1, 3, 0, 4, 200, 0, -1, NICK_LENGTH, 0, 650, 690, 0, 0, 0}));
    playLevel(4, 0);
    hero.points = 1400;
    hero.pos = 3;
    customer(0, 0, 100, 1s);
    mug(2, 1, 1s);
    spaceToStart = insertNick = true;
    m = 3;
    newGame();
    EXPECT_EQ(snapshot(), fresh);
    EXPECT_EQ(logText(), "");
}

TEST_F(ProgressTest, RestartBringsBackANewGame) {
    playLevel(5, 0);
    hero.points = 1730;
    difficolta = 1.4f;
    nClienti = 600;
    chiusura = true;
    nuovoLivello = true;  // the last life went in the step that passed the level
    levelStart.points = 1300;
    spaceToStart = true;
    m = 7;
    classificaLetta = record = insertNick = repeat = true;
    aggiunto = 1;
    migliora = peggiora = 1;
    scritturaClassificaAggiornata = true;  // left over from the finished game
    punteggi2[0] = 1730;
    n2[0] = "BOB_________";
    hero.nick = "BOB_________";
    hero.pos = 2;
    customer(0, 0, 100, 1s);
    mug(3, 0, 1s);

    RicominciaGioco();

    EXPECT_EQ(logText(), "difficolta: 1 clienti: 1000\n");
    EXPECT_EQ(level, 1);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(hero.lives, 3);
    EXPECT_EQ(hero.points, 0);
    EXPECT_EQ(difficolta, 1.0f);
    EXPECT_EQ(nClienti, 1000);
    EXPECT_EQ(m, -1);
    EXPECT_FALSE(spaceToStart || classificaLetta || record || insertNick || repeat);
    EXPECT_EQ(aggiunto, 0);
    EXPECT_FALSE(scritturaClassificaAggiornata);
    EXPECT_FALSE(nuovoLivello);
    EXPECT_FALSE(chiusura);
    EXPECT_EQ(hero.nick, "____________");
    EXPECT_EQ(hero.pos, 0);
    EXPECT_EQ(activeCustomers() + activeMugs(), 0);
    EXPECT_EQ(puntiLivello, 200);
    EXPECT_EQ(levelStart.points, 0);
    EXPECT_EQ(tavoli[0].posizione, 0);
    EXPECT_EQ(tavoli[0].l, 560);
    // The merge resets these itself, and the table is refilled at the next game over.
    EXPECT_EQ(migliora, 1);
    EXPECT_EQ(peggiora, 1);
    EXPECT_EQ(punteggi2[0], 1730);
    EXPECT_EQ(n2[0], "BOB_________");
}

}  // namespace
}  // namespace gametest
