// init: the six level layouts and the reset of the playing field.
#include "tests/game/fixture.h"

namespace gametest {
namespace {

// Checks init against hand-written tables: each level starts from a reset fixture, the field is
// filled with leftovers, init runs, and expectLayout compares counters, bartender spots, target
// and slots with the table row. LAYOUTS and MUG_START share one row order, so index k means level
// k + 1 in both. Dirtying the field and setting the global level must come before init, which
// reads the level and has to clear what was left behind. The other tests cover levels past the
// sixth and the values init must leave alone.
struct Layout {
    int level;
    int posizione[4];
    int l[4];
    int barMan[4][2];
    int target;
};

const Layout LAYOUTS[] = {
    {1, {0, 0, 0, 0}, {560, 590, 620, 650}, {{626, 100}, {660, 212}, {690, 322}, {720, 431}}, 200},
    {2, {1, 1, 0, 0}, {660, 690, 620, 650}, {{70, 100}, {60, 212}, {690, 322}, {720, 431}}, 500},
    {3, {1, 0, 1, 0}, {660, 595, 660, 600}, {{80, 100}, {660, 212}, {80, 322}, {670, 431}}, 900},
    {4, {1, 1, 1, 1}, {423, 520, 620, 700}, {{330, 100}, {231, 212}, {135, 322}, {55, 430}}, 1300},
    {5, {1, 0, 0, 0}, {607, 405, 405, 660}, {{145, 100}, {468, 212}, {468, 322}, {720, 430}}, 1800},
    {6, {1, 1, 1, 1}, {485, 512, 542, 572}, {{265, 100}, {233, 212}, {200, 322}, {172, 431}}, 10000},
};

// The start of a mug's run, worked out by hand from the layout table.
const int MUG_START[6][4] = {
    {560, 590, 620, 650}, {140, 110, 620, 650}, {140, 595, 140, 600},
    {377, 280, 180, 100}, {193, 405, 405, 660}, {315, 288, 258, 228},
};

// mugStart is indexed by counter. Where posizione is 1 it holds 800 - l, so l 660 gives 140; where
// posizione is 0 it is l itself.
void expectLayout(const Layout& want, int mugStart[4]) {
    EXPECT_EQ(puntiLivello, want.target);
    for (int i = 0; i < NUM_TABLES; ++i) {
        SCOPED_TRACE("counter " + std::to_string(i));
        EXPECT_EQ(tavoli[i].posizione, want.posizione[i]);
        EXPECT_EQ(tavoli[i].l, want.l[i]);
        EXPECT_EQ(posBarMan[i][0], want.barMan[i][0]);
        EXPECT_EQ(posBarMan[i][1], want.barMan[i][1]);
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            EXPECT_EQ(tavoli[i].clienti[j].attivo, 0);
            // Customers start at the end away from the bartender: x 0 with orientation 0, x 800
            // with orientation 1.
            EXPECT_EQ(tavoli[i].clienti[j].posx, want.posizione[i] == 0 ? 0 : 800);
        }
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(tavoli[i].boccali[j].attivo, 0);
            EXPECT_EQ(tavoli[i].boccali[j].posx, mugStart[i]);
        }
    }
}

// Every slot busy and out of place, the bartender elsewhere, the latch on,
// so that init has something to undo.
void dirtyTheField() {
    for (table& t : tavoli) {
        // 333 is neither a customer start nor a mug start in the tables, so a slot that init skips
        // shows up.
        for (clients& c : t.clienti) c.attivo = 1, c.posx = 333;
        for (drink& b : t.boccali) b.attivo = 1, b.posx = 333;
    }
    hero.pos = 2;
    hero.nick = "ABC_________";
    chiusura = true;
    POSY_CLIENTS[1] = POSY_DRINKS[2] = 0;
}

using LayoutTest = GameTest;

TEST_F(LayoutTest, EachLevelLaysOutItsCountersAndResetsTheField) {
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("level " + std::to_string(LAYOUTS[k].level));
        resetGame();
        dirtyTheField();
        level = LAYOUTS[k].level;
        init();
        // expectLayout takes a pointer to non-const int, so the const row has to be copied first.
        int starts[4] = {MUG_START[k][0], MUG_START[k][1], MUG_START[k][2], MUG_START[k][3]};
        expectLayout(LAYOUTS[k], starts);
        EXPECT_EQ(hero.pos, 0);
        EXPECT_EQ(hero.nick, "____________");
        EXPECT_FALSE(chiusura);
        EXPECT_EQ(POSY_CLIENTS[1], 214);
        EXPECT_EQ(POSY_DRINKS[2], 340);
        // The fifth mug slot never plays and is left as it was.
        for (const table& t : tavoli) EXPECT_EQ(t.boccali[4].posx, 333);
    }
}

TEST_F(LayoutTest, LevelsPastSixKeepTheLastLayoutAndTarget) {
    level = 6;
    init();
    for (int lvl : {7, 8, 12}) {
        SCOPED_TRACE("level " + std::to_string(lvl));
        // This leaves posizione and l alone, so the layout checked below is still the one from the
        // init call for level 6 above the loop.
        dirtyTheField();
        level = lvl;
        init();
        int starts[4] = {MUG_START[5][0], MUG_START[5][1], MUG_START[5][2], MUG_START[5][3]};
        expectLayout(LAYOUTS[5], starts);
        EXPECT_EQ(hero.nick, "____________");
    }
}

TEST_F(LayoutTest, LeavesScoreLivesProgressAndSlotDetailsAlone) {
    level = 3;
    hero.lives = 2;
    hero.points = 470;
    difficolta = 1.2f;
    nClienti = 800;
    start = 0;
    nuovoLivello = true;
    spaceToStart = true;
    clients& c = customer(1, 4, 123.0f, 2s, 3);
    init();
    EXPECT_EQ(level, 3);
    EXPECT_EQ(hero.lives, 2);
    EXPECT_EQ(hero.points, 470);
    EXPECT_EQ(difficolta, 1.2f);
    EXPECT_EQ(nClienti, 800);
    EXPECT_EQ(start, 0);
    EXPECT_TRUE(nuovoLivello);
    EXPECT_TRUE(spaceToStart);
    // The slot is switched off, but its beers, speed and birth time stay in it.
    EXPECT_EQ(c.attivo, 0);
    EXPECT_EQ(c.birreRichieste, 3);
    EXPECT_EQ(c.v, 123.0f);
    EXPECT_EQ(c.tNascita, T0 - 2s);
}

}  // namespace
}  // namespace gametest
