// The update step: arrivals, movement, lost lives, mugs meeting customers.
#include <climits>
#include <cstdlib>
#include <set>

#include "tests/game/fixture.h"

namespace gametest {
namespace {

// 2 chances in 2^31 a counter: nobody arrives during a test's few steps.
void noArrivals() { nClienti = INT_MAX; }

// The draws rand() will hand out after srand(seed), for predicting arrivals.
struct Draws {
    // Reads the sequence ahead, then seeds again so that the game draws the very same numbers. A
    // test must build this just before the game starts drawing and call next() once for each draw
    // the game makes, in the same order.
    explicit Draws(unsigned seed) { std::srand(seed); for (int& d : v) d = std::rand(); std::srand(seed); }
    int next() { return v[i++]; }
    // The hungriest test takes 5 rounds of 10 arrivals on 4 counters with 3 draws each, 600 in
    // all.
    int v[4096];
    int i = 0;
};

// ---- positions --------------------------------------------------------------

struct PosCase {
    const char* what;
    int level, counter;
    bool isMug;
    float v;  // customers only; mugs go at 400
    // Age at T0. A negative age puts the birth after the frame's time stamp, as happens when an
    // arrival reads the clock later than the frame did.
    nanoseconds elapsed;
    int posx;  // checked when not lost
    bool lost;
};

// Expected values worked out in single precision with truncation toward zero.
// Level 1 counter 0: orientation 0, l 560. Level 4 counter 0: orientation 1,
// l 423 (bartender's end 377). Level 2 counter 0: orientation 1, l 660 (mugs
// start at 140). Level 3 counter 1: orientation 0, l 595.
const PosCase POSITIONS[] = {
    {"customer 0: just arrived", 1, 0, false, 150, 0ns, 0, false},
    {"customer 0: arrived after the frame's time stamp", 1, 0, false, 150, -1500us, 0, false},
    {"customer 0: exactly at the bartender's end", 1, 0, false, 160, 3500ms, 560, false},
    {"customer 0: only whole milliseconds count", 1, 0, false, 160, 3506ms + 999999ns, 560, false},
    {"customer 0: 560.96 truncates to the end", 1, 0, false, 160, 3506ms, 560, false},
    {"customer 0: one pixel past the end", 1, 0, false, 160, 3507ms, 0, true},
    {"customer 0: single precision 0.251 s at 1000", 1, 0, false, 1000, 251ms, 250, false},
    {"customer 0: long frame, far past the end", 1, 0, false, 50, 60s, 0, true},
    {"customer 1: just arrived", 4, 0, false, 150, 0ns, 800, false},
    {"customer 1: arrived after the frame's time stamp", 4, 0, false, 150, -1500us, 800, false},
    {"customer 1: exactly at the bartender's end", 4, 0, false, 100, 4230ms, 377, false},
    {"customer 1: 377.12 truncates to the end", 4, 0, false, 160, 2643ms, 377, false},
    {"customer 1: one pixel past the end", 4, 0, false, 160, 2644ms, 0, true},
    {"customer 1: single precision 0.503 s at 1000", 2, 0, false, 1000, 503ms, 296, false},
    {"mug 0: just served", 1, 0, true, 0, 0ns, 560, false},
    {"mug 0: at the far end", 1, 0, true, 0, 1400ms, 0, false},
    {"mug 0: -0.8 shows as 0", 1, 0, true, 0, 1402ms, 0, false},
    {"mug 0: -1.2 is off the counter", 1, 0, true, 0, 1403ms, 0, true},
    {"mug 0: -0.6 on a 595 counter", 3, 1, true, 0, 1489ms, 0, false},
    {"mug 0: exactly -1.0", 3, 1, true, 0, 1490ms, 0, true},
    {"mug 0: single precision 1.2 s", 1, 0, true, 0, 1200ms, 79, false},
    {"mug 1: just served", 2, 0, true, 0, 0ns, 140, false},
    {"mug 1: at 780", 2, 0, true, 0, 1600ms, 780, false},
    {"mug 1: 780.8 truncates to 780", 2, 0, true, 0, 1602ms, 780, false},
    {"mug 1: 781 is off the counter", 2, 0, true, 0, 1603ms, 0, true},
};

using UpdateTest = GameTest;

// Limits are tested on the truncated position. With orientation 1 and 160 pixels a second, 2643 ms
// gives 800 - 422.88 = 377.12, kept as 377, while 2644 ms gives 376.96, cut to 376 and lost.
TEST_F(UpdateTest, PositionsFollowElapsedTimeAndLimitsCostALife) {
    for (const PosCase& c : POSITIONS) {
        SCOPED_TRACE(c.what);
        resetGame();
        playLevel(c.level);
        // Points into the slot itself, so it shows what the movement call writes there.
        int* posx;
        if (c.isMug) {
            posx = &mug(c.counter, 2, c.elapsed).posx;
            MovimentoBoccali(T0);
        } else {
            posx = &customer(c.counter, 3, c.v, c.elapsed).posx;
            MovimentoClienti(T0);
        }
        // A loss clears the field, so the position means nothing then; the single 2000 ms pause
        // shows that the loss was handled once.
        if (c.lost) {
            EXPECT_EQ(hero.lives, 2);
            EXPECT_EQ(pauses, std::vector<int>{2000});
            EXPECT_EQ(activeCustomers() + activeMugs(), 0);
        } else {
            EXPECT_EQ(*posx, c.posx);
            EXPECT_EQ(hero.lives, 3);
            EXPECT_TRUE(pauses.empty());
            EXPECT_EQ(activeCustomers() + activeMugs(), 1);
        }
    }
}

TEST_F(UpdateTest, NewCustomerIsPlacedInTheStepThatBringsHim) {
    playLevel(3);  // orientations 1, 0, 1, 0
    // Any draw modulo 1 is 0, which counts as an arrival, so every counter is certain to get a
    // customer.
    nClienti = 1;  // every counter gets one
    fakeNow = T0 + 700us;  // "now" is read after the frame's time stamp
    aggiorna(T0);
    for (int i = 0; i < NUM_TABLES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tavoli[i].clienti[0].attivo, 1);
        // Birth comes from the game's own clock, 700 us after the T0 passed to the step.
        EXPECT_EQ(tavoli[i].clienti[0].tNascita, fakeNow);
        EXPECT_EQ(tavoli[i].clienti[0].posx, i % 2 == 0 ? 800 : 0);
    }
    // The customer is younger than zero at T0, and that must not be taken for a run past the end.
    EXPECT_EQ(hero.lives, 3);
}

// ---- lost lives ---------------------------------------------------------------

int livesAtPause, activeAtPause, posAtPause;
// Keeps the state as it is at the moment of the pause; after aggiorna returns, nobody could tell
// whether the clearing came before or after it. It still calls recordPause so that pauses fills up
// as usual.
void inspectingPause(int ms) {
    recordPause(ms);
    livesAtPause = hero.lives;
    activeAtPause = activeCustomers() + activeMugs();
    posAtPause = hero.pos;
}

TEST_F(UpdateTest, OneLifeAtMostPerStepAndEverythingClearedBeforeThePause) {
    playLevel(1);
    pausa = inspectingPause;
    hero.pos = 2;
    // 100 pixels a second for 10 s is 1000, past this counter's end at 560. The customer on
    // counter 2 reaches 2000 and the mug on counter 3 lands at -1350, so three separate losses
    // fall into one step.
    customer(0, 5, 100, 10s);    // lost
    customer(1, 0, 100, 1s);     // fine
    customer(2, 1, 100, 20s);    // lost too
    mug(3, 0, 5s);               // off the far end too
    mug(1, 3, 100ms);            // fine
    aggiorna(T0);
    EXPECT_EQ(hero.lives, 2);
    EXPECT_EQ(pauses, std::vector<int>{2000});
    EXPECT_EQ(livesAtPause, 2);
    EXPECT_EQ(activeAtPause, 0);
    EXPECT_EQ(posAtPause, 0);
    EXPECT_EQ(activeCustomers() + activeMugs(), 0);
    EXPECT_EQ(hero.nick, "____________");
    EXPECT_EQ(level, 1);
}

TEST_F(UpdateTest, MugOffTheEndCostsALifeWhenOnlyMugsAreOut) {
    playLevel(2);
    mug(0, 0, 2s);  // orientation 1: 140 + 800 is far past 780
    mug(3, 1, 2s);  // orientation 0: 650 - 800 is far past 0
    aggiorna(T0);
    // Two mugs on different counters run off in the same step and still cost one life between
    // them.
    EXPECT_EQ(hero.lives, 2);
    EXPECT_EQ(pauses.size(), 1u);
}

TEST_F(UpdateTest, LastLifeFinishesItsStepThenNothingMoves) {
    playLevel(1, 1);
    hero.points = 200;  // target met: the end of the step still runs
    customer(0, 0, 100, 10s);
    aggiorna(T0);
    EXPECT_EQ(hero.lives, 0);
    EXPECT_TRUE(chiusura);
    EXPECT_TRUE(nuovoLivello);

    // Cleared by hand, so that a step which did run could be noticed.
    nuovoLivello = false;
    chiusura = false;
    nClienti = 1;
    clients& c = customer(1, 0, 100, 1s);
    // 42 does not fit the customer's age: any movement would replace it, and at 61 s he would be
    // far off the counter.
    c.posx = 42;
    aggiorna(T0 + 60s);
    EXPECT_EQ(c.posx, 42);
    EXPECT_EQ(activeCustomers(), 1);
    EXPECT_FALSE(nuovoLivello);
    EXPECT_EQ(pauses.size(), 1u);
}

// ---- hits -------------------------------------------------------------------

struct HitCase {
    int level;
    int offset;  // mug x minus customer x
    bool hit;
};

// Positions are written by hand and the collision is called alone, because a movement call would
// work them out again from the ages. With the customer at 300, mugs from 285 to 315 hit. Level 1
// has orientation 0 on this counter and level 4 orientation 1, so the reach is shown to be the
// same both ways.
TEST_F(UpdateTest, MugMeetsCustomerWithinFifteenPixelsEitherSide) {
    const HitCase cases[] = {
        {1, -16, false}, {1, -15, true}, {1, 0, true}, {1, 15, true}, {1, 16, false},
        {4, -16, false}, {4, -15, true}, {4, 15, true}, {4, 16, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " offset " + std::to_string(c.offset));
        resetGame();
        playLevel(c.level);
        clients& cu = customer(0, 0, 100, 1s);
        cu.posx = 300;
        drink& b = mug(0, 0, 1s);
        b.posx = 300 + c.offset;
        CollisioneClienteBoccale();
        EXPECT_EQ(hero.points, c.hit ? 10 : 0);
        EXPECT_EQ(cu.attivo, c.hit ? 0 : 1);
        EXPECT_EQ(b.attivo, c.hit ? 0 : 1);
        // A spent mug goes back to the bartender's end of its counter.
        EXPECT_EQ(b.posx, c.hit ? (c.level == 1 ? 560 : 377) : 300 + c.offset);
    }
}

// A customer who arrives long after the frame's time stamp sits at an int
// limit; the reach around him must not overflow (the sanitized build traps it).
TEST_F(UpdateTest, ReachAroundPositionsAtTheIntLimits) {
    struct Case {
        int customerX, mugX;
        bool hit;
    };
    // In plain int, INT_MAX + 15 and 300 - INT_MIN both overflow, so these pairs need wider
    // arithmetic or an order of comparison that avoids the sum. The exact 15 and 16 pixel edges
    // must hold even here.
    const Case cases[] = {
        {INT_MAX, INT_MAX - 15, true}, {INT_MAX, INT_MAX - 16, false}, {INT_MAX, 300, false},
        {INT_MIN, INT_MIN + 15, true}, {INT_MIN, INT_MIN + 16, false}, {INT_MIN, 300, false},
        {300, INT_MAX, false},         {300, INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("customer at " + std::to_string(c.customerX) + ", mug at " + std::to_string(c.mugX));
        resetGame();
        playLevel(1);
        // The position is overwritten after the helper has placed him, so the age of 1 s plays no
        // part.
        customer(0, 0, 100, 1s).posx = c.customerX;
        mug(0, 0, 1s).posx = c.mugX;
        CollisioneClienteBoccale();
        EXPECT_EQ(tavoli[0].clienti[0].attivo, c.hit ? 0 : 1);
        EXPECT_EQ(hero.points, c.hit ? 10 : 0);
    }
}

// Slot order decides, not distance: slot 2 is 14 pixels away and drinks, while slot 6 stands
// exactly at the mug and goes without.
TEST_F(UpdateTest, LowerSlotDrinksWhenTwoCustomersAreInReach) {
    playLevel(1);
    customer(1, 6, 100, 1s).posx = 300;  // nearer, but a higher slot
    customer(1, 2, 100, 1s).posx = 314;
    // The spent mug returns to 590, only 10 pixels from this customer. If it were still compared
    // with later slots after its hit, one mug would serve two people.
    customer(1, 8, 100, 1s).posx = 580;  // near where the spent mug goes back
    customer(0, 0, 100, 1s).posx = 300;  // another counter: out of play
    mug(1, 0, 1s).posx = 300;
    CollisioneClienteBoccale();
    EXPECT_EQ(tavoli[1].clienti[2].attivo, 0);
    EXPECT_EQ(tavoli[1].clienti[6].attivo, 1);
    EXPECT_EQ(tavoli[1].clienti[8].attivo, 1);
    EXPECT_EQ(tavoli[0].clienti[0].attivo, 1);
    EXPECT_EQ(hero.points, 10);
}

// Each mug takes one beer off the count, 3 to 1 after the first two, and the 10 points come only
// when the count runs out and the customer leaves.
TEST_F(UpdateTest, ThirstyCustomerDrinksOneBeerPerMugAndScoresOnTheLast) {
    playLevel(3);
    clients& c = customer(2, 0, 100, 1s, 3);
    c.posx = 500;
    // 5 pixels short of the customer and, for the next mug, 10 beyond him: both are in reach in
    // the same call.
    mug(2, 0, 1s).posx = 495;
    mug(2, 1, 1s).posx = 510;
    CollisioneClienteBoccale();
    EXPECT_EQ(c.attivo, 1);
    EXPECT_EQ(c.birreRichieste, 1);
    EXPECT_EQ(hero.points, 0);
    EXPECT_EQ(activeMugs(), 0);
    EXPECT_EQ(tavoli[2].boccali[1].posx, 140);

    mug(2, 3, 1s).posx = 500;
    CollisioneClienteBoccale();
    EXPECT_EQ(c.attivo, 0);
    EXPECT_EQ(hero.points, 10);
}

// A served mug slides and meets a walking customer through whole steps.
TEST_F(UpdateTest, ServedMugReachesWalkingCustomer) {
    playLevel(1);
    noArrivals();
    customer(0, 0, 100, 2s);  // at 200 by T0
    fakeNow = T0 - 900ms;     // served so it is at 560 - 360 = 200 by T0
    AttivazioneBoccale();
    // The mug is 400 ms old here, at 560 - 160 = 400, and the customer 1.5 s old, at 150, so they
    // are still far apart.
    aggiorna(T0 - 500ms);
    EXPECT_EQ(hero.points, 0);
    EXPECT_EQ(tavoli[0].boccali[0].posx, 400);
    aggiorna(T0);
    EXPECT_EQ(hero.points, 10);
    EXPECT_EQ(activeCustomers() + activeMugs(), 0);
}

// ---- serving ----------------------------------------------------------------

TEST_F(UpdateTest, ServingTakesTheLowestFreeSlotOfTheBartendersCounter) {
    playLevel(2);
    hero.pos = 1;
    fakeNow = T0 + 5ms;
    // -7 is a marker: if serving or the refused fifth call touched this slot, the value would
    // change.
    tavoli[1].boccali[4].posx = -7;  // the fifth slot never plays
    for (int k = 0; k < 4; ++k) AttivazioneBoccale();
    for (int j = 0; j < 4; ++j) {
        const drink& b = tavoli[1].boccali[j];
        EXPECT_EQ(b.attivo, 1);
        EXPECT_EQ(b.v, 400.0f);
        EXPECT_EQ(b.tNascita, fakeNow);
        // Counter 1 of level 2 has orientation 1 and l 690, so its mugs start at 800 - 690 = 110.
        EXPECT_EQ(b.posx, 110);  // drawn at the start until the next step
    }
    AttivazioneBoccale();  // four in flight: nothing more
    EXPECT_EQ(activeMugs(), 4);
    EXPECT_EQ(tavoli[1].boccali[4].attivo, 0);
    EXPECT_EQ(tavoli[1].boccali[4].posx, -7);

    // A gap in the middle: slots 0, 1 and 3 are still in flight, so the next mug has to reuse slot
    // 2 and take a fresh birth time.
    tavoli[1].boccali[2].attivo = 0;
    fakeNow = T0 + 9ms;
    AttivazioneBoccale();
    EXPECT_EQ(tavoli[1].boccali[2].tNascita, T0 + 9ms);
}

// ---- arrivals ---------------------------------------------------------------

TEST_F(UpdateTest, CustomerArrivesOnADrawOfZeroOrOne) {
    playLevel(1);
    nClienti = 3;
    Draws d(7);
    int expected[NUM_TABLES] = {};
    // Eight steps bring at most eight customers to a counter with ten slots, so no counter fills
    // up and the draw pattern below stays valid.
    for (int step = 0; step < 8; ++step) {
        AttivazioneClienti();
        for (int i = 0; i < NUM_TABLES; ++i) {
            // A miss uses one draw and an arrival three, so skipping the wrong number would put
            // all later predictions out of step.
            if (d.next() % 3 > 1) continue;
            ++expected[i];
            d.next();  // speed
            d.next();  // beers
        }
    }
    for (int i = 0; i < NUM_TABLES; ++i) {
        SCOPED_TRACE(i);
        int k = 0;
        for (const clients& c : tavoli[i].clienti) k += c.attivo;
        EXPECT_EQ(k, expected[i]);
        // Slots fill from the lowest index.
        for (int j = 0; j < NUM_CLIENTS; ++j) EXPECT_EQ(tavoli[i].clienti[j].attivo, j < k ? 1 : 0);
    }
    // Of the 32 chances at least one must succeed and one must fail, or the rule would be tested
    // on one side only.
    EXPECT_GT(expected[0] + expected[1] + expected[2] + expected[3], 0);
    EXPECT_LT(expected[0] + expected[1] + expected[2] + expected[3], 32);
}

TEST_F(UpdateTest, FullCounterGetsNoEleventhButStillDraws) {
    playLevel(1);
    nClienti = 1;
    for (int j = 0; j < NUM_CLIENTS; ++j) customer(0, j, 100, 1s, 2);
    Draws d(11);
    AttivazioneClienti();
    // No slot is free, so speed and beers are not drawn. If the game drew them anyway, the speeds
    // expected on counters 1 to 3 would come from the wrong places in the sequence.
    d.next();  // counter 0: the chance only
    for (int i = 1; i < NUM_TABLES; ++i) {
        d.next();
        int speed = d.next() % 150 + 50;
        d.next();
        EXPECT_EQ(tavoli[i].clienti[0].v, static_cast<float>(speed));
    }
    // New customers on level 1 ask for one beer, so a 2 that is still there shows that nobody was
    // overwritten.
    for (const clients& c : tavoli[0].clienti) EXPECT_EQ(c.birreRichieste, 2);
    // The ten already on counter 0 and one new customer on each of the other three.
    EXPECT_EQ(activeCustomers(), 13);
}

TEST_F(UpdateTest, NoArrivalsOnceTheLevelIsClosing) {
    playLevel(1);
    nClienti = 1;
    chiusura = true;
    hero.points = 200;
    // At 10 pixels a second he is still on the counter at T0, so the count of 1 is him alone.
    customer(2, 0, 10, 1s);
    aggiorna(T0);
    EXPECT_EQ(activeCustomers(), 1);
}

// Beers asked for by the draw r = 0..9, level by level.
const int BEERS[7][10] = {
    /* 1 */ {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 2 */ {1, 1, 1, 2, 2, 1, 1, 1, 1, 1},
    /* 3 */ {1, 1, 3, 2, 2, 1, 1, 1, 1, 1},
    /* 4 */ {1, 1, 3, 2, 2, 1, 1, 1, 1, 1},
    /* 5 */ {1, 1, 3, 2, 2, 1, 1, 1, 1, 1},
    /* 6 */ {1, 4, 3, 2, 2, 1, 1, 1, 1, 1},
    /* 7 */ {1, 4, 3, 2, 2, 1, 1, 1, 1, 1},
};

TEST_F(UpdateTest, BeersAndSpeedOfArrivingCustomersFollowTheLevel) {
    for (int lvl = 1; lvl <= 7; ++lvl) {
        SCOPED_TRACE("level " + std::to_string(lvl));
        resetGame();
        level = lvl;
        init();
        nClienti = 1;
        // Set after the reset and different on each level, so a speed that ignored difficolta
        // would not match.
        difficolta = 1.0f + 0.1f * static_cast<float>(lvl);
        Draws d(100 + lvl);
        std::set<int> seen;
        for (int round = 0; round < 5; ++round) {
            // Each round fills all ten slots of every counter. Without emptying them, a full
            // counter would use only its chance draw and d would lose its place.
            init();
            for (int k = 0; k < NUM_CLIENTS; ++k) {
                AttivazioneClienti();
                for (int i = 0; i < NUM_TABLES; ++i) {
                    // The chance draw: its value does not matter with a divisor of 1, but it has
                    // to be used up.
                    d.next();
                    // Base speeds run from 50 to 199. On level 2, where difficolta is 1.2 here, a
                    // remainder of 149 gives 199 * 1.2, about 238.8.
                    float v = static_cast<float>(d.next() % 150 + 50) * difficolta;
                    int r = d.next() % 10;
                    seen.insert(r);
                    const clients& c = tavoli[i].clienti[k];
                    // Stops the test here, as an empty slot would hold old values and the checks
                    // below would mislead.
                    ASSERT_EQ(c.attivo, 1);
                    EXPECT_EQ(c.v, v);
                    EXPECT_EQ(c.birreRichieste, BEERS[lvl - 1][r]) << "r = " << r;
                }
            }
        }
        // 200 arrivals per level are enough to meet all ten remainders with these seeds; otherwise
        // part of the BEERS row would go unchecked.
        EXPECT_EQ(seen.size(), 10u);  // every draw of the rule was met
    }
}

TEST_F(UpdateTest, ArrivalsWithABrokenDivisorBringNobody) {
    playLevel(1);
    // A remainder by 0 is undefined in C++, and by -100 a draw still gives 0 to 99, which could
    // bring someone. Both must be turned away before the division.
    for (int bad : {0, -100}) {
        nClienti = bad;
        AttivazioneClienti();
        EXPECT_EQ(activeCustomers(), 0);
    }
}

}  // namespace
}  // namespace gametest
