// The command line: a handful of flags, each a whole word.
#include "app/options.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "app/bindings.h"
#include "app/keys.h"

#ifndef MUGSLEY_VERSION
// Used only when the build defines no version of its own; versionText then gives "Mugsley 0". A
// build that sets it has to pass a quoted string, since it is joined to text.
#define MUGSLEY_VERSION "0"
#endif

namespace {

// A scale as a number (1.5) or a percentage (150%); 0 when it is neither or
// out of range.
double scaleOf(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    // strtod stops at the first character it cannot read and leaves end there; end still at the
    // start means there was no number at all.
    double v = std::strtod(text.c_str(), &end);
    // The percent sign must be the last character: "150%" gives 1.5, while "150%x" falls to the
    // next test and gives 0.
    if (end != text.c_str() && *end == '%' && end[1] == 0) v /= 100;
    else if (end == text.c_str() || *end != 0) return 0;
    // Both limits are allowed. A bare "150" is above MAX_SCALE and gives 0, and so does "nan",
    // which fails both comparisons.
    return v >= MIN_SCALE && v <= MAX_SCALE ? v : 0;
}

}  // namespace

// Never fails: what it cannot take is noted in unknown, badScale or missingFile, and reading goes
// on with the next word. A null command line reads as an empty one.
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
            // 8 is the length of "--scale=", so "--scale=1.5" leaves "1.5"; the bare form takes
            // the next word instead, and value stays empty when there is none.
            std::string value = w == "--scale" ? "" : w.substr(8);
            if (w == "--scale") words >> value;
            o.scale = scaleOf(value);
            // The first bad value is the one kept for the message, in quotes: "--scale 9" gives
            // '9', and a --scale that ends the line gives the word nothing.
            if (o.scale == 0 && o.badScale.empty()) o.badScale = value.empty() ? "nothing" : "'" + value + "'";
        } else if (w == "--verify" || w == "--replay" || w == "--frames") {
            std::string file;
            // As the last word of the line the option finds no file: its name goes to missingFile,
            // unless an earlier one is there, and its field is left empty.
            if (!(words >> file) && o.missingFile.empty()) o.missingFile = w;
            (w == "--verify" ? o.verify : w == "--replay" ? o.replay : o.frames) = file;
        } else if (o.unknown.empty()) o.unknown = w;
    }
    return o;
}

namespace {

// Rows of the keys table with the keys in force; an unbound line is left out.
void addRows(std::vector<KeyRow>& out, const KeyHelp* rows, std::size_t count, const Bindings& b, bool pad) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string keys = pad ? buttonsText(rows[i], b) : keysText(rows[i], b);
        // An empty text means nothing is bound to the row. The test has to come before the move,
        // which gives the text away.
        if (!keys.empty()) out.push_back({std::move(keys), rows[i].does});
    }
}

// A table of keys as --help lists them: the keys in force in a column of their own.
void listKeys(std::string& out, const std::vector<KeyRow>& rows) {
    // Descriptions line up after a column of 19: keys of 5 characters get 14 blanks, and keys of
    // 19 or more get a single one.
    for (const KeyRow& r : rows)
        out += "  " + r.keys + std::string(r.keys.size() < 19 ? 19 - r.keys.size() : 1, ' ') + r.does + "\n";
}

std::string fileLine(const char* what, const std::filesystem::path& folder, const char* name) {
    // Tested before joining: an empty folder joined to a name would give the bare name, as if the
    // file lay in the working folder.
    const std::string where = folder.empty() ? "not kept" : pathText(folder / name);
    // The label may have at most 14 characters, as the subtraction is unsigned and would wrap to a
    // huge count. "top scores" has 10 and gets 4 blanks.
    return std::string("  ") + what + std::string(14 - std::string(what).size(), ' ') + where + "\n";
}

}  // namespace

std::string usageText(const Places& where, const Bindings& in) {
    // The working folder may be gone (a deleted folder): the pictures are then named as they are.
    std::error_code ec;
    // The form taking an error code does not throw; it turns the relative "media" of a bare build
    // into a full path.
    std::filesystem::path pictures = std::filesystem::absolute(where.media, ec);
    if (ec) pictures = where.media;
    std::string text = "Usage: mugsley [--fullscreen] [--mute] [--scale N]\n"
                       "       mugsley --replay FILE | --verify FILE [--frames OUT]\n"
                       "       mugsley --help | --version\n"
                       "\n"
                       "  --fullscreen  start in full screen\n"
                       "  --mute        start with the sound off\n"
                       "  --scale N     open the window N times its size (1.5 or 150%), for a\n"
                       "                display whose scale the game cannot find out\n"
                       "  --replay FILE watch a recorded game (the replays folder keeps the last\n"
                       "                game and every game in the top scores)\n"
                       "  --verify FILE play a recorded game without a window, print its final\n"
                       "                score, level and digest, and stop (status 0 when it plays\n"
                       "                to its recorded end); --frames OUT writes every frame\n"
                       "  --help        show this help and stop\n"
                       "  --version     show the version and stop\n"
                       "\n"
                       "Keys:\n";
    const KeysInForce rows = keyRowsInForce(in);
    listKeys(text, rows.keyboard);
    text += "\nA gamepad:\n";
    listKeys(text, rows.pad);
    text += "\nA mouse or a finger:\n"
            "  a marked row       on the top scores, watch that row's game again\n"
            "  Watch (pause menu) watch a top score's game, or the last game's\n"
            "  a replay           hold it: play on, 1x, 2x, 4x or leave\n";
    text += "\nFiles (" + keepingText(where) + "):\n";
    text += "  pictures      " + pathText(pictures) + "\n";
    text += fileLine("top scores", where.data, "classifica.txt");
    text += fileLine("settings", where.config, "settings.txt");
    text += fileLine("controls", where.config, "controls.txt");
    text += fileLine("log", where.state, "cout.txt");
    text += fileLine("replays", where.data, "replays");
    return text;
}

KeysInForce keyRowsInForce(const Bindings& in) {
    KeysInForce rows;
    addRows(rows.keyboard, KEYS, std::size(KEYS), in, false);
    addRows(rows.pad, PAD_BUTTONS, std::size(PAD_BUTTONS), in, true);
    // A pad button the player gave an action the pad has none of by default.
    for (const KeyHelp& k : KEYS) {
        // Rows of the two tables are matched by their first field; a KEYS row without a match in
        // PAD_BUTTONS is passed on as a table of one, and addRows drops it when no button is bound
        // to it.
        bool listed = false;
        for (const KeyHelp& p : PAD_BUTTONS) listed = listed || p.first == k.first;
        if (!listed) addRows(rows.pad, &k, 1, in, true);
    }
    return rows;
}

void announceKeys(const Bindings& in) {
    const KeysInForce rows = keyRowsInForce(in);
    // The whole key array goes along unfiltered, in its own order, while the rows leave out
    // unbound lines, so positions in the two do not correspond.
    keysInForce(rows.keyboard, rows.pad, std::vector<unsigned>(std::begin(in.key), std::end(in.key)));
}

std::string versionText() { return std::string("Mugsley ") + MUGSLEY_VERSION + "\n"; }
