// The player's choices kept for the next start, in a small text file beside
// the player's other files. Written only when a choice changes, so a player
// who never touches one finds no new file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/bindings.h"

struct Settings {
    bool mute = false;
    // The window's client size as the player last left it, at 100 % scale;
    // 0 by 0 when the player never changed it.
    int windowWidth = 0, windowHeight = 0;
    // Lines of a name this version does not know, as they stood: a later
    // version's settings, written back untouched.
    std::vector<std::string> others = {};
};

// The folder of the player's settings (see places.h); every settings path starts here.
std::string playerFolder();
// "settings.txt" in playerFolder().
std::string settingsPath();

// A settings file holds a line or two: more than this is not one.
constexpr std::size_t MAX_SETTINGS_BYTES = 4096;
// A line longer than this is damaged, and costs itself alone.
constexpr std::size_t MAX_SETTINGS_LINE = 512;
// How much of a settings file is ever read: a longer one is none.
constexpr std::size_t MAX_SETTINGS_SCAN = 1 << 20;

// The settings saved at `path`, or the defaults when there is none. Each
// line is read for itself: a damaged one (one longer than MAX_SETTINGS_LINE
// too) is said on stderr and left out, the others kept. A file longer than
// MAX_SETTINGS_SCAN, or whose other lines hold more than MAX_SETTINGS_BYTES,
// or a name that is no plain file is said on stderr and read as the
// defaults.
Settings loadSettings(const std::string& path);
// Writes the whole file in one step, as the top scores are (replaceFile);
// false, with a line on stderr, when it cannot be written. The old file is
// then untouched.
bool saveSettings(const std::string& path, const Settings& s);

// Saves the settings at settingsPath(), making its folder first when needed.
bool keepSettings(const Settings& s);

// "controls.txt" in playerFolder(): the keys and pad buttons the player
// chose, in a file of their own, so that an earlier version of the game,
// which takes a settings file with a line it does not know for a damaged
// one, still reads the sound and the window's size.
std::string controlsPath();
// The bindings saved at `path` over the game's own, which a missing file
// leaves as they are. A line per binding that differs from the game's own
// ("key.serve=S", "pad.pause=Y (Triangle)", "none" for nothing); a damaged
// line, a key that cannot be bound and a key another line already took are
// said on stderr and left out; a binding the file gives a key takes it from
// the action that has it by default. Read as settings files are.
Bindings loadBindings(const std::string& path);
// Writes the lines for `b` in one step; false, with a line on stderr, when
// it cannot be written.
bool saveBindings(const std::string& path, const Bindings& b);
// Saves the bindings at controlsPath(), making its folder first when needed.
bool keepBindings(const Bindings& b);

// The settings an earlier version kept at oldPath move to newPath when
// nothing is there yet: read once, written anew, the old file removed. True
// when they moved; an old file that cannot be moved stays where it was.
bool moveOldSettings(const std::string& oldPath, const std::string& newPath);
