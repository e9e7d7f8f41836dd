// The settings file: what it reads as, and saving it over itself on every
// system (the same test runs under Wine).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/settings.h"

namespace fs = std::filesystem;

namespace {

// Each test runs inside a fresh temporary folder made the current directory, so the plain name
// settings.txt and settingsPath() meet on the same file and a real settings file elsewhere is left
// alone.
class SettingsFile : public ::testing::Test {
protected:
    fs::path home, dir;
    void SetUp() override {
        home = fs::current_path();
        dir = fs::temp_directory_path() / ("mugsley-settings-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        // Step out first: Windows refuses to delete a folder that is some process's current
        // directory.
        fs::current_path(home);
        fs::remove_all(dir);
    }
};

TEST_F(SettingsFile, ReadsWhatWasSavedAndTakesAnythingElseAsSoundOn) {
    struct {
        const char* what;
        std::string text;
        bool mute;
        // Whether stderr must name settings.txt; checked both ways, so a good file has to load
        // without mention of it.
        bool complaint;
    } cases[] = {
        {"saved off", "sound=off\n", true, false},
        {"saved on", "sound=on\n", false, false},
        {"written on Windows", "sound=off\r\n", true, false},
        {"no line break, blank lines", "\nsound=off", true, false},
        {"empty", "", false, false},
        {"garbage", "\x01\x02 volume eleven\n", false, true},
        {"a later line not understood", "sound=off\nloud=yes\n", false, true},
        {"as long as a settings file may be", "sound=off\n" + std::string(MAX_SETTINGS_BYTES - 10, '\n'), true, false},
        {"longer than a settings file is", "sound=off\n" + std::string(MAX_SETTINGS_BYTES, '\n'), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Binary mode keeps the bytes as listed: text mode on Windows would turn each \n into \r\n
        // and push the longest allowed case over the limit ("sound=off\n" is 10 bytes, plus
        // MAX_SETTINGS_BYTES - 10). The temporary stream closes at the semicolon, so the text is
        // on disk before the load.
        std::ofstream("settings.txt", std::ios::binary | std::ios::trunc) << c.text;
        // GoogleTest allows one stderr capture at a time, so each is collected before the next
        // begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadSettings(settingsPath()).mute, c.mute);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("settings.txt") != std::string::npos, c.complaint) << err;
    }
    // Clears the last case's file, both for the missing-file check and because a folder cannot be
    // created over it.
    fs::remove("settings.txt");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadSettings(settingsPath()).mute) << "no file: sound on";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is no problem";
    fs::create_directory("settings.txt");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadSettings(settingsPath()).mute) << "a folder in its place: sound on";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a plain file"), std::string::npos);
}

TEST_F(SettingsFile, EverySaveReplacesTheLastOneWhole) {
    // Windows never renames over an existing file: the second save is the test.
    for (bool mute : {true, false, true}) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(saveSettings(settingsPath(), Settings{mute}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Each value differs from the one before, and the first from the default of sound on, so a
        // save that changed nothing would show here.
        EXPECT_EQ(loadSettings(settingsPath()).mute, mute);
    }
    // The folder started empty, so any other name here came from saving.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename(), "settings.txt") << "left behind";
}

TEST_F(SettingsFile, ASaveThatFailsSaysSo) {
    fs::create_directory("settings.txt");  // no file can take a folder's place
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saveSettings(settingsPath(), Settings{true}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("settings.txt"), std::string::npos) << err;
    EXPECT_NE(err.find("the sound setting is not remembered"), std::string::npos) << err;
    // The failed save must also leave what stood in its way.
    EXPECT_TRUE(fs::is_directory("settings.txt"));
}

}  // namespace
