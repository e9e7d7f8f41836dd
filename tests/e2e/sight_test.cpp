// The scripted player's eyes on frames drawn by the game's own renderer with
// the real pictures of media/: what it reads must be what the game holds,
// above all no customer where there is none (a mug served at nobody flies off
// and costs a life) and no clear counter where a mug is in flight.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "app/shell.h"
#include "game/game.h"
#include "render/render.h"
#include "tests/app/game_window.h"
#include "tests/e2e/sight.h"
#include "tests/game/fixture.h"
#include "tests/support/pixels.h"
#include "source_dir.h"

namespace fs = std::filesystem;

namespace {

class Sight : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch.enter("sight");
        fs::copy(fs::path(MUGSLEY_SOURCE_DIR) / "media", "media", fs::copy_options::recursive);
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr);
        std::string why;
        ASSERT_TRUE(sight::learn("media", looks, why)) << why;
    }
    static void TearDownTestSuite() { scratch.leave(); }
    void SetUp() override {
        ASSERT_NE(window, nullptr) << "no window under the dummy video driver";
        ASSERT_TRUE(looks.loaded);
        gametest::resetGame();
        saved = std::cout.rdbuf(log.rdbuf());
        newGame();
        start = 0;
    }
    void TearDown() override { std::cout.rdbuf(saved); }

    static void setLevel(int l) {
        level = l;
        init();
    }
    static void customer(int counter, int slot, int posx, int beers) {
        clients& c = tavoli[counter].clienti[slot];
        c.attivo = 1, c.posx = posx, c.birreRichieste = beers;
    }
    static void mug(int counter, int slot, int posx) {
        drink& d = tavoli[counter].boccali[slot];
        d.attivo = 1, d.posx = posx;
    }
    // The frame the game shows, as the player grabs it.
    static sight::Seen seen() {
        frameStep();
        render();
        Pixels shot = readPixels(backbufferDC);
        sight::Frame f;
        f.w = shot.width, f.h = shot.height;
        f.px = std::move(shot.rgb);
        return sight::look(f, looks, level);
    }

    static inline apptest::Scratch scratch;
    static inline sight::Looks looks;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

// Every bar with nobody on it, the bartender at each counter: no customer and
// no mug may be read into the pictures of the bars, and the bartender is found.
TEST_F(Sight, EmptyBarsShowNobody) {
    for (int l = 1; l <= 7; ++l) {
        setLevel(l);
        for (int pos = 0; pos < 4; ++pos) {
            hero.pos = pos;
            const sight::Seen s = seen();
            EXPECT_EQ(s.overlay, sight::Overlay::Play) << "level " << l;
            EXPECT_EQ(s.hero, pos) << "level " << l;
            EXPECT_EQ(s.lives, 3) << "level " << l;
            for (int c = 0; c < 4; ++c) {
                EXPECT_TRUE(s.customers[c].empty()) << "level " << l << " counter " << c << ": a customer at x "
                                                    << s.customers[c][0].x;
                EXPECT_TRUE(s.mugs[c].empty()) << "level " << l << " counter " << c;
            }
        }
    }
}

// Customers anywhere along each bar's counters, facing either way, with each
// number of beers: found at their x with the beers their badge shows.
TEST_F(Sight, CustomersAndTheirBeersOnEveryBar) {
    for (int l = 1; l <= 6; ++l) {
        const sight::Bar& bar = sight::barOf(l);
        for (int beers = 1; beers <= 4; ++beers) {
            setLevel(l);
            for (int c = 0; c < 4; ++c) {
                // Near the entrance, half-way and one step from the bartender.
                const int from = bar[c].posizione == 0 ? 0 : 800 - 43;
                const int to = bar[c].posizione == 0 ? bar[c].l : 800 - bar[c].l;
                const int xs[3] = {from + (to - from) / 20, (from + to) / 2, to - (to > from ? 2 : -2)};
                for (int i = 0; i < 3; ++i) customer(c, i, xs[i], beers);
            }
            const sight::Seen s = seen();
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(s.customers[c].size(), 3u) << "level " << l << " counter " << c << " beers " << beers;
                for (const sight::Customer& k : s.customers[c]) EXPECT_EQ(k.beers, beers) << "level " << l;
                EXPECT_TRUE(s.mugs[c].empty());
            }
        }
    }
}

