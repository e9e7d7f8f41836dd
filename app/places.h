// Where the game finds its pictures and keeps the player's files.
//
// Started from a folder holding media/ (a clone of the game), everything stays
// in that folder. An installed game reads its pictures from the data folder
// installed beside it and keeps the player's files per user, in the folders
// the XDG base directory conventions name.
#pragma once

#include <filesystem>
#include <string>

struct Places {
    std::filesystem::path media;  // the pictures
    std::filesystem::path data;   // classifica.txt and the player's settings
    std::filesystem::path state;  // cout.txt
    bool perUser = false;         // false: all in the working folder
    std::string noHome = "HOME is not set";  // why data and state are empty, when they are
};

// What the choice depends on, gathered once at start-up.
struct Surroundings {
    std::filesystem::path workingFolder;
    std::filesystem::path executable;  // empty when the platform cannot tell
    std::string home, xdgDataHome, xdgStateHome;
};

// The installed pictures, relative to the folder of the executable.
constexpr const char* INSTALLED_MEDIA = "../share/games/mugsley/media";

Places findPlaces(const Surroundings& s);

// The real surroundings of this process.
Surroundings surroundings();
// This process's places, found on the first call.
const Places& places();

// Creates the player's folders and makes the data folder the working folder,
// so the top-score file keeps its plain name. Says on `err`, one line each,
// which folder cannot be made or written; the game plays on regardless.
// Returns why the player's files cannot be kept anywhere (then nothing may
// be saved: the working folder is no place the player chose), in a few
// words; empty when they can.
std::string enterPlaces(const Places& p, std::ostream& err);
