// A pause moves every start time forward by its length: the game then plays on
// exactly as one never paused, compared step by step at equal play time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/game/fixture.h"

namespace {

using namespace gametest;

// Plays one scripted game with and without pauses and compares the snapshots frame by frame. In
// play, each step moves fakeNow on by STEP, lets bartender serve, runs aggiorna and stores a
// snapshot, then takes the pauses due after that step. Both runs seed rand with 7 and so draw the
// same arrivals, which leaves the pause as the difference between them. The unpaused run has to go
// first, because its arrival and level-passing steps decide where the cases pause.
constexpr nanoseconds STEP = nanoseconds(1'000'000'000LL / 60);

struct Pause {
    int afterStep;
    nanoseconds length;
};

// Everything a step can change.
std::vector<long long> snapshot() {
    std::vector<long long> s{hero.points, hero.lives, level, chiusura, nuovoLivello, static_cast<long long>(pauses.size())};
    for (const table& t : tavoli) {
        // Birth times are left out because a pause moves them. An empty slot counts as position 0,
        // so a stale posx makes no difference.
        for (const clients& c : t.clienti) s.insert(s.end(), {c.attivo, c.attivo ? c.posx : 0, c.birreRichieste});
        for (const drink& b : t.boccali) s.insert(s.end(), {b.attivo, b.attivo ? b.posx : 0});
    }
    return s;
}

// Serves on a counter where someone waits and no mug is out yet.
void bartender() {
    // Counters are tried from 0 up and at most one mug goes out per call, so the script depends on
    // the game's state alone and repeats exactly.
    for (int i = 0; i < NUM_TABLES; ++i) {
        bool waiting = false, mugOut = false;
        for (const clients& c : tavoli[i].clienti) waiting |= c.attivo == 1;
        for (const drink& b : tavoli[i].boccali) mugOut |= b.attivo == 1;
        if (waiting && !mugOut) {
            hero.pos = i;
            AttivazioneBoccale();
            return;
        }
    }
}

struct Session {
    std::vector<std::vector<long long>> frames;  // after every step of play
    std::vector<int> arrivals;                   // steps that brought a customer
    int levelPassedAt = -1;
    int customersAtPause = 0, mugsAtPause = 0;  // the most out at any pause
};

// A level-1 game with frequent arrivals and a low target, played `steps`
// frames with the pauses given; the random draws start from one seed.
Session play(int steps, const std::vector<Pause>& pausesTaken) {
    resetGame();
    playLevel(1);
    // With 60, a counter has 2 chances in 60 of an arrival per step. A target of 30 takes three
    // customers at 10 points each.
    nClienti = 60;
    puntiLivello = 30;
    std::srand(7);
    Session s;
    for (int step = 0; step < steps; ++step) {
        fakeNow += STEP;
        bartender();
        aggiorna(fakeNow);
        s.frames.push_back(snapshot());
        for (const table& t : tavoli)
            for (const clients& c : t.clienti)
                if (c.attivo && c.tNascita == fakeNow) s.arrivals.push_back(step);
        if (nuovoLivello && s.levelPassedAt < 0) s.levelPassedAt = step;
        for (const Pause& p : pausesTaken) {
            if (p.afterStep != step) continue;
            s.customersAtPause = std::max(s.customersAtPause, activeCustomers());
            s.mugsAtPause = std::max(s.mugsAtPause, activeMugs());
            // The clock and the start times move by the same length, so ages stay as they were;
            // moving one without the other would make customers and mugs jump.
            fakeNow += p.length;
            shiftTimes(p.length);
        }
        if (nuovoLivello) break;
    }
    return s;
}

class ShiftTimes : public GameTest {};

TEST_F(ShiftTimes, PausedGamePlaysOnAsOneNeverPaused) {
    const Session unpaused = play(3600, {});
    ASSERT_FALSE(unpaused.arrivals.empty());
    ASSERT_GE(unpaused.levelPassedAt, 10) << "the scripted game must pass its level";
    const int spawn = unpaused.arrivals.front();
    const int levelChange = unpaused.levelPassedAt;

    struct Case {
        const char* name;
        std::vector<Pause> pauses;
        bool crowded;  // customers and mugs out when it pauses
    };
    // bartender runs before aggiorna, so the first mug goes out in step spawn + 1. By spawn + 20
    // it has slid for 19 steps, about 316 ms or 126 pixels, and is still well short of the
    // customer.
    const Case cases[] = {
        {"zero-length pause", {{spawn + 20, nanoseconds(0)}}, true},
        {"straddling a spawn", {{spawn, 3s}}, false},
        {"just before a spawn", {{spawn - 1, 750ms}}, false},
        {"long pause, customers and mugs in flight", {{spawn + 20, std::chrono::hours(5)}}, true},
        {"consecutive pauses in one frame", {{spawn + 20, 1s}, {spawn + 20, 2500ms}}, true},
        {"pauses in separate frames", {{spawn + 10, 400ms}, {spawn + 11, 1s}, {levelChange / 2, 7s}}, true},
        {"straddling the level change", {{levelChange - 3, 10s}}, false},
        {"odd nanoseconds", {{spawn + 20, nanoseconds(1'234'567'891)}}, true},
    };
    // A first arrival in step 0 would place the pause before it at step -1, which play never
    // reaches, and that case would test nothing.
    ASSERT_GE(spawn, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Session paused = play(3600, c.pauses);
        if (c.crowded) {
            EXPECT_GT(paused.customersAtPause, 0);
            EXPECT_GT(paused.mugsAtPause, 0);
        }
        EXPECT_EQ(paused.levelPassedAt, unpaused.levelPassedAt);
        ASSERT_EQ(paused.frames.size(), unpaused.frames.size());
        for (std::size_t i = 0; i < paused.frames.size(); ++i)
            ASSERT_EQ(paused.frames[i], unpaused.frames[i]) << "first difference after step " << i;
    }
}

TEST_F(ShiftTimes, MovesActiveCustomersAndMugsOnlyAndSetsPositionsBack) {
    playLevel(1);
    clients& walking = customer(0, 3, 100.0f, 2s);
    drink& sliding = mug(1, 2, 500ms);
    clients& idle = tavoli[2].clienti[0];
    idle.tNascita = T0 - 9s;
    MovimentoClienti(T0);
    MovimentoBoccali(T0);
    const int walkingAt = walking.posx, slidingAt = sliding.posx;

    shiftTimes(std::chrono::minutes(10));
    EXPECT_EQ(walking.tNascita, T0 - 2s + std::chrono::minutes(10));
    EXPECT_EQ(sliding.tNascita, T0 - 500ms + std::chrono::minutes(10));
    EXPECT_EQ(idle.tNascita, T0 - 9s) << "an empty slot keeps its old time";
    // Without the shift the customer would be 602 s old and 60200 pixels along, far past the end
    // at 560, and a life would go.
    MovimentoClienti(T0 + std::chrono::minutes(10));
    MovimentoBoccali(T0 + std::chrono::minutes(10));
    EXPECT_EQ(walking.posx, walkingAt);
    EXPECT_EQ(sliding.posx, slidingAt);
    EXPECT_EQ(hero.lives, 3);
}

}  // namespace
