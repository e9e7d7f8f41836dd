// The settings file: what it reads as, and saving it over itself on every
// system (the same test runs under Wine).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "app/settings.h"
#include "platform/fileops.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Text as the system's files hold it: Windows ends its lines in \r\n.
std::string withBreaks(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string(LINE_BREAK) : std::string(1, c);
    return out;
}

using SettingsFile = testsupport::InScratchFolder;

TEST_F(SettingsFile, ReadsWhatWasSavedAndTakesAnythingElseAsSoundOn) {
    struct {
        const char* what;
        std::string text;
        bool mute;
        bool complaint;
    } cases[] = {
        {"saved off", "sound=off\n", true, false},
        {"saved on", "sound=on\n", false, false},
        {"written on Windows", "sound=off\r\n", true, false},
        {"no line break, blank lines", "\nsound=off", true, false},
        {"empty", "", false, false},
        {"garbage", "\x01\x02 volume eleven\n", false, true},
        {"a later version's line", "sound=off\nloud=yes\n", true, false},
        {"a damaged line among good ones", "sound=off\n\x01 volume\nwindow\n", true, true},
        {"as long as a settings file may be", "sound=off\n" + std::string(MAX_SETTINGS_BYTES - 10, '\n'), true, false},
        {"longer than a settings file is", "sound=off\n" + std::string(MAX_SETTINGS_BYTES, '\n'), false, true},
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
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadSettings(settingsPath()).mute) << "no file: sound on";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is no problem";
    fs::create_directory("settings.txt");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadSettings(settingsPath()).mute) << "a folder in its place: sound on";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a plain file"), std::string::npos);
}

// A line of any length costs that line alone, and a huge file is read no
// further than a settings file can be: each case's sound and window, and
// the line said.
TEST_F(SettingsFile, ALongLineCostsItselfAlone) {
    const std::string huge(3 * MAX_SETTINGS_SCAN, 'x');
    struct {
        const char* what;
        std::string text;
        bool mute;
        int width;
        const char* said;
    } cases[] = {
        {"one line past a page before the others", std::string(5000, 'v') + "\nsound=off\nwindow=900x600\n", true, 900,
         "line 1 is longer than"},
        {"one line past a page between the others", "sound=off\n" + std::string(5000, 'v') + "\nwindow=900x600\n",
         true, 900, "line 2 is longer than"},
        {"a last line past a page, no line break", "sound=off\nwindow=900x600\n" + std::string(5000, 'v'), true, 900,
         "line 3 is longer than"},
        {"a line just longer than a line may be", "sound=off\nwindow=" + std::string(MAX_SETTINGS_LINE, '9') + "\n",
         true, 0, "line 2 is longer than"},
        {"a line in the file's Windows form, as long as may be",
         "sound=off\r\n" + std::string(MAX_SETTINGS_LINE - 1, 'a') + "=\r\n", true, 0, ""},
        {"a file larger than is ever read: no settings file", "sound=off\n" + huge + "\nwindow=900x600\n", false, 0,
         "is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("settings.txt", std::ios::binary | std::ios::trunc) << c.text;
        testing::internal::CaptureStderr();
        const Settings got = loadSettings(settingsPath());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got.mute, c.mute) << err;
        EXPECT_EQ(got.windowWidth, c.width) << err;
        if (*c.said) EXPECT_NE(err.find(c.said), std::string::npos) << err;
        else EXPECT_EQ(err, "");
        EXPECT_LT(err.size(), 400u) << "the line itself was said";
    }
}