// What lies over customers: mugs in flight (alone, two in one place, over a
// customer), a customer walking over another's back.
TEST_F(Sight, MugsInFlightAndCustomersOnTopOfEachOther) {
    setLevel(6);
    customer(0, 0, 600, 3);
    mug(0, 0, 590);            // a mug reaching him, over his body
    mug(1, 0, 400);
    mug(1, 1, 400);            // served in one burst: both in one place
    customer(2, 0, 500, 2);
    customer(2, 1, 520, 4);    // walks over the first one's badge
    mug(3, 0, 229);            // just served, at the bartender's end
    mug(3, 1, 760);            // nearly off the far end
    const sight::Seen s = seen();
    ASSERT_EQ(s.customers[0].size(), 1u);
    EXPECT_EQ(s.customers[0][0].x, 600);
    EXPECT_EQ(s.customers[0][0].beers, 3);
    EXPECT_EQ(s.mugs[0], std::vector<int>{590});
    EXPECT_FALSE(s.mugs[1].empty());
    EXPECT_TRUE(s.customers[1].empty());
    ASSERT_FALSE(s.customers[2].empty());
    EXPECT_EQ(s.customers[2].back().beers, 4) << "the customer on top is read";
    EXPECT_EQ(s.mugs[3], (std::vector<int>{229, 760}));
}

TEST_F(Sight, FullScreenPicturesAndLives) {
    customer(1, 0, 300, 2);
    struct Case {
        int start, lives;
        bool passed;
        sight::Overlay want;
    };
    const Case cases[] = {
        {4, 3, false, sight::Overlay::Start},       {3, 3, false, sight::Overlay::Countdown},
        {1, 3, false, sight::Overlay::Countdown},   {0, 2, true, sight::Overlay::LevelPassed},
        {0, 1, false, sight::Overlay::Play},        {0, 0, false, sight::Overlay::Leaderboard},
    };
    for (const Case& k : cases) {
        start = k.start, hero.lives = k.lives, nuovoLivello = k.passed;
        const sight::Seen s = seen();
        EXPECT_EQ(s.overlay, k.want) << "start " << k.start << " lives " << k.lives;
        if (k.want != sight::Overlay::Leaderboard) {
            EXPECT_EQ(s.lives, k.lives);
        }
    }
}

// The serving decision, on readings made up by hand: a mug served at nobody
// flies off and costs a life, so a burst never holds more mugs than the
// beers wanted on its counter, and no counter with a mug in flight is served.
// Urgent is the customer who reaches the bartender first at his own speed.
TEST(NextServe, ServesTheMostUrgentCounterWithNoMoreMugsThanBeers) {
    const sight::Bar& one = sight::barOf(1);   // all counters from the left, l 560..650
    const sight::Bar& six = sight::barOf(6);   // all from the right
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        const sight::Bar* bar;
        std::array<std::vector<sight::Customer>, 4> customers;
        std::array<std::vector<int>, 4> mugs;
        int here;
        int counter;
        V keys;
    };
    const Case cases[] = {
        {"nobody", &one, {}, {}, 2, -1, {}},
        {"one customer here", &one, {{{}, {}, {{300, 2}}, {}}}, {}, 2, 2, {"space", "space"}},
        {"beers of a counter add up, capped at four mugs", &one, {{{{100, 3}, {200, 4}}, {}, {}, {}}}, {}, 0, 0,
         V(4, "space")},
        {"the nearest to the bartender first (left-to-right counters)", &one,
         {{{{500, 1}}, {}, {}, {{200, 1}}}}, {}, 3, 0, {"Down", "space"}},
        {"the nearest to the bartender first (right-to-left counters)", &six,
         {{{{700, 1}}, {{400, 2}}, {}, {}}}, {}, 0, 1, {"Down", "space", "space"}},
        {"the shorter way round", &one, {{{}, {}, {}, {{100, 1}}}}, {}, 0, 3, {"Up", "space"}},
        {"a mug in flight keeps its counter waiting", &one, {{{{500, 1}}, {{100, 1}}, {}, {}}}, {{{480}, {}, {}, {}}},
         0, 1, {"Down", "space"}},
        {"only mugs in flight everywhere", &one, {{{{500, 1}}, {}, {}, {}}}, {{{480}, {}, {}, {}}}, 0, -1, {}},
        // 360 px at 60 px/s is six seconds away; 450 px at 199 px/s, two.
        {"a slow customer near waits for a fast one farther", &one,
         {{{{200, 1, 0, 0, 60}}, {{140, 1, 0, 0, 199}}, {}, {}}}, {}, 0, 1, {"Down", "space"}},
        {"a speed not yet known counts as the fastest", &one,
         {{{{200, 1, 0, 0, 60}}, {{140, 1}}, {}, {}}}, {}, 0, 1, {"Down", "space"}},
        {"a speed read below the slowest walk counts as the slowest", &one,
         {{{{460, 1, 0, 0, 5}}, {{100, 1, 0, 0, 199}}, {}, {}}}, {}, 1, 0, {"Up", "space"}},
    };
    for (const Case& k : cases) {
        sight::Seen s;
        s.customers = k.customers;
        s.mugs = k.mugs;
        const sight::Serve serve = sight::nextServe(s, *k.bar, k.here, 199);
        EXPECT_EQ(serve.counter, k.counter) << k.what;
        EXPECT_EQ(serve.keys, k.keys) << k.what;
    }
}

