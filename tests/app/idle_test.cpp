// An idle frame is skipped when its contents equal the last composed one's:
// that is safe only if equal contents always draw the same picture. Games
// played with random keys, on the real pictures, check it frame by frame:
// whenever the contents did not change, composing again gives the very same
// pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "app/shell.h"
#include "game/game.h"
#include "render/render.h"
#include "source_dir.h"
#include "tests/app/game_window.h"
#include "tests/app/phases.h"
#include "tests/game/fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class FrameContents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch.enter("idle");  // the table is saved here
        fs::create_directory_symlink(fs::path(MUGSLEY_SOURCE_DIR) / "media", "media");
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr);
    }
    static void TearDownTestSuite() { scratch.leave(); }
    void SetUp() override { saved = std::cout.rdbuf(log.rdbuf()); }
    void TearDown() override { std::cout.rdbuf(saved); }

    static inline apptest::Scratch scratch;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

TEST_F(FrameContents, FramesOfEqualContentsAreTheSamePicture) {
    const WPARAM keys[] = {VK_SPACE, VK_SPACE, VK_SPACE, VK_UP, VK_DOWN, VK_ESCAPE, 'M',
                           'B',      'O',      VK_BACK,  VK_RETURN, 'P'};
    // Into each phase now and then, the rare ones included.
    void (*const phases[])() = {apptest::waiting, apptest::playing, apptest::levelPassed, apptest::naming,
                                apptest::notInTable, apptest::saved};
    std::mt19937 rng(2022);
    apptest::waiting();
    std::srand(5);
    nClienti = 40;  // busy counters, lost lives soon
    FrameContent last;
    bool composedOnce = false;
    int checked = 0;
    for (int step = 0; step < 1600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step % 250 == 249) {
            phases[rng() % std::size(phases)]();
            nClienti = 40;
        }
        gametest::fakeNow += std::chrono::milliseconds(12 + rng() % 10);
        if (rng() % 6 == 0) WindowProcessMessages(window, WM_KEYDOWN, keys[rng() % std::size(keys)], 0);
        // The frame loop's steps, the countdown without its wait.
        ++cont;
        milliseconds = 15 + static_cast<int>(rng() % 4);
        if (comfort.view.paused) {
        } else if (start == 0) {
            aggiorna(gametest::fakeNow);
        } else if (start != 4) {
            --start;
        }
        frameStep();
        const FrameContent now = frameContent(comfort.view);
        if (composedOnce && now == last) {
            const std::vector<std::uint32_t> before(backbufferBits, backbufferBits + WIDTH * HEIGHT);
            render(comfort.view);
            ASSERT_TRUE(std::equal(before.begin(), before.end(), backbufferBits)) << "equal contents, another picture";
            ++checked;
        } else {
            render(comfort.view);
        }
        last = now;
        composedOnce = true;
    }
    EXPECT_GT(checked, 300) << "few frames were idle: the run proves little";
}

}  // namespace
