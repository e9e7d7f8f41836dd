#include "app/settings.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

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

Settings loadSettings(const std::string& path) {
    // Only a plain file, and only its start: a pipe could hold up the start
    // for ever, a link to /dev/zero fill the memory.
    std::string text;
    FileProblem problem;
    const FileRead got = readFile(
        path.c_str(),
        [&](std::string_view piece) {
            text.append(piece.substr(0, MAX_SETTINGS_BYTES + 1 - text.size()));
            return text.size() <= MAX_SETTINGS_BYTES;
        },
        &problem);
    const auto complain = [&](const std::string& what) {
        std::cerr << "mugsley: " << path << " " << what << "; sound stays on" << std::endl;
        return Settings{};
    };
    switch (got) {
    case FileRead::missing:
        return Settings{};
    case FileRead::notAFile:
        return complain("is not a plain file");
    case FileRead::failed:
        return complain("cannot be read (" + problem.reason + ")");
    case FileRead::read:
        break;
    }
    if (text.size() > MAX_SETTINGS_BYTES)
        return complain("is longer than " + std::to_string(MAX_SETTINGS_BYTES) + " bytes");
    Settings s;
    int lineNo = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        int w = 0, h = 0;
        char extra = 0;
        if (line == "sound=on") s.mute = false;
        else if (line == "sound=off") s.mute = true;
        else if (std::sscanf(line.c_str(), "window=%dx%d%c", &w, &h, &extra) == 2 && w >= MIN_WINDOW && h >= MIN_WINDOW &&
                 w <= MAX_WINDOW && h <= MAX_WINDOW) {
            s.windowWidth = w;
            s.windowHeight = h;
        } else return complain("line " + std::to_string(lineNo) + " is not understood");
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
    if (!replaceFile(path.c_str(), text, &problem)) {
        std::cerr << "mugsley: " << path << ": " << problem.message << "; the sound setting is not remembered"
                  << std::endl;
        return false;
    }
    return true;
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
