// What the game asks of the system outside its window, whose form differs
// between systems. What reaches the player: a program with no console on
// Windows shows it in a message box, elsewhere it goes to the terminal. Where
// the game lies and where the player's home is, for an installed game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Texts are UTF-8, paths in them too.
// A line of the keys the game answers: the keys as the player reads them
// and what they do.
struct KeyRow {
    std::string keys, does;
};
// The keys in force, told at the start and whenever the player changes them,
// for a system that lists them beside the game or must keep its own uses of
// keys off them (a browser's page): the keyboard's rows, the pad's, and the
// codes of every key bound to an action.
void keysInForce(const std::vector<KeyRow>& keyboard, const std::vector<KeyRow>& pad,
                 const std::vector<unsigned>& bound);

// Help and version texts: to standard output, or wherever the player can read them.
void showText(const std::string& text);
// A command's answer (what --verify found), which scripts read: to standard
// output wherever it was sent (a file, a pipe, the console the program was
// started from), in a message box only where there is none.
void showResult(const std::string& text);
// A problem that stops the game before it starts: standard error or a message box.
void showError(const std::string& text);
// Why the window system refused the last request, in words.
std::string windowSystemError();

// How this system lays out an installed program and the player's files: a
// Unix tree (the program in a games/ or bin/ folder, its pictures under
// share/, the player's files in the XDG folders of the home), or a Windows
// folder (the program with its pictures beside it, the player's files under
// %LOCALAPPDATA%).
enum class FolderStyle { unixTree, windowsFolder };
FolderStyle folderStyle();

// Whether recorded games are kept as files beside the top scores (a
// browser's page keeps them where it keeps the table, after it and never in
// its room).
bool keepsReplayFiles();

// A replay being watched, told to a system that says so beside the window
// too (a browser's page offers the file for download and says what plays).
struct WatchedReplay {
    std::string path;          // the file playing; "" once the watching is over
    std::string mark;          // what the window's mark says: "replay  Bob  340"
    bool ended = false;        // played to its recorded end, then:
    int points = 0;            // its final score
    std::uint64_t digest = 0;  // the whole game's digest, as --verify says it
    std::string problem;       // why it was refused or stopped partway, as --replay says it
};
void tellWatched(const WatchedReplay& watched);
// A replay file the player handed the game from outside it (a browser's file
// picker, a file dropped on its page), taken once: its path among the game's
// files, "" when none waits.
std::string takeHandedInReplay();

// The running executable, or empty when the system cannot tell.
std::filesystem::path executablePath();
// HOME, else the account's home folder; empty when there is none.
std::string homeFolder();
// Where the system keeps the player's local application data
// (%LOCALAPPDATA%); empty where it has no such folder or cannot tell.
std::filesystem::path localAppDataFolder();
// Whether this process may create files in `folder`.
bool canWrite(const std::filesystem::path& folder);
