// The player's choices kept for the next start, in a small text file beside
// the player's other files. Written only when a choice changes, so a player
// who never touches one finds no new file.
#pragma once

#include <string>

struct Settings {
    bool mute = false;
    // The window's client size as the player last left it, at 100 % scale;
    // 0 by 0 when the player never changed it.
    int windowWidth = 0, windowHeight = 0;
};

// The folder of the player's own files; every settings path starts here.
std::string playerFolder();
// "settings.txt" in playerFolder().
std::string settingsPath();

// The settings saved at `path`, or the defaults when there is none. A damaged
// file is said on stderr and read as the defaults.
Settings loadSettings(const std::string& path);
// Writes the whole file through a temporary renamed over it; false, with a
// line on stderr, when it cannot be written. The old file is then untouched.
bool saveSettings(const std::string& path, const Settings& s);
