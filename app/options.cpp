// The command line: a handful of flags, each a whole word.
#include "app/options.h"

#include <sstream>

#ifndef MUGSLEY_VERSION
#define MUGSLEY_VERSION "0"
#endif

Options parseOptions(const char* cmdLine) {
    Options o;
    std::istringstream words(cmdLine ? cmdLine : "");
    std::string w;
    while (words >> w) {
        if (w == "--help" || w == "-h") o.help = true;
        else if (w == "--version") o.version = true;
        else if (w == "--fullscreen") o.fullscreen = true;
        else if (w == "--mute") o.mute = true;
        else if (o.unknown.empty()) o.unknown = w;
    }
    return o;
}

std::string usageText() {
    return "Usage: mugsley [--fullscreen] [--mute]\n"
           "       mugsley --help | --version\n"
           "\n"
           "  --fullscreen  start in full screen\n"
           "  --mute        start with the sound off\n"
           "  --help        show this help and stop\n"
           "  --version     show the version and stop\n"
           "\n"
           "Keys: space serves a mug, up and down change counter, M turns the sound\n"
           "off or on (kept in settings.txt for the next start), Esc or P pauses and\n"
           "resumes, F11 or Alt+Enter toggles full screen.\n"
           "A gamepad: D-pad or left stick change counter, A serves, Start serves\n"
           "or confirms your name, Back pauses.\n";
}

std::string versionText() { return std::string("Mugsley ") + MUGSLEY_VERSION + "\n"; }
