// The loop that waits for input while nothing changes: when it may wait and
// until when, and that the frame after a wait shows what a 60 Hz loop would
// show then (the frame counter gone on by the frames slept through, a 60 Hz
// frame's time measured, so the frame-time figure reads as ever).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/shell.h"
#include "game/game.h"
#include "render/render.h"
#include "tests/app/game_window.h"
#include "tests/game/fixture.h"

namespace {

using gametest::T0;
using namespace std::chrono_literals;

// Waiting until input, with nothing due by itself.
constexpr std::chrono::nanoseconds FOREVER = std::chrono::nanoseconds::max();

class IdleLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch.enter("idle-loop");
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr);
    }
    static void TearDownTestSuite() { scratch.leave(); }
    void SetUp() override {
        saved = std::cout.rdbuf(log.rdbuf());
        gametest::resetGame();
        comfort = Comfort{};
        notice = Notice{};
        milliseconds2 = IDLE_FRAME_MS;
    }
    void TearDown() override { std::cout.rdbuf(saved); }

    static inline apptest::Scratch scratch;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

TEST_F(IdleLoop, WaitsOnlyWhileNothingChangesWithoutThePlayer) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::optional<std::chrono::nanoseconds> waits;  // how long after T0 (FOREVER: until input), or none
    } cases[] = {
        {"the start screen", [] { start = 4; }, FOREVER},
        {"a game in play", [] { gametest::playLevel(1); }, std::nullopt},
        {"the countdown", [] { gametest::playLevel(1); start = 2; }, std::nullopt},
        {"a passed level, its customers gone", [] { gametest::playLevel(1); nuovoLivello = true; }, std::nullopt},
        {"a paused game", [] { gametest::playLevel(1); comfort.view.paused = true; }, FOREVER},
        {"the leaderboard", [] { hero.lives = 0; }, FOREVER},
        {"the leaderboard with a save asked for", [] { hero.lives = 0; scritturaClassificaAggiornata = true; }, std::nullopt},
        {"the sound notice showing", [] { start = 4; notice = Notice{L"Sound off", T0 + 300ms}; }, 300ms},
        {"a notice gone already", [] { start = 4; notice = Notice{L"Sound off", T0 - 1ms}; }, FOREVER},
        // 150 is the next frame to read the frame time: 30 frames on.
        {"the figure showing another time than a 60 Hz frame's", [] { start = 4; cont = 120; milliseconds2 = 17; }, 30 * FRAME},
        {"the figure at a 60 Hz frame's time", [] { start = 4; cont = 120; }, FOREVER},
        {"the game ending", [] { start = 4; isRunning = false; }, std::nullopt},
    };
    // A frame that changed something: the next may change too.
    start = 4;
    EXPECT_FALSE(idleUntil(T0, true).has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gametest::resetGame();
        comfort = Comfort{};
        notice = Notice{};
        milliseconds2 = IDLE_FRAME_MS;
        c.set();
        const std::optional<TimePoint> until = idleUntil(T0, false);
        ASSERT_EQ(until.has_value(), c.waits.has_value());
        if (until && *c.waits == FOREVER) {
            EXPECT_EQ(*until, TimePoint::max());
        } else if (until) {
            EXPECT_EQ(*until - T0, *c.waits);
        }
    }
    isRunning = true;
}

// The frames a wait stood for, and the frame time measured after it, with a
// real iteration of the loop on the start screen.
TEST_F(IdleLoop, TheFrameAfterAWaitIsTheOneA60HzLoopWouldDrawThen) {
    struct Case {
        const char* what;
        std::chrono::nanoseconds waited;
        int framesOn;  // the frame the next iteration stands for, after the one before the wait
    } cases[] = {
        {"woken at once", 2ms, 1},
        {"woken within the frame", FRAME * 6 / 10, 1},
        {"a hundred frames on", 100 * FRAME + 1ms, 100},
        {"a second", 1s, 60},
    };
    MSG msg{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gametest::resetGame();
        start = 4;
        frameIteration(&msg);  // the frame before the wait, begun at T0
        const int before = cont;
        gametest::fakeNow = T0 + c.waited;
        resumeAfterIdle(T0, gametest::fakeNow);
        frameIteration(&msg);
        EXPECT_EQ(cont, before + c.framesOn);
        EXPECT_EQ(milliseconds, IDLE_FRAME_MS);
    }
}

// The frame that reads the frame time after a wait reads a 60 Hz frame's.
TEST_F(IdleLoop, TheFigureReadsA60HzFrameAfterAWait) {
    MSG msg{};
    start = 4;
    cont = 119;
    milliseconds2 = 40;  // a slow frame read before the wait
    frameIteration(&msg);  // frame 120
    const std::optional<TimePoint> until = idleUntil(T0, false);
    ASSERT_TRUE(until.has_value());
    ASSERT_EQ(*until - T0, 30 * FRAME);
    gametest::fakeNow = *until + 1ms;
    resumeAfterIdle(T0, gametest::fakeNow);
    frameIteration(&msg);
    EXPECT_EQ(cont, 150);
    EXPECT_EQ(milliseconds2, IDLE_FRAME_MS);
    const std::optional<TimePoint> next = idleUntil(gametest::fakeNow, false);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, TimePoint::max()) << "nothing more to change by itself";
}

}  // namespace
