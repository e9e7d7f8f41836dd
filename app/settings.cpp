#include "app/settings.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "app/places.h"
#include "platform/fileops.h"

namespace {

// A size kept in the file is taken only within these bounds.
constexpr int MIN_WINDOW = 16;
constexpr int MAX_WINDOW = 16384;

}  // namespace

// The settings' folder. When it is the data folder, which start-up makes the
// working folder, the plain relative name serves (on Windows the file calls
// take narrow names, which a folder named in another script would not survive).
std::string playerFolder() {
    const Places& p = places();
    return p.config.empty() || p.config == p.data ? "." : p.config.string();
}

std::string settingsPath() { return playerFolder() + "/settings.txt"; }

namespace {

enum class Read { missing, read, refused };

// The text of a small file of the player's choices. Only a plain file, and
// only its start: a pipe could hold up the start for ever, a link to
// /dev/zero fill the memory. A file that is none of ours is said on stderr
// with what follows from it.
Read readChoices(const std::string& path, std::string* text, const char* consequence) {
    FileProblem problem;
    const FileRead got = readFile(
        path.c_str(),
        [&](std::string_view piece) {
            text->append(piece.substr(0, MAX_SETTINGS_BYTES + 1 - text->size()));
            return text->size() <= MAX_SETTINGS_BYTES;
        },
        &problem);
    const auto refuse = [&](const std::string& what) {
        std::cerr << "mugsley: " << path << " " << what << "; " << consequence << std::endl;
        return Read::refused;
    };
    switch (got) {
    case FileRead::missing:
        return Read::missing;
    case FileRead::notAFile:
        return refuse("is not a plain file");
    case FileRead::failed:
        return refuse("cannot be read (" + problem.reason + ")");
    case FileRead::read:
        break;
    }
    if (text->size() > MAX_SETTINGS_BYTES)
        return refuse("is longer than " + std::to_string(MAX_SETTINGS_BYTES) + " bytes");
    return Read::read;
}

// Each line that is not blank, with its number, its line end taken off (a
// file written on Windows ends its lines in \r\n).
template <class Take>
void eachLine(const std::string& text, Take take) {
    int lineNo = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) take(lineNo, line);
    }
}

void leaveOut(const std::string& path, int lineNo, const std::string& why) {
    std::cerr << "mugsley: " << path << " line " << lineNo << " " << why << "; it is left out" << std::endl;
}

// "name=value" with a name of small letters, digits, dots and dashes: the
// shape of every line these files hold, a later version's included.
bool hasNameOf(const std::string& line, std::string* name, std::string* value) {
    const std::size_t eq = line.find('=');
    if (eq == 0 || eq == std::string::npos) return false;
    for (std::size_t i = 0; i < eq; ++i) {
        const char c = line[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
    }
    *name = line.substr(0, eq);
    *value = line.substr(eq + 1);
    return true;
}

// The lines of settings.txt that are not blank, each with its number and
// its line end taken off, read piece by piece: a line longer than
// MAX_SETTINGS_LINE is said and left out, however long, and costs no other
// line; a file longer than MAX_SETTINGS_SCAN is no settings file.
Read readSettingsLines(const std::string& path, std::vector<std::pair<int, std::string>>* lines) {
    std::string text, line;
    int lineNo = 1;
    bool tooLong = false;
    std::size_t scanned = 0;
    const auto endLine = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (tooLong) leaveOut(path, lineNo, "is longer than " + std::to_string(MAX_SETTINGS_LINE) + " bytes");
        else if (!line.empty()) lines->emplace_back(lineNo, line);
        if (!tooLong) text += line + "\n";
        line.clear();
        tooLong = false;
        ++lineNo;
    };
    FileProblem problem;
    const FileRead got = readFile(
        path.c_str(),
        [&](std::string_view piece) {
            const std::string_view seen = piece.substr(0, MAX_SETTINGS_SCAN - scanned);
            scanned += seen.size();
            for (char c : seen) {
                if (c == '\n') {
                    endLine();
                } else if (!tooLong) {
                    line += c;
                    tooLong = line.size() > MAX_SETTINGS_LINE + 1;  // room for a \r
                    if (tooLong) line.clear();
                }
            }
            return scanned < MAX_SETTINGS_SCAN && text.size() <= MAX_SETTINGS_BYTES;
        },
        &problem);
    const auto refuse = [&](const std::string& what) {
        std::cerr << "mugsley: " << path << " " << what << "; sound stays on" << std::endl;
        lines->clear();
        return Read::refused;
    };
    switch (got) {
    case FileRead::missing:
        return Read::missing;
    case FileRead::notAFile:
        return refuse("is not a plain file");
    case FileRead::failed:
        return refuse("cannot be read (" + problem.reason + ")");
    case FileRead::read:
        break;
    }
    if (scanned >= MAX_SETTINGS_SCAN)
        return refuse("is longer than " + std::to_string(MAX_SETTINGS_SCAN) + " bytes, no settings file");
    if (text.size() > MAX_SETTINGS_BYTES)
        return refuse("holds more than " + std::to_string(MAX_SETTINGS_BYTES) + " bytes of lines");
    if (!line.empty() || tooLong) endLine();
    return Read::read;
}

}  // namespace

