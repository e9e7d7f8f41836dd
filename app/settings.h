// The player's choices kept for the next start, in a small text file beside
// the player's other files. Written only when a choice changes, so a player
// who never touches one finds no new file.
#pragma once

#include <string>

struct Settings {
    bool mute = false;
};

// The folder of the player's settings (see places.h); every settings path starts here.
std::string playerFolder();
// "settings.txt" in playerFolder().
std::string settingsPath();

// The settings saved at `path`, or the defaults when there is none. A damaged
// file is said on stderr and read as the defaults.
Settings loadSettings(const std::string& path);
// Writes the whole file through a temporary renamed over it; false, with a
// line on stderr, when it cannot be written. The old file is then untouched.
bool saveSettings(const std::string& path, const Settings& s);

// Saves the settings at settingsPath(), making its folder first when needed.
bool keepSettings(const Settings& s);

// The settings an earlier version kept at oldPath move to newPath when
// nothing is there yet: read once, written anew, the old file removed. True
// when they moved; an old file that cannot be moved stays where it was.
bool moveOldSettings(const std::string& oldPath, const std::string& newPath);
