// The top-score file "classifica.txt": the load-and-merge and the save
// steps over the game's tables, with the file work at this one edge. What
// they do to the rows is leaderboard/ranking.h. No drawing here: reading and
// saving the table needs no window.
#pragma once

#include <string>

#include "leaderboard/ranking.h"

// The table lives in the working folder: the player's data folder.
constexpr const char* CLASSIFICA_FILE = "classifica.txt";

// Reads "classifica.txt" into punteggi/n and merges (nick, punteggio) into
// punteggi2/n2. Logs "reading topscores".
void caricaClassifica(const std::string& nick, int punteggio);
// Whether the last save reached the disk. Enter on the saved table restarts
// only then; after a refused save it tries the save again instead.
struct LastSave {
    bool written;
};
extern LastSave lastSave;

// Names row m with nick and writes punteggi2/n2 to "classifica.txt" whole,
// through a temporary file renamed over it; clears the request. A table that
// could not be read at the game over is read again first, and the finished
// game merged into it; while it still cannot be read nothing is written.
void salvaClassifica(const std::string& nick);

// Tells the system how the table merges where a save of it is stored
// without its lock (a browser's page that goes): into the table stored then,
// by mergeTables. Called once the working folder is the player's.
void shareTable();

// What the leaderboard tells the player about the file beside its own
// messages, kept in plain variables so a frame's content can be compared.
// Set by the merge and by every save.
struct TableTrouble {
    enum class Kind {
        none,
        noPlace,     // the player has no folder for the table: nothing is read or written
        unreadable,  // the table is there but cannot be read: nothing is saved over it
        refused,     // the last save did not reach the disk; the previous table is kept
        unlocked,    // saved, but with no lock against another copy saving at once
    };
    Kind kind = Kind::none;
    std::string reason;  // the system's own words, or why there is no place
    bool operator==(const TableTrouble&) const = default;
};
extern TableTrouble tableTrouble;

// Why the player's files have no folder at all (set once at start-up);
// empty when they have one.
extern std::string whyNoPlayerFolder;
// Whether the player's files have a folder: what is kept is read and saved.
inline bool havePlayerFolder() { return whyNoPlayerFolder.empty(); }
