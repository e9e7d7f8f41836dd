// The mute key, and the settings file it writes.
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
#include "leaderboard/topscores.h"
#include "render/render.h"
#include "tests/app/phases.h"
#include "tests/game/fixture.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string textOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every case in a scratch working folder, where the settings file goes.
using InScratch = testsupport::InScratchFolder;

using SettingsFile = InScratch;

// The window's size the player left beside the sound: read, written back
// whole, and a size beyond reason read as none.
TEST_F(SettingsFile, WindowSizeIsKeptBesideTheSound) {
    struct { const char* text; bool mute; int w, h; bool complaint; } cases[] = {
        {"sound=off\nwindow=1000x600\n", true, 1000, 600, false},
        {"window=1200x825\r\nsound=on\r\n", false, 1200, 825, false},
        {"window=5x5\n", false, 0, 0, true},
        {"window=1000x600x2\n", false, 0, 0, true},
        {"window=wide\n", false, 0, 0, true},
        {"window=99999x600\n", false, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream("settings.txt", std::ios::binary | std::ios::trunc) << c.text;
        testing::internal::CaptureStderr();
        const Settings got = loadSettings(settingsPath());
        EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), !c.complaint);
        EXPECT_EQ(got.mute, c.mute);
        EXPECT_EQ(got.windowWidth, c.w);
        EXPECT_EQ(got.windowHeight, c.h);
    }
    ASSERT_TRUE(saveSettings(settingsPath(), Settings{true, 1000, 600}));
    EXPECT_EQ(textOf("settings.txt"), "sound=off\nwindow=1000x600\n");
    // The mute key keeps the size.
    gametest::resetGame();
    setMuted(true);
    WindowProcessMessages(nullptr, WM_KEYDOWN, 'M', 0);
    EXPECT_EQ(textOf("settings.txt"), "sound=on\nwindow=1000x600\n");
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
    newGame();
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
    fs::create_directory("settings.txt");  // a folder cannot be replaced by the file
    setMuted(false);
    testing::internal::CaptureStderr();
    press('M');
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not remembered"), std::string::npos);
    EXPECT_TRUE(soundMuted());
}

TEST_F(MuteKey, WithoutAFolderOfThePlayersTheSettingIsWrittenNowhere) {
    gametest::resetGame();
    whyNoPlayerFolder = "HOME is not an absolute path: home";
    setMuted(false);
    press('M');
    whyNoPlayerFolder.clear();
    EXPECT_TRUE(soundMuted()) << "the sound still goes off";
    EXPECT_EQ(notice.text, L"Sound off");
    EXPECT_FALSE(fs::exists("settings.txt"));
}

}  // namespace
