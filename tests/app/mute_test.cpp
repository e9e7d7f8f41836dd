// The mute key and the settings file that remembers it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/settings.h"
#include "app/shell.h"
#include "sound/sound.h"
#include "game/game.h"
#include "render/render.h"
#include "tests/app/phases.h"
#include "tests/game/fixture.h"

namespace fs = std::filesystem;

namespace {

std::string textOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every case in a scratch working folder, where the settings file goes.
class InScratch : public ::testing::Test {
protected:
    fs::path home, dir;
    void SetUp() override {
        home = fs::current_path();
        dir = fs::temp_directory_path() / ("mugsley-mute-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(home);
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
};

using SettingsFile = InScratch;

TEST_F(SettingsFile, ReadsWhatWasSavedAndTakesAnythingElseAsSoundOn) {
    struct { const char* what; const char* text; bool mute; bool complaint; } cases[] = {
        {"saved off", "sound=off\n", true, false},
        {"saved on", "sound=on\n", false, false},
        {"written on Windows", "sound=off\r\n", true, false},
        {"no line break, blank lines", "\nsound=off", true, false},
        {"empty", "", false, false},
        {"garbage", "\x01\x02 volume eleven\n", false, true},
        {"a later line not understood", "sound=off\nloud=yes\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("settings.txt", std::ios::binary | std::ios::trunc) << c.text;
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadSettings(settingsPath()).mute, c.mute);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("settings.txt") != std::string::npos, c.complaint) << err;
    }
    fs::remove("settings.txt");
    EXPECT_FALSE(loadSettings(settingsPath()).mute) << "no file: sound on";
    fs::create_directory("settings.txt");
    EXPECT_FALSE(loadSettings(settingsPath()).mute) << "a folder in its place: sound on";
}

TEST_F(SettingsFile, ASaveThatFailsSaysSoAndKeepsTheOldFile) {
    ASSERT_TRUE(saveSettings(settingsPath(), Settings{true}));
    EXPECT_EQ(textOf("settings.txt"), "sound=off\n");
    if (::geteuid() != 0) {  // root writes anywhere
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(saveSettings(settingsPath(), Settings{false}));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not remembered"), std::string::npos);
        fs::permissions(dir, fs::perms::owner_all);
    }
    fs::create_directory("settings.txt.tmp");  // the temporary cannot be made
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saveSettings(settingsPath(), Settings{false}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not remembered"), std::string::npos);
    EXPECT_EQ(textOf("settings.txt"), "sound=off\n");
}

// An installed game kept settings.txt beside the top scores before it moved
// to the settings folder: the old file is read once and moved, never lost.
TEST_F(SettingsFile, TheOldPlaceIsReadOnceWhenTheNewOneHasNone) {
    const std::string oldFile = (dir / "share/settings.txt").string();
    const std::string newFile = (dir / "config/mugsley/settings.txt").string();
    fs::create_directories(dir / "share");
    std::ofstream(oldFile) << "sound=off\n";

    EXPECT_TRUE(moveOldSettings(oldFile, newFile));
    EXPECT_EQ(textOf(newFile), "sound=off\n");
    EXPECT_FALSE(fs::exists(oldFile)) << "read once: the next start reads only the new place";
    EXPECT_TRUE(loadSettings(newFile).mute);

    // The new place has settings of its own: an old file found again is left alone.
    std::ofstream(oldFile) << "sound=on\n";
    EXPECT_FALSE(moveOldSettings(oldFile, newFile));
    EXPECT_EQ(textOf(newFile), "sound=off\n");
    EXPECT_EQ(textOf(oldFile), "sound=on\n");

    // Nothing at the old place: nothing is made at the new one.
    fs::remove_all(dir / "config");
    fs::remove(oldFile);
    EXPECT_FALSE(moveOldSettings(oldFile, newFile));
    EXPECT_FALSE(fs::exists(newFile));

    // A new place that cannot be made keeps the old file where it was.
    std::ofstream(oldFile) << "sound=off\n";
    std::ofstream(dir / "config") << "a file in the way";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(moveOldSettings(oldFile, newFile));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(textOf(oldFile), "sound=off\n");
}

void press(WPARAM vk) { WindowProcessMessages(nullptr, WM_KEYDOWN, vk, 0); }

using MuteKey = InScratch;

TEST_F(MuteKey, TogglesShowsAndRemembers) {
    gametest::resetGame();
    hero.lives = 3;
    level = 1;
    init();
    setMuted(false);
    press('M');
    EXPECT_TRUE(soundMuted());
    EXPECT_EQ(textOf("settings.txt"), "sound=off\n");
    EXPECT_EQ(notice.text, L"Sound off");
    EXPECT_GT(notice.until, adesso());
    press('M');
    EXPECT_FALSE(soundMuted());
    EXPECT_EQ(textOf("settings.txt"), "sound=on\n");
    EXPECT_EQ(notice.text, L"Sound on");
    EXPECT_EQ(start, 4) << "M changes nothing in the game";
    EXPECT_EQ(hero.nick, "____________") << "and types nothing";
}

TEST_F(MuteKey, OnTheNameEntryMIsALetter) {
    gametest::resetGame();
    hero.lives = 0;
    hero.nick = "____________";
    classificaLetta = record = insertNick = true;
    setMuted(false);
    press('M');
    EXPECT_EQ(hero.nick, "M___________");
    EXPECT_FALSE(soundMuted());
    EXPECT_FALSE(fs::exists("settings.txt"));
}

// Once no place of the name is left to type into, M is the mute key again:
// on the saved table, and on a name typed to its last place.
TEST_F(MuteKey, WhereNoLetterCanBeTypedMMutes) {
    struct { const char* what; void (*phase)(); const char* nick; } cases[] = {
        {"the saved table", apptest::saved, "Bob         "},
        {"all twelve places typed", apptest::naming, "Abcdefghijkl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.phase();
        hero.nick = c.nick;
        setMuted(false);
        press('M');
        EXPECT_TRUE(soundMuted());
        EXPECT_EQ(notice.text, L"Sound off");
        EXPECT_EQ(hero.nick, c.nick) << "the name stays as it is";
        press('M');
        EXPECT_FALSE(soundMuted());
    }
}

TEST_F(MuteKey, AnUnwritableSettingStillMutes) {
    gametest::resetGame();
    fs::create_directory("settings.txt.tmp");
    setMuted(false);
    testing::internal::CaptureStderr();
    press('M');
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not remembered"), std::string::npos);
    EXPECT_TRUE(soundMuted());
}

}  // namespace