// One line out of range costs that line alone: the others are played with,
// and the save at the end (the window's size) writes them back.
TEST_F(SettingsFile, OneBadLineLosesOnlyItself) {
    std::ofstream("settings.txt", std::ios::binary) << "sound=off\nwindow=100000x100000\nvolume=7\n";
    testing::internal::CaptureStderr();
    Settings kept = loadSettings(settingsPath());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(kept.mute) << "the sound stays off";
    EXPECT_EQ(kept.windowWidth, 0);
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    // As the game does when it ends, the player having sized the window.
    kept.windowWidth = 1000;
    kept.windowHeight = 600;
    ASSERT_TRUE(saveSettings(settingsPath(), kept));
    std::ifstream f("settings.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, withBreaks("sound=off\nwindow=1000x600\nvolume=7\n")) << "a later version's line goes back as it was";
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

std::string textOf(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

using ControlsFile = SettingsFile;

// The keys the player chose: only what differs from the game's own is
// written, and read back it is the same table.
TEST_F(ControlsFile, WhatThePlayerChoseReadsBackAsItWas) {
    struct Case {
        const char* what;
        std::function<void(Bindings&)> choose;
        const char* text;
    } cases[] = {
        {"the game's own", [](Bindings&) {}, ""},
        {"a letter to serve, a pad button for the sound",
         [](Bindings& b) {
             b.key[bindingIndex(Action::serve)] = 'S';
             b.button[bindingIndex(Action::sound)] = padbutton::X;
         },
         "key.serve=S\npad.sound=X (Square)\n"},
        {"two keys swapped",
         [](Bindings& b) {
             b.key[bindingIndex(Action::serve)] = keycode::UP;
             b.key[bindingIndex(Action::counterUp)] = keycode::SPACE;
         },
         "key.up=space\nkey.serve=up\n"},
        {"a button given away, its action left with none",
         [](Bindings& b) {
             b.button[bindingIndex(Action::fullScreen)] = padbutton::A;
             b.button[bindingIndex(Action::serve)] = padbutton::NONE;
         },
         "pad.serve=none\npad.fullscreen=A (Cross)\n"},
        {"keys with names of their own", [](Bindings& b) {
             b.key[bindingIndex(Action::pause)] = 0x22;  // Page Down
             b.key[bindingIndex(Action::sound)] = 0xBD;  // -
             b.key[bindingIndex(Action::fullScreen)] = 0x07;  // no name: its code
         },
         "key.pause=Page Down\nkey.sound=-\nkey.fullscreen=key 07\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bindings chosen = defaultBindings();
        c.choose(chosen);
        ASSERT_TRUE(saveBindings(controlsPath(), chosen));
        EXPECT_EQ(textOf("controls.txt"), withBreaks(c.text));
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadBindings(controlsPath()), chosen);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(loadBindings("./never-kept.txt"), defaultBindings()) << "no file: the game's own";
}

// A damaged file loses its damaged lines only; no key ever does two things.
TEST_F(ControlsFile, ADamagedLineIsLeftOutAndTheRestKept) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Bindings&)> want;
        bool complaint;
    } cases[] = {
        {"a key two lines give", "key.serve=S\nkey.up=S\n",
         [](Bindings& b) { b.key[bindingIndex(Action::serve)] = 'S'; }, true},
        {"Esc, which always pauses", "key.serve=Esc\nkey.sound=Q\n",
         [](Bindings& b) { b.key[bindingIndex(Action::sound)] = 'Q'; }, true},
        {"no such key, no such button, no value", "key.serve=Hyper\npad.serve=Z\nkey.serve\n\x01\x02\n",
         [](Bindings&) {}, true},
        {"a later version's action", "key.juggle=J\nkey.serve=J\n",
         [](Bindings& b) { b.key[bindingIndex(Action::serve)] = 'J'; }, false},
        {"a key taken from its default action", "key.serve=up\r\n",
         [](Bindings& b) {
             b.key[bindingIndex(Action::serve)] = keycode::UP;
             b.key[bindingIndex(Action::counterUp)] = keycode::NONE;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("controls.txt", std::ios::binary | std::ios::trunc) << c.text;
        Bindings want = defaultBindings();
        c.want(want);
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadBindings(controlsPath()), want);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("controls.txt") != std::string::npos, c.complaint) << err;
    }
}

// A file that leaves a way out lost (written by an older version's swaps,
// or by hand) is mended as it is read: the action lost gets its own key or
// button back where no line has it, else the first free one; every other
// line stays as the file has it.
TEST_F(ControlsFile, AFileThatLocksAPlayerOutIsMendedTheOtherLinesKept) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Bindings&)> want;
    } cases[] = {
        {"pause and Controls without a pad button, their buttons given to sound and full screen",
         "pad.pause=none\npad.sound=Back (Select)\npad.fullscreen=Y (Triangle)\npad.controls=none\n",
         [](Bindings& b) {
             b.button[bindingIndex(Action::sound)] = padbutton::BACK;
             b.button[bindingIndex(Action::fullScreen)] = padbutton::Y;
             b.button[bindingIndex(Action::pause)] = padbutton::X;  // Start is save's, Back and Y taken
             b.button[bindingIndex(Action::controls)] = padbutton::LEFT_SHOULDER;
         }},
        {"no key to start and none for Controls", "key.serve=none\nkey.controls=none\n",
         [](Bindings& b) {
             b.key[bindingIndex(Action::serve)] = keycode::NONE;  // a start by the Controls card's key, C
         }},
        {"save on a letter, Enter taken", "key.pause=Enter\nkey.save=P\n",
         [](Bindings& b) {
             b.key[bindingIndex(Action::pause)] = keycode::ENTER;
             b.key[bindingIndex(Action::confirmName)] = 0x70;  // F1
         }},
        {"save on Backspace, erase on Enter", "key.save=Backspace\nkey.erase=Enter\n",
         [](Bindings& b) {
             b.key[bindingIndex(Action::confirmName)] = 0x70;  // Enter still erase's as the line is read
             // and Backspace free again by then: erase's own
         }},
        {"the arrows' and Enter's swap is no lock-out: kept as it is", "key.up=Enter\nkey.save=up\n",
         [](Bindings& b) {
             b.key[bindingIndex(Action::counterUp)] = keycode::ENTER;
             b.key[bindingIndex(Action::confirmName)] = keycode::UP;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("controls.txt", std::ios::binary | std::ios::trunc) << c.text;
        Bindings want = defaultBindings();
        c.want(want);
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadBindings(controlsPath()), want);
        const std::string err = testing::internal::GetCapturedStderr();
        const bool mended = std::string(c.what).find("no lock-out") == std::string::npos;
        EXPECT_EQ(err.find("controls.txt leaves") != std::string::npos, mended) << err;
    }
}

}  // namespace
