// The command line. The game itself takes no options; these only choose how it
// starts (full screen, muted) or print something and stop. None changes the game.
#pragma once

#include <string>
#include <vector>

#include "app/bindings.h"
#include "app/places.h"
#include "platform/system.h"

struct Options {
    bool help = false;        // --help: usage, keys and where the files are
    bool version = false;     // --version
    bool fullscreen = false;  // --fullscreen: start in full screen
    bool mute = false;        // --mute: start with the sound off
    double scale = 0;         // --scale N: the window's scale, where the display's cannot be known; 0 when not given
    std::string verify;       // --verify FILE: play a replay without a window, say how it ends, and stop
    std::string frames;       // --frames FILE with --verify: every frame's values written there
    std::string replay;       // --replay FILE: watch a replay in the window
    std::string unknown;      // the first argument we do not know; empty when all were known
    std::string badScale;     // what followed --scale when it was no scale we take
    std::string missingFile;  // an option that takes a file, given none
};

// The scales --scale takes.
constexpr double MIN_SCALE = 0.5;
constexpr double MAX_SCALE = 8;

// Options from a command line as Windows hands it to WinMain: the arguments
// after the program's name, separated by blanks.
Options parseOptions(const char* cmdLine);

// The text --help prints: what the options do, the keys in force, where the files are.
std::string usageText(const Places& where, const Bindings& in = defaultBindings());
// The keys table's rows with the keys and pad buttons in force, as --help
// and the browser's page list them.
struct KeysInForce {
    std::vector<KeyRow> keyboard, pad;
};
KeysInForce keyRowsInForce(const Bindings& in);
// Tells the system the keys in force (keysInForce in platform/system.h).
void announceKeys(const Bindings& in);
// The text --version prints: the game's name and version.
std::string versionText();
