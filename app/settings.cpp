#include "app/settings.h"

#include <iostream>

#include "platform/fileops.h"

std::string playerFolder() { return "."; }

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
        if (line == "sound=on") s.mute = false;
        else if (line == "sound=off") s.mute = true;
        else return complain("line " + std::to_string(lineNo) + " is not understood");
    }
    return s;
}

bool saveSettings(const std::string& path, const Settings& s) {
    // The same one-step replace as the top scores: flushed, and over an
    // existing file on every system.
    FileProblem problem;
    if (!replaceFile(path.c_str(), s.mute ? "sound=off\n" : "sound=on\n", &problem)) {
        std::cerr << "mugsley: " << path << ": " << problem.message << "; the sound setting is not remembered"
                  << std::endl;
        return false;
    }
    return true;
}
