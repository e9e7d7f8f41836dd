// What the rules report through onPlayEvent: every event once, in the step it
// happens, and the losses before the pause so their sound plays during it.
#include <climits>
#include <functional>
#include <vector>

#include "tests/game/fixture.h"

namespace gametest {
namespace {

using E = PlayEvent;
using Events = std::vector<PlayEvent>;

Events heard;
std::vector<std::size_t> heardAtPause;  // how many events had been told at each pause
void hear(PlayEvent e) { heard.push_back(e); }
void pauseAndNote(int ms) {
    heardAtPause.push_back(heard.size());
    recordPause(ms);
}

// Level 1: counters 0 and 1 face right with l 560 and 590. A customer two
// seconds in at 100 px/s stands at 200; a mug meets him there after 0.9 s on
// counter 0 and 0.975 s on counter 1.
void hitOn(int counter, int slot, int beers) {
    customer(counter, slot, 100, 2s, beers);
    mug(counter, slot, counter == 0 ? 900ms : 975ms);
}
void pastTheTap(int counter) { customer(counter, 5, 1000, 1s); }  // at 1000, past every end

struct EventCase {
    const char* what;
    int lives;
    std::function<void()> arrange;
    Events firstStep;
};

const EventCase CASES[] = {
    {"nothing happens", 3, [] { customer(0, 0, 100, 1s); }, {}},
    {"a thirsty customer catches a mug", 3, [] { hitOn(0, 0, 2); }, {E::caught}},
    {"his last beer: he catches it and goes", 3, [] { hitOn(0, 0, 1); }, {E::caught, E::left}},
    {"two hits in one step", 3, [] { hitOn(0, 0, 1); hitOn(1, 3, 3); },
     {E::caught, E::left, E::caught}},
    {"a mug slides off the far end", 3, [] { mug(0, 1, 1403ms); }, {E::smashed}},
    {"a customer reaches the tap", 3, [] { pastTheTap(2); }, {E::reachedTap}},
    // The loss clears the counters before the mugs meet anyone: no hit is told.
    {"a hit and a loss in one step", 3, [] { hitOn(0, 0, 1); pastTheTap(2); }, {E::reachedTap}},
    {"a mug off the end with the last life", 1, [] { mug(0, 1, 1403ms); }, {E::smashed, E::gameOver}},
    {"a customer at the tap with the last life", 1, [] { pastTheTap(3); }, {E::reachedTap, E::gameOver}},
    {"level complete on the last hit", 3,
     [] { hero.points = puntiLivello - 10; hitOn(0, 0, 1); },
     {E::caught, E::left, E::levelComplete}},
    {"target reached by a hit while others still drink", 3,
     [] { hero.points = puntiLivello - 10; hitOn(0, 0, 1); customer(1, 7, 10, 1s); },
     {E::caught, E::left}},
};

class PlayEventTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        onPlayEvent = hear;
        pausa = pauseAndNote;
    }
    void TearDown() override {
        onPlayEvent = [](PlayEvent) {};
        GameTest::TearDown();
    }
    void fresh(int lvl, int lives) {
        resetGame();
        onPlayEvent = hear;
        pausa = pauseAndNote;
        heard.clear();
        heardAtPause.clear();
        playLevel(lvl, lives);
        nClienti = INT_MAX;  // nobody new arrives
    }
};

TEST_F(PlayEventTest, EachEventIsToldOnceInTheStepItHappens) {
    for (const EventCase& c : CASES) {
        SCOPED_TRACE(c.what);
        fresh(1, c.lives);
        c.arrange();
        aggiorna(T0);
        EXPECT_EQ(heard, c.firstStep);
        heard.clear();
        aggiorna(T0 + 1ms);
        aggiorna(T0 + 2ms);
        EXPECT_EQ(heard, Events{}) << "told again in a later step";
    }
}

TEST_F(PlayEventTest, ALostLifeIsToldBeforeThePause) {
    for (int lives : {3, 1}) {
        fresh(1, lives);
        pastTheTap(0);
        aggiorna(T0);
        ASSERT_EQ(pauses, std::vector<int>{2000});
        EXPECT_EQ(heardAtPause, std::vector<std::size_t>{heard.size()}) << "lives " << lives;
    }
}

TEST_F(PlayEventTest, ServingIsToldOnlyWhenAMugLeaves) {
    fresh(1, 3);
    for (int j = 0; j < nBoccali; ++j) AttivazioneBoccale();
    EXPECT_EQ(heard, Events(static_cast<std::size_t>(nBoccali), E::served));
    heard.clear();
    AttivazioneBoccale();  // every mug of the counter is already out
    EXPECT_EQ(heard, Events{});

    fresh(1, 0);  // the game is over: a space takes a mug that never moves
    AttivazioneBoccale();
    EXPECT_EQ(activeMugs(), 1);
    EXPECT_EQ(heard, Events{});
}

TEST_F(PlayEventTest, LevelCompleteIsToldAgainOnlyForTheNextLevel) {
    fresh(1, 3);
    hero.points = puntiLivello;
    aggiorna(T0);
    EXPECT_EQ(heard, Events{E::levelComplete});
    AvanzaLivello();
    nClienti = INT_MAX;
    heard.clear();
    aggiorna(T0 + 1ms);
    EXPECT_EQ(heard, Events{});
    hero.points = puntiLivello;
    aggiorna(T0 + 2ms);
    EXPECT_EQ(heard, Events{E::levelComplete});
}

}  // namespace
}  // namespace gametest
