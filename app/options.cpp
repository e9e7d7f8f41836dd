// The command line: a handful of flags, each a whole word.
#include "app/options.h"

#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>

#include "app/keys.h"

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

namespace {

// A table of keys as --help lists them: the keys in a column of their own.
void listKeys(std::string& out, const KeyHelp* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string keys = rows[i].keys;
        out += "  " + keys + std::string(keys.size() < 19 ? 19 - keys.size() : 1, ' ') + rows[i].does + "\n";
    }
}

std::string fileLine(const char* what, const std::filesystem::path& folder, const char* name) {
    const std::string where = folder.empty() ? "not kept" : pathText(folder / name);
    return std::string("  ") + what + std::string(14 - std::string(what).size(), ' ') + where + "\n";
}

}  // namespace

std::string usageText(const Places& where) {
    // The working folder may be gone (a deleted folder): the pictures are then named as they are.
    std::error_code ec;
    std::filesystem::path pictures = std::filesystem::absolute(where.media, ec);
    if (ec) pictures = where.media;
    std::string text = "Usage: mugsley [--fullscreen] [--mute]\n"
                       "       mugsley --help | --version\n"
                       "\n"
                       "  --fullscreen  start in full screen\n"
                       "  --mute        start with the sound off\n"
                       "  --help        show this help and stop\n"
                       "  --version     show the version and stop\n"
                       "\n"
                       "Keys:\n";
    listKeys(text, KEYS, std::size(KEYS));
    text += "\nA gamepad:\n";
    listKeys(text, PAD_BUTTONS, std::size(PAD_BUTTONS));
    text += "\nFiles (" + keepingText(where) + "):\n";
    text += "  pictures      " + pathText(pictures) + "\n";
    text += fileLine("top scores", where.data, "classifica.txt");
    text += fileLine("settings", where.config, "settings.txt");
    text += fileLine("log", where.state, "cout.txt");
    return text;
}

std::string versionText() { return std::string("Mugsley ") + MUGSLEY_VERSION + "\n"; }
