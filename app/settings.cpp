#include "app/settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "app/places.h"
#include "platform/fileops.h"

// The settings' folder. When it is the data folder, which start-up makes the
// working folder, the plain relative name serves (on Windows the file calls
// take narrow names, which a folder named in another script would not survive).
std::string playerFolder() {
    const Places& p = places();
    return p.config.empty() || p.config == p.data ? "." : p.config.string();
}

std::string settingsPath() { return playerFolder() + "/settings.txt"; }

Settings loadSettings(const std::string& path) {
    Settings s;
    std::ifstream f(path);
    if (!f) return s;
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line) && lineNo < 100) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line == "sound=on") s.mute = false;
        else if (line == "sound=off") s.mute = true;
        else {
            std::cerr << "mugsley: " << path << " line " << lineNo << " is not understood; sound stays on"
                      << std::endl;
            return Settings{};
        }
    }
    return s;
}

bool saveSettings(const std::string& path, const Settings& s) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        f << (s.mute ? "sound=off\n" : "sound=on\n");
        if (!f.flush()) {
            std::cerr << "mugsley: cannot write " << tmp << "; the sound setting is not remembered" << std::endl;
            f.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::cerr << "mugsley: cannot replace " << path << "; the sound setting is not remembered" << std::endl;
        std::remove(tmp.c_str());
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