Settings loadSettings(const std::string& path) {
    Settings s;
    std::vector<std::pair<int, std::string>> lines;
    if (readSettingsLines(path, &lines) != Read::read) return s;
    for (const auto& [lineNo, line] : lines) {
        std::string name, value;
        int w = 0, h = 0;
        char extra = 0;
        if (line == "sound=on") s.mute = false;
        else if (line == "sound=off") s.mute = true;
        else if (std::sscanf(line.c_str(), "window=%dx%d%c", &w, &h, &extra) == 2 && w >= MIN_WINDOW &&
                 h >= MIN_WINDOW && w <= MAX_WINDOW && h <= MAX_WINDOW) {
            s.windowWidth = w;
            s.windowHeight = h;
        } else if (hasNameOf(line, &name, &value) && name != "sound" && name != "window") {
            s.others.push_back(line);
        } else {
            leaveOut(path, lineNo, "is not understood");
        }
    }
    return s;
}

bool saveSettings(const std::string& path, const Settings& s) {
    // The same one-step replace as the top scores: flushed, and over an
    // existing file on every system.
    FileProblem problem;
    std::string text = s.mute ? "sound=off\n" : "sound=on\n";
    if (s.windowWidth > 0 && s.windowHeight > 0)
        text += "window=" + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight) + "\n";
    for (const std::string& line : s.others) text += line + "\n";
    if (!replaceFile(path.c_str(), text, &problem)) {
        std::cerr << "mugsley: " << path << ": " << problem.message << "; the sound setting is not remembered"
                  << std::endl;
        return false;
    }
    return true;
}

std::string controlsPath() { return playerFolder() + "/controls.txt"; }

namespace {

// The word a file gives a key or a button: its name, "none" for none.
constexpr const char* NOTHING = "none";

}  // namespace

Bindings loadBindings(const std::string& path) {
    Bindings b = defaultBindings();
    std::string text;
    if (readChoices(path, &text, "the game's own keys are kept") != Read::read) return b;
    bool listedKey[BINDABLE] = {}, listedButton[BINDABLE] = {};
    eachLine(text, [&](int lineNo, const std::string& line) {
        std::string name, value;
        if (!hasNameOf(line, &name, &value)) return leaveOut(path, lineNo, "is not understood");
        const bool isKey = name.rfind("key.", 0) == 0, isPad = name.rfind("pad.", 0) == 0;
        if (!isKey && !isPad) return;  // a later version's line
        int i = 0;
        while (i < BINDABLE && name.substr(4) != DEFAULT_BINDINGS[i].name) ++i;
        if (i == BINDABLE) return;  // a later version's action
        if (isKey) {
            const KeyCode k = value == NOTHING ? keycode::NONE : keyOfName(value);
            if (value != NOTHING && !bindableKey(k)) return leaveOut(path, lineNo, "names no key that can be bound");
            for (int j = 0; j < BINDABLE; ++j)
                if (j != i && listedKey[j] && k != keycode::NONE && b.key[j] == k)
                    return leaveOut(path, lineNo, "gives a key another line took");
            b.key[i] = k;
            listedKey[i] = true;
        } else {
            const PadButton p = value == NOTHING ? padbutton::NONE : buttonOfName(value);
            if (value != NOTHING && p == padbutton::NONE) return leaveOut(path, lineNo, "names no pad button");
            for (int j = 0; j < BINDABLE; ++j)
                if (j != i && listedButton[j] && p != padbutton::NONE && b.button[j] == p)
                    return leaveOut(path, lineNo, "gives a button another line took");
            b.button[i] = p;
            listedButton[i] = true;
        }
    });
    // What the file gives an action it takes from the one that has it by default.
    for (int i = 0; i < BINDABLE; ++i) {
        for (int j = 0; j < BINDABLE; ++j) {
            if (j == i) continue;
            if (!listedKey[i] && listedKey[j] && b.key[i] == b.key[j]) b.key[i] = keycode::NONE;
            if (!listedButton[i] && listedButton[j] && b.button[i] == b.button[j]) b.button[i] = padbutton::NONE;
        }
    }
    // A way out the file took away (by hand, or by an older version's swaps) is given back.
    for (const std::string& mended : mendBindings(b))
        std::cerr << "mugsley: " << path << " leaves " << mended << std::endl;
    return b;
}

bool saveBindings(const std::string& path, const Bindings& b) {
    const Bindings defaults = defaultBindings();
    std::string text;
    for (int i = 0; i < BINDABLE; ++i) {
        const std::string name = DEFAULT_BINDINGS[i].name;
        if (b.key[i] != defaults.key[i])
            text += "key." + name + "=" + (b.key[i] == keycode::NONE ? NOTHING : keyName(b.key[i])) + "\n";
        if (b.button[i] != defaults.button[i])
            text += "pad." + name + "=" + (b.button[i] == padbutton::NONE ? NOTHING : buttonName(b.button[i])) + "\n";
    }
    FileProblem problem;
    if (!replaceFile(path.c_str(), text, &problem)) {
        std::cerr << "mugsley: " << path << ": " << problem.message << "; the keys chosen are not remembered"
                  << std::endl;
        return false;
    }
    return true;
}

bool keepBindings(const Bindings& b) {
    std::error_code ec;
    std::filesystem::create_directories(playerFolder(), ec);  // a failure is said by the save
    return saveBindings(controlsPath(), b);
}

bool keepSettings(const Settings& s) {
    std::error_code ec;
    std::filesystem::create_directories(playerFolder(), ec);  // a failure is said by the save
    return saveSettings(settingsPath(), s);
}

bool moveOldSettings(const std::string& oldPath, const std::string& newPath) {
    if (oldPath.empty() || fileKind(newPath.c_str()) != FileKind::missing ||
        fileKind(oldPath.c_str()) != FileKind::regular)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(newPath).parent_path(), ec);
    if (!saveSettings(newPath, loadSettings(oldPath))) return false;
    std::remove(oldPath.c_str());
    return true;
}
