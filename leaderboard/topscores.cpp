// The top-score file: reading it, merging a finished game into it, writing it
// back. The rows are worked out by leaderboard/ranking; this is where the file
// is read and replaced and where its problems are said.
#include <iostream>
#include <string>

#include "game/game.h"
#include "leaderboard/ranking.h"
#include "leaderboard/topscores.h"
#include "platform/fileops.h"

LastSave lastSave{false};
TableTrouble tableTrouble;
std::string noPlayerFolder;

namespace {

// Problems with the file go to standard error: the log on standard output
// holds only the game's own lines.
void reportProblem(const std::string& what) {
    std::cerr << CLASSIFICA_FILE << ": " << what << std::endl;
}

// The game merged at the last game over, to merge again into a table that
// can only be read later.
struct Finished {
    std::string nick;
    int points = 0;
} finished;

struct TableOnDisk {
    bool readable = true;
    TopTable rows;       // empty rows when there is no file
    std::string reason;  // why it cannot be read
};

// A missing file is an empty table, and so is a name that is no plain file
// (a device or a pipe could block the game or never end); a file that is
// there but cannot be read is not.
TableOnDisk readTableFile() {
    TableReading reading;
    FileProblem problem;
    const FileRead got =
        readFile(CLASSIFICA_FILE, [&](std::string_view piece) { return readMore(reading, piece); }, &problem);
    TableOnDisk disk;
    switch (got) {
    case FileRead::missing:
        break;
    case FileRead::notAFile:
        reportProblem("not a regular file, read as an empty table");
        break;
    case FileRead::failed:
        disk.readable = false;
        disk.reason = problem.reason;
        break;
    case FileRead::read:
        readEnd(reading);
        for (const ReadProblem& p : reading.problems) reportProblem(describe(p));
        disk.rows = reading.rows;
        break;
    }
    return disk;
}

void putTables(const TopTable& old, const Merged& merged) {
    for (int p = 0; p < TOP_ROWS; ++p) {
        punteggi[p] = old[p].score;
        n[p] = old[p].name;
        punteggi2[p] = merged.rows[p].score;
        n2[p] = merged.rows[p].name;
    }
    aggiunto = merged.aggiunto;
    migliora = merged.migliora;
    peggiora = merged.peggiora;
}

TopTable shownTable() {
    TopTable rows;
    for (int p = 0; p < TOP_ROWS; ++p) rows[p] = TopRow{punteggi2[p], n2[p]};
    return rows;
}

// The table could not be read at the game over: read it now. True when it
// could, with the finished game merged into it and row m the player's row
// as the leaderboard's first frame finds it (-1 when the game is not in it).
bool readAgainAndMerge() {
    const TableOnDisk disk = readTableFile();
    if (!disk.readable) {
        reportProblem("cannot read it: " + disk.reason + "; the record is not saved over it");
        tableTrouble.reason = disk.reason;
        return false;
    }
    putTables(disk.rows, mergeGame(disk.rows, finished.nick, finished.points));
    m = -1;
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (n2[i] == finished.nick) m = i;
    }
    tableTrouble = {};
    return true;
}

}  // namespace

void caricaClassifica(const std::string& nick, int punteggio) {
    std::cout << "reading topscores" << std::endl;
    finished = {nick, punteggio};
    tableTrouble = {};
    TopTable old;
    if (!noPlayerFolder.empty()) {
        tableTrouble = {TableTrouble::Kind::noPlace, noPlayerFolder};
    } else {
        TableOnDisk disk = readTableFile();
        if (disk.readable) {
            old = disk.rows;
        } else {
            // The player's rows are still in it: never saved over.
            reportProblem("cannot read it: " + disk.reason + "; it is not saved over until it can be read");
            tableTrouble = {TableTrouble::Kind::unreadable, disk.reason};
        }
    }
    putTables(old, mergeGame(old, nick, punteggio));
}

void salvaClassifica(const std::string& nick) {
    scritturaClassificaAggiornata = false;
    lastSave.written = false;
    if (tableTrouble.kind == TableTrouble::Kind::noPlace) {
        reportProblem("not saved: " + tableTrouble.reason);
        return;
    }
    if (tableTrouble.kind == TableTrouble::Kind::unreadable) {
        if (!readAgainAndMerge()) return;
        if (m < 0) {
            // The table read now holds better games: nothing of this one to keep.
            lastSave.written = true;
            return;
        }
    }
    TopTable rows = shownTable();
    nameForSave(rows, m, nick);
    for (int p = 0; p < TOP_ROWS; ++p) {
        punteggi2[p] = rows[p].score;
        n2[p] = rows[p].name;
    }
    // The file on disk is at every moment one whole table: on any failure the
    // old file stays.
    FileProblem problem;
    lastSave.written = replaceFile(CLASSIFICA_FILE, tableBytes(rows), &problem);
    if (lastSave.written) {
        if (!problem.message.empty()) reportProblem(problem.message);  // saved, but not the usual way
        tableTrouble = {};
    } else {
        reportProblem(problem.message + "; the previous table is kept");
        tableTrouble = {TableTrouble::Kind::refused, problem.reason};
    }
}
