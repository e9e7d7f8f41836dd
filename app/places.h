// Where the game finds its pictures and keeps the player's files.
//
// Where the executable lies decides, never the folder the game is started
// from. An installed game reads its pictures from its installed tree: on
// Linux it keeps the player's files in the folders the XDG base directory
// conventions name; on Windows in the exe's own folder when that folder is a
// portable copy (marked by PORTABLE_MARK beside the exe) that can be written,
// else in %LOCALAPPDATA%\Mugsley. A build that has no pictures beside it (a
// clone of the sources, a test) keeps everything in the working folder, which
// holds media/.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/system.h"

// Whose folders hold the player's files.
enum class Keeping {
    workingFolder,  // a clone or a bare build: the folder it is started from
    besideProgram,  // a portable Windows copy: the exe's own folder
    perUser,        // an installed game: the player's own folders
};

struct Places {
    std::filesystem::path media;   // the pictures
    std::filesystem::path data;    // classifica.txt
    std::filesystem::path state;   // cout.txt
    std::filesystem::path config;  // settings.txt
    // Where settings.txt was kept before it moved to config; empty when it never moved.
    std::filesystem::path oldConfig;
    Keeping keeping = Keeping::workingFolder;
    bool entersDataFolder = false;  // start-up makes the data folder the working folder (besideProgram or perUser)
    bool portableRefused = false;   // a portable copy whose folder cannot be written
    std::string noHome = "HOME is not set";  // why the player's folders are empty, when they are
};

// What the choice depends on, gathered once at start-up.
struct Surroundings {
    FolderStyle style = FolderStyle::unixTree;
    std::filesystem::path workingFolder;
    std::filesystem::path executable;  // empty when the platform cannot tell
    std::string home, xdgDataHome, xdgStateHome, xdgConfigHome;
    std::filesystem::path localAppData;  // Windows: %LOCALAPPDATA%
    // Whether a folder can take new files (tests stand in for the system).
    bool (*writable)(const std::filesystem::path&) = canWrite;
};

// The installed pictures, relative to the folder of the executable.
constexpr const char* INSTALLED_MEDIA = "../share/games/mugsley/media";
// Beside a Windows exe: the file that makes its folder a portable copy.
constexpr const char* PORTABLE_MARK = "portable.txt";
// The folder in %LOCALAPPDATA% of an installed Windows game.
constexpr const char* WINDOWS_DATA_FOLDER = "Mugsley";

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

// A path as UTF-8 text for the player to read, whatever the system's form.
std::string pathText(const std::filesystem::path& p);
// What to tell of the pictures that did not load out of all of them: the
// folder they were looked for in, and which; empty when all loaded.
std::string picturesTrouble(const std::filesystem::path& folder, const std::vector<std::string>& notLoaded,
                            std::size_t all);
// A few words on where the player's files are kept and why, for --help.
std::string keepingText(const Places& p);
