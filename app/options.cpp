// The command line: a handful of flags, each a whole word.
#include "app/options.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#ifndef MUGSLEY_VERSION
#define MUGSLEY_VERSION "0"
#endif

namespace {

// A scale as a number (1.5) or a percentage (150%); 0 when it is neither or
// out of range.
double scaleOf(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == '%' && end[1] == 0) v /= 100;
    else if (end == text.c_str() || *end != 0) return 0;
    return v >= MIN_SCALE && v <= MAX_SCALE ? v : 0;
}

}  // namespace

Options parseOptions(const char* cmdLine) {
    Options o;
    std::istringstream words(cmdLine ? cmdLine : "");
    std::string w;
    while (words >> w) {
        if (w == "--help" || w == "-h") o.help = true;
        else if (w == "--version") o.version = true;
        else if (w == "--fullscreen") o.fullscreen = true;
        else if (w == "--mute") o.mute = true;
        else if (w == "--scale" || w.rfind("--scale=", 0) == 0) {
            std::string value = w == "--scale" ? "" : w.substr(8);
            if (w == "--scale") words >> value;
            o.scale = scaleOf(value);
            if (o.scale == 0 && o.badScale.empty()) o.badScale = value.empty() ? "nothing" : "'" + value + "'";
        } else if (o.unknown.empty()) o.unknown = w;
    }
    return o;
}

std::string usageText(const Places& where) {
    const std::string log = where.state.empty() ? "not kept" : (where.state / "cout.txt").string();
    const std::string table = where.data.empty() ? "not kept" : (where.data / "classifica.txt").string();
    const std::string settings = where.data.empty() ? "not kept" : (where.data / "settings.txt").string();
    return "Usage: mugsley [--fullscreen] [--mute] [--scale N]\n"
           "       mugsley --help | --version\n"
           "\n"
           "  --fullscreen  start in full screen\n"
           "  --mute        start with the sound off\n"
           "  --scale N     open the window N times its size (1.5 or 150%), for a\n"
           "                display whose scale the game cannot find out\n"
           "  --help        show this help and stop\n"
           "  --version     show the version and stop\n"
           "\n"
           "Keys:\n"
           "  space         start; slide a beer; next bar; play again after the top scores\n"
           "  up, down      change counter\n"
           "  Esc, P        pause and play on (P is a letter while you type your name)\n"
           "  F11           full screen or back to the window (also Alt+Enter); the\n"
           "                window can be resized, and its size is kept for the next start\n"
           "  M             sound off or on (kept in settings.txt for the next start)\n"
           "  A to Z        type your name into the top scores\n"
           "  Backspace     erase the last letter of your name\n"
           "  Enter         save your name\n"
           "\n"
           "A gamepad: D-pad or left stick change counter, A serves, Start serves\n"
           "or confirms your name, Back pauses.\n"
           "\n"
           "Files:\n"
           "  pictures      " + std::filesystem::absolute(where.media).string() + "\n"
           "  top scores    " + table + "\n"
           "  settings      " + settings + "\n"
           "  log           " + log + "\n";
}

std::string versionText() { return std::string("Mugsley ") + MUGSLEY_VERSION + "\n"; }