// Following customers from frame to frame, on both ways of walking: a
// customer keeps his first sighting while he walks on, overtaking and
// newcomers start afresh, and a speed comes only after a fifth of a second.
TEST(Follow, CustomersKeepTheirFirstSightingAndGainASpeed) {
    const sight::Bar& one = sight::barOf(1);  // customers walk towards +x
    const sight::Bar& six = sight::barOf(6);  // towards -x
    auto frame = [](std::vector<sight::Customer> on0, double at) {
        sight::Seen s;
        s.customers[0] = std::move(on0);
        s.seenAt = at;
        return s;
    };
    struct Step {
        std::vector<int> xs;  // customers on counter 0
        double at;
        std::vector<int> firstX;
        std::vector<int> speed;  // whole pixels per second
    };
    struct Case {
        const char* what;
        const sight::Bar* bar;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one customer walking right at 100 px/s", &one,
         {{{10}, 0.0, {10}, {0}}, {{12}, 0.02, {10}, {0}}, {{40}, 0.3, {10}, {100}}}},
        {"one customer walking left at 150 px/s", &six,
         {{{700}, 0.0, {700}, {0}}, {{655}, 0.3, {700}, {150}}}},
        {"a step backwards is a newcomer", &one, {{{100}, 0.0, {100}, {0}}, {{90}, 0.3, {90}, {0}}}},
        {"a jump beyond the fastest walk is a newcomer", &one, {{{100}, 0.0, {100}, {0}}, {{200}, 0.3, {200}, {0}}}},
        {"a newcomer at the entrance behind a walking customer", &one,
         {{{100}, 0.0, {100}, {0}}, {{0, 130}, 0.3, {0, 100}, {0, 100}}}},
        {"two walking at their own speeds stay apart", &one,
         {{{100, 300}, 0.0, {100, 300}, {0, 0}},
          {{150, 330}, 0.25, {100, 300}, {200, 120}},
          {{170, 342}, 0.35, {100, 300}, {200, 120}}}},
    };
    for (const Case& k : cases) {
        sight::Seen before;
        for (const Step& step : k.steps) {
            std::vector<sight::Customer> on0;
            for (int x : step.xs) on0.push_back({x, 1});
            sight::Seen now = frame(on0, step.at);
            sight::follow(before, now, *k.bar, step.at, 199);
            ASSERT_EQ(now.customers[0].size(), step.firstX.size()) << k.what;
            for (std::size_t i = 0; i < step.firstX.size(); ++i) {
                EXPECT_EQ(now.customers[0][i].firstX, step.firstX[i]) << k.what << " at " << step.at << " s";
                EXPECT_NEAR(now.customers[0][i].speed, step.speed[i], 1) << k.what << " at " << step.at << " s";
            }
            before = now;
        }
    }
}

}  // namespace
