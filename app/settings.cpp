#include "app/settings.h"

#include <cstdio>
#include <fstream>
#include <iostream>

std::string playerFolder() { return "."; }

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
