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
std::string whyNoPlayerFolder;

namespace {

// Problems with the file go to standard error: the log on standard output
// holds only the game's own lines.
void reportProblem(const std::string& what) {
    std::cerr << CLASSIFICA_FILE << ": " << what << std::endl;
}

// The game of this game over, merged again at each save into the table as
// it stands then: another copy may have saved since.
struct Finished {
    std::string nick;    // the name it entered under (the placeholder)
    int points = 0;
    bool known = false;  // seen holds the file's table as this copy last read or wrote it
    TopTable seen;
    bool saved = false;  // its row went into the file, as savedRow
    TopRow savedRow;
} finished;

// The file's lock for as long as this lives: one copy of the game at a time
// reads, merges and replaces the table.
struct HeldLock {
    FileProblem problem;  // before the lock, which fills it
    FileLock lock;
    HeldLock() : lock(takeFileLock(CLASSIFICA_FILE, FILE_LOCK_WAIT_MS, &problem)) {}
    ~HeldLock() { releaseFileLock(lock); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
};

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

// What a save writes over the table as it stands now, and which row of it
// is the player's (-1: none).
struct Update {
    TopTable rows;
    int row = -1;
    bool remerged = false;  // merged anew into `now`, with these flags
    TopTable now;
    Merged merged;
};

Update updateOf(const TopTable& now) {
    Update u;
    if (finished.known && now == finished.seen) {
        // Nobody saved since: the table on the leaderboard, as named there.
        u.rows = shownTable();
        u.row = m;
        return u;
    }
    if (finished.saved) {
        // Another copy saved over this game's own save: its row is in there,
        // unless the table went (removed, or put back from a copy).
        for (int i = TOP_ROWS - 1; i >= 0; --i) {
            if (now[static_cast<std::size_t>(i)] == finished.savedRow) u.row = i;
        }
        if (u.row >= 0) {
            u.rows = now;
            return u;
        }
    }
    // The game over's merge again, into the table as it is now; the player's
    // row is the one the leaderboard's first frame would take.
    u.remerged = true;
    u.now = now;
    u.merged = mergeGame(now, finished.nick, finished.points);
    u.rows = u.merged.rows;
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (u.rows[static_cast<std::size_t>(i)].name == finished.nick) u.row = i;
    }
    return u;
}

// The leaderboard shows what is saved now, the player's row highlighted.
void show(const Update& u) {
    if (u.remerged) putTables(u.now, u.merged);
    for (int p = 0; p < TOP_ROWS; ++p) {
        punteggi2[p] = u.rows[p].score;
        n2[p] = u.rows[p].name;
    }
    m = u.row;
}

}  // namespace

void caricaClassifica(const std::string& nick, int punteggio) {
    std::cout << "reading topscores" << std::endl;
    finished = Finished{};
    finished.nick = nick;
    finished.points = punteggio;
    tableTrouble = {};
    TopTable old;
    if (!havePlayerFolder()) {
        tableTrouble = {TableTrouble::Kind::noPlace, whyNoPlayerFolder};
    } else {
        const HeldLock held;
        // A copy stopped in its save holds it: its file is whole all the same.
        if (held.lock.state == LockState::busy) reportProblem(held.problem.message + "; read without waiting longer");
        if (held.lock.state == LockState::blocked) reportProblem(held.problem.message + "; read without the lock");
        TableOnDisk disk = readTableFile();
        if (disk.readable) {
            old = disk.rows;
            finished.known = true;
            finished.seen = old;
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
    // One step under the lock: the table read as it stands now, this game
    // merged into it, the file replaced. Another copy's record saved since
    // the game over stays.
    const HeldLock held;
    if (held.lock.state == LockState::busy || held.lock.state == LockState::blocked) {
        reportProblem(held.problem.message + "; the previous table is kept");
        tableTrouble = {TableTrouble::Kind::refused, held.problem.reason};
        return;
    }
    const TableOnDisk disk = readTableFile();
    if (!disk.readable) {
        reportProblem("cannot read it: " + disk.reason + "; the record is not saved over it");
        tableTrouble = {TableTrouble::Kind::unreadable, disk.reason};
        return;
    }
    Update u = updateOf(disk.rows);
    if (u.row < 0 && !(finished.known && disk.rows == finished.seen)) {
        // The table as it is now holds better games: nothing of this one to keep.
        show(u);
        finished.known = true;
        finished.seen = disk.rows;
        lastSave.written = true;
        tableTrouble = {};
        return;
    }
    nameForSave(u.rows, u.row, nick);
    // The file on disk is at every moment one whole table: on any failure the
    // old file stays, and so does the table on the leaderboard.
    FileProblem problem;
    // Where the file can only be rewritten in place, one write of a page must
    // hold it: a hand-edited table of long names has them cut to fit.
    TopTable inPlaceRows = u.rows;
    fitWithin(inPlaceRows, IN_PLACE_LIMIT);
    const std::string inPlace = tableBytes(inPlaceRows);
    lastSave.written = replaceFile(CLASSIFICA_FILE, tableBytes(u.rows), &problem, &inPlace);
    if (lastSave.written && problem.inPlace) u.rows = inPlaceRows;
    if (lastSave.written) {
        show(u);
        finished.known = true;
        finished.seen = u.rows;
        if (u.row >= 0 && u.row < TOP_ROWS) {
            finished.saved = true;
            finished.savedRow = u.rows[static_cast<std::size_t>(u.row)];
        }
        if (!problem.message.empty()) reportProblem(problem.message);  // saved, but not the usual way
        tableTrouble = {};
        if (held.lock.state == LockState::none) {
            reportProblem(held.problem.message + "; saved without the lock");
            // Said on the card once a run: it stays true of that disk.
            static bool said = false;
            if (!said) tableTrouble = {TableTrouble::Kind::unlocked, held.problem.reason};
            said = true;
        }
    } else {
        reportProblem(problem.message + "; the previous table is kept");
        tableTrouble = {TableTrouble::Kind::refused, problem.reason};
    }
}

namespace {

std::string mergeTableTexts(std::string_view stored, std::string_view mine) {
    return tableBytes(mergeTables(readTable(stored).rows, readTable(mine).rows));
}

}  // namespace

void shareTable() { mergeUnlockedSaves(CLASSIFICA_FILE, mergeTableTexts); }
