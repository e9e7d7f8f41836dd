// The shell's recording as a game meets it, without a window: frames told
// to the recorder as the frame loop tells them, the rules' time and draws
// through its seams. The game over keeps replays/last.rpl, which plays back
// to its end; the table's save keeps the record's replay under its row and
// takes away the replays of rows the table no longer has; a folder that
// refuses the file is said in the log and the previous replay stays whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/recording.h"
#include "app/verify.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "replay/player.h"
#include "tests/support/scratch.h"

namespace {

std::int64_t clockNs = 0;
TimePoint fakeNow() { return TimePoint(std::chrono::nanoseconds(clockNs += 9'000)); }
void noWait(int) {}

class Recording : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        resetAll();
        newGame();
        whyNoPlayerFolder.clear();
        clockNs = std::int64_t{7200} * 1'000'000'000;
        adesso = fakeNow;
        pausa = noWait;
        std::srand(5);
        startRecording();
        pauseRecording(false);
        log = std::cout.rdbuf(logged.rdbuf());
    }
    void TearDown() override {
        std::cout.rdbuf(log);
        InScratchFolder::TearDown();
    }

    // A game nobody serves in, from the countdown to its game over, as the
    // frame loop tells the recorder of it; a move now and then.
    void playToGameOver() {
        serve();  // the countdown begins
        TimePoint previous = adesso();
        for (int f = 0; f < 100000 && hero.lives > 0; ++f) {
            ++cont;
            const TimePoint now = TimePoint(std::chrono::nanoseconds(clockNs += 16'666'666));
            milliseconds = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count());
            recordFrameStart(previous, now);
            previous = now;
            if (start == 0) aggiorna(now);
            else if (start != 4) --start;
            if (f % 97 == 0 && inPlay()) {
                recordAction(Action::counterDown, 0, 0);
                SpostaBarista(+1);
            }
            if (cont % 50 == 0) milliseconds2 = milliseconds;
            recordFrameDone(false);
        }
        ASSERT_EQ(hero.lives, 0);
    }

    std::stringstream logged;
    std::streambuf* log = nullptr;
};

replay::Player::Result played(const std::string& path, std::string* name = nullptr) {
    std::string bytes, error;
    EXPECT_TRUE(readReplayFile(path, &bytes, &error)) << error;
    replay::Player p;
    if (!p.open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), gameVersion(), rulesDigest(), &error)) {
        ADD_FAILURE() << error;
        return replay::Player::Result::failed;
    }
    if (name) *name = p.header().name;
    p.start();
    replay::Player::Result r;
    while ((r = p.playFrame()) == replay::Player::Result::frame) {}
    p.stop();
    EXPECT_EQ(r, replay::Player::Result::end) << p.error();
    return r;
}

TEST_F(Recording, TheGameOverKeepsTheLastGameAndTheSaveTheRecords) {
    std::filesystem::create_directory(REPLAY_FOLDER);
    std::ofstream(rowReplayPath(990, "Gone")) << "a row the table lost";
    std::ofstream(rowReplayPath(500, "Ann")) << "a row the table keeps";
    playToGameOver();
    ASSERT_TRUE(std::filesystem::exists(LAST_REPLAY));
    std::string name = "?";
    EXPECT_EQ(played(LAST_REPLAY, &name), replay::Player::Result::end);
    EXPECT_EQ(name, "");

    // The table as the save left it: Ann above, the player's row below.
    record = true;
    m = 1;
    punteggi2[0] = 500, n2[0] = "Ann         ";
    punteggi2[1] = hero.points, n2[1] = "Bob         ";
    for (int i = 2; i < TOP_ROWS; ++i) punteggi2[i] = 0, n2[i] = " ";
    recordTableSaved();
    const std::string mine = rowReplayPath(hero.points, "Bob");
    EXPECT_EQ(mine, "replays/" + std::string(5 - std::to_string(hero.points).size(), '0') + std::to_string(hero.points) + "-Bob.rpl");
    EXPECT_EQ(played(mine, &name), replay::Player::Result::end);
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(played(LAST_REPLAY, &name), replay::Player::Result::end);
    EXPECT_EQ(name, "Bob");
    EXPECT_TRUE(std::filesystem::exists(rowReplayPath(500, "Ann")));
    EXPECT_FALSE(std::filesystem::exists(rowReplayPath(990, "Gone")));
    EXPECT_EQ(logged.str().find("replay"), std::string::npos) << logged.str();
    // Nothing left behind but the replays.
    for (const auto& e : std::filesystem::directory_iterator(REPLAY_FOLDER))
        EXPECT_EQ(e.path().extension(), ".rpl") << e.path();
}

TEST_F(Recording, AGameWithoutAPlayerFolderWritesNothing) {
    whyNoPlayerFolder = "HOME is not set";
    playToGameOver();
    EXPECT_FALSE(std::filesystem::exists(REPLAY_FOLDER));
}

TEST_F(Recording, ARefusedReplayIsSaidAndTheOldOneStays) {
    // A folder by the replay's name: the file cannot be put in its place.
    std::filesystem::create_directories(std::string(LAST_REPLAY) + "/taken");
    playToGameOver();
    EXPECT_NE(logged.str().find("replay not saved"), std::string::npos) << logged.str();
    EXPECT_TRUE(std::filesystem::is_directory(LAST_REPLAY));
}

TEST_F(Recording, AWatchedGameRecordsNothing) {
    pauseRecording(true);
    playToGameOver();
    pauseRecording(false);
    EXPECT_FALSE(std::filesystem::exists(LAST_REPLAY));
}

}  // namespace
