// The player's choices kept for the next start, in a small text file beside
// the player's other files. Written only when a choice changes, so a player
// who never touches one finds no new file.
#pragma once

#include <cstddef>
#include <string>

struct Settings {
    bool mute = false;
    // The window's client size as the player last left it, at 100 % scale;
    // 0 by 0 when the player never changed it.
    int windowWidth = 0, windowHeight = 0;
};

// The folder of the player's settings (see places.h); every settings path starts here.
std::string playerFolder();
// "settings.txt" in playerFolder().
std::string settingsPath();

// A settings file holds a line or two: more than this is not one.
constexpr std::size_t MAX_SETTINGS_BYTES = 4096;

// The settings saved at `path`, or the defaults when there is none. A damaged
// file, one longer than MAX_SETTINGS_BYTES or a name that is no plain file is
// said on stderr and read as the defaults.
Settings loadSettings(const std::string& path);
// Writes the whole file in one step, as the top scores are (replaceFile);
// false, with a line on stderr, when it cannot be written. The old file is
// then untouched.
bool saveSettings(const std::string& path, const Settings& s);

// Saves the settings at settingsPath(), making its folder first when needed.
bool keepSettings(const Settings& s);

// The settings an earlier version kept at oldPath move to newPath when
// nothing is there yet: read once, written anew, the old file removed. True
// when they moved; an old file that cannot be moved stays where it was.
bool moveOldSettings(const std::string& oldPath, const std::string& newPath);
