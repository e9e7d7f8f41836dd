// The top-score file under faults: game overs killed at random moments, saves
// into folders and devices that refuse the write, and names that are not a
// file at all. A confirmed record is never lost, the file is always one whole
// table, and nothing blocks or crashes the game over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "leaderboard/ranking.h"
#include "leaderboard/topscores.h"
#include "tests/leaderboard/game_over.h"
#include "tests/reliability/child.h"
#include "tests/support/scratch.h"

namespace {

const std::string PLACEHOLDER(NICK_LENGTH, '_');

struct Row {
    int score;
    std::string name;
    bool operator==(const Row&) const = default;
};
using Table = std::vector<Row>;

Table emptyTable() { return Table(TOP_ROWS, Row{0, " "}); }

std::string fileText(const Table& rows) {
    std::string text;
    for (const Row& r : rows) text += std::to_string(r.score) + " " + r.name + "\n";
    return text;
}

// The table after a game that beats every row: it goes on top, the last drops.
Table withTopRow(const Table& rows, Row top) {
    Table next{top};
    next.insert(next.end(), rows.begin(), rows.end() - 1);
    return next;
}

// The table a refused save must leave as it was.
Table annAndBob() { return withTopRow(withTopRow(emptyTable(), {300, "Ann         "}), {700, "Bob         "}); }

// Twenty rows whose names are `length` letters long: more than a small device holds.
Table longNames(std::size_t length) {
    Table rows;
    for (int i = 0; i < TOP_ROWS; ++i) rows.push_back({900 - 10 * i, std::string(length, 'a' + i)});
    return rows;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool exists(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0;
}

// Temporary files of the table left in the working folder.
int temporaryFiles() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        count += entry.path().filename().string().rfind("classifica.txt.tmp", 0) == 0;
    return count;
}

// A twelve-letter nickname that tells the game it came from.
std::string nameFor(int score) {
    std::string name = "Game";
    for (int i = 0, v = score; i < NICK_LENGTH - 4; ++i, v /= 26) name += static_cast<char>('a' + v % 26);
    return name;
}

// The game over as the leaderboard runs it: merge the finished game and
// take its row.
void finishGame(int score) {
    newGameOver();
    caricaClassifica(PLACEHOLDER, score);
    classificaLetta = true;
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (n2[i] == PLACEHOLDER) m = i;
    }
}

// Enter with the name typed.
void save(const std::string& name) {
    scritturaClassificaAggiornata = true;
    salvaClassifica(name);
}

// One whole game over: then type the name and press Enter.
void gameOver(int score, const std::string& name) {
    finishGame(score);
    save(name);
}

Table newTable() {
    Table rows;
    for (int i = 0; i < TOP_ROWS; ++i) rows.push_back({punteggi2[i], n2[i]});
    return rows;
}

// Standard output and standard error of the top-score code while f runs.
std::string stderrOf(const std::function<void()>& f) {
    std::ostringstream err, out;
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    f();
    std::cerr.rdbuf(oldErr);
    std::cout.rdbuf(oldOut);
    return err.str();
}

class InScratchFolder : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        testsupport::InScratchFolder::SetUp();
        newGameOver();
    }
};

using KilledGameOvers = InScratchFolder;

TEST_F(KilledGameOvers, AConfirmedRecordIsNeverLostAndTheFileIsAlwaysWhole) {
    // A player process plays game over after game over, each one beating the
    // table, and reports every save that returned. It is killed at random
    // moments, at least 200 times and until enough saves happened and some
    // kill landed inside one; each time the file must hold the table of the
    // last reported save or of the one after it, never a part, never an older
    // one. A busy machine gets more rounds and later kills, not a failure.
    Table table = emptyTable();
    std::mt19937 rng(77);
    int rounds = 0, reported = 0, unreported = 0, leftovers = 0;
    int latestKillUs = 12000;
    constexpr int ENOUGH_SAVES = 50, MAX_ROUNDS = 5000;
    bool everSaved = false;
    for (; rounds < MAX_ROUNDS && (rounds < 200 || reported + unreported < ENOUGH_SAVES || leftovers == 0); ++rounds) {
        if (rounds % 50 == 49 && reported + unreported < rounds / 4) latestKillUs = std::min(2 * latestKillUs, 500000);
        const int firstScore = table[0].score + 10;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(fds[0]);
            std::cout.rdbuf(nullptr);
            std::cerr.rdbuf(nullptr);
            for (int score = firstScore;; score += 10) {
                gameOver(score, nameFor(score));
                if (::write(fds[1], &score, sizeof score) != sizeof score) ::_exit(1);
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, latestKillUs)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the player process stopped by itself";

        int saves = 0;
        for (int score; ::read(fds[0], &score, sizeof score) == sizeof score;) {
            ASSERT_EQ(score, firstScore + 10 * saves);
            table = withTopRow(table, {score, nameFor(score)});
            ++saves;
        }
        ::close(fds[0]);
        reported += saves;

        const std::string now = readBytes(CLASSIFICA_FILE);
        const int pendingScore = firstScore + 10 * saves;
        const Table pending = withTopRow(table, {pendingScore, nameFor(pendingScore)});
        everSaved |= saves > 0;
        if (now == fileText(pending)) {
            table = pending;  // renamed into place, killed before it could tell
            everSaved = true;
            ++unreported;
        } else if (everSaved) {
            ASSERT_EQ(now, fileText(table)) << "round " << rounds << " (" << saves << " saves reported)"
                                            << ": the file is neither the last saved table nor the next";
        } else {
            ASSERT_FALSE(exists(CLASSIFICA_FILE)) << "round " << rounds << ": a file no save wrote";
        }
        leftovers += temporaryFiles() > 0;
    }
    std::cout << rounds << " kills, " << reported << " saves reported, " << unreported
              << " done but unreported, " << leftovers << " kills that left a temporary file\n";
    EXPECT_GT(leftovers, 0) << "no kill landed inside a save: the test proves nothing";
    EXPECT_GE(reported + unreported, ENOUGH_SAVES) << "the player process rarely got to save";

    // A temporary file left by a kill never stands in the way of the next save.
    const int score = table[0].score + 10;
    stderrOf([&] { gameOver(score, "Survivor    "); });
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(withTopRow(table, {score, "Survivor    "})));
    EXPECT_EQ(temporaryFiles(), 0) << "the next save removes what the killed ones left";
}

// Folders and devices that refuse a save for real, even to root: each case
// runs in a child with a mount namespace of its own.
using RefusedSave = InScratchFolder;

std::string bindReadOnly(const std::string& path) {
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return "read-only bind of " + path + ": " + std::strerror(errno);
    return "";
}

TEST_F(RefusedSave, TheOldTableStaysWholeTheRequestIsClearedAndTheGameGoesOn) {
    const Table oldRows = annAndBob();
    // A long name: the new table needs more room than a nearly full device has.
    static const std::string longName(9000, 'z');

    struct Case {
        const char* what;
        std::function<std::string(const std::string& folder)> refuse;  // "" when the fault is in place
        const char* error;  // part of the line on standard error
    };
    const std::vector<Case> cases = {
        {"the folder is a read-only mount", [](const std::string& folder) { return bindReadOnly(folder); },
         "Read-only file system"},
        {"the table is a read-only mount of its own, so it cannot be replaced",
         [](const std::string& folder) { return bindReadOnly(folder + "/" + CLASSIFICA_FILE); }, "cannot replace it"},
        {"the folder's file system is full",
         [&](const std::string& folder) {
             // A tmpfs of two pages over the folder, the old table in one of them.
             if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") != 0)
                 return std::string("tmpfs: ") + std::strerror(errno);
             writeBytes(folder + "/" + CLASSIFICA_FILE, fileText(oldRows));
             return std::string();
         },
         "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(CLASSIFICA_FILE, fileText(oldRows));
        const ChildResult result = inChild([&]() -> std::string {
            if (std::string why = privateMounts(); !why.empty()) return "SKIP " + why;
            if (std::string why = c.refuse(dir.string()); !why.empty()) return "SKIP " + why;
            // The folder may be a new mount over the old path: enter it anew.
            std::filesystem::current_path(dir);
            std::string failures;
            const auto expect = [&](bool ok, const std::string& what) {
                if (!ok) failures += what + "\n";
            };
            stderrOf([] { finishGame(5000); });
            const Table shown = newTable();
            const std::string err = stderrOf([] { save(longName); });
            expect(!scritturaClassificaAggiornata, "the request is still pending");
            expect(newTable() == shown, "the table in memory changed");
            expect(readBytes(CLASSIFICA_FILE) == fileText(oldRows), "the old table changed on disk");
            expect(temporaryFiles() == 0, "the temporary file was left behind");
            expect(err.find("the previous table is kept") != std::string::npos, "no clear message: " + err);
            expect(err.find(c.error) != std::string::npos, "the message does not say why: " + err);
            // Enter again: the same refusal, nothing worse.
            stderrOf([] { save(longName); });
            expect(readBytes(CLASSIFICA_FILE) == fileText(oldRows), "a second save changed the old table");
            // The next game over still reads the old table.
            stderrOf([] { gameOver(5000, "Next        "); });
            Table read;
            for (int i = 0; i < TOP_ROWS; ++i) read.push_back({punteggi[i], n[i]});
            expect(read == oldRows, "the next game over read another table");
            return failures;
        });
        ASSERT_TRUE(result.finished) << "the child crashed or hung";
        if (result.report.rfind("SKIP ", 0) == 0) GTEST_SKIP() << "no private mounts here: " << result.report.substr(5);
        EXPECT_EQ(result.report, "");
        // Outside the child the fault is gone and the old table is still there.
        EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(oldRows));
    }
}

// A folder that refuses new files around a table that may still be written:
// the record is written in place, by one write no kill can cut (see
// KilledInPlace below), so a table of long hand-edited names is cut to fit;
// and the old table survives a device that refuses the write. Root is
// refused like anyone else by giving up root.
TEST_F(RefusedSave, AWritableTableInAFolderThatRefusesNewFilesIsWrittenInPlace) {
    const std::string ZOE = "Zoe         ";
    struct Case {
        const char* what;
        Table old;         // empty: an empty file
        bool fullDevice;   // a tmpfs with no room left
        bool saved;        // the record is on disk afterwards
        const char* said;  // part of the line on standard error
    };
    const std::vector<Case> cases = {
        {"a table of typed names is written whole", annAndBob(), false, true, "the file was written in place"},
        {"a table of 65 KB names has them cut to fit one write", longNames(65000), false, true,
         "the file was written in place"},
        {"a full device refuses the write", {}, true, false, "the previous table is kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string oldText = c.old.empty() ? "" : fileText(c.old);
        writeBytes(CLASSIFICA_FILE, oldText);
        const ChildResult result = inChild([&]() -> std::string {
            if (c.fullDevice) {
                if (std::string why = privateMounts(); !why.empty()) return "SKIP " + why;
                if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8k,mode=755") != 0)
                    return std::string("SKIP tmpfs: ") + std::strerror(errno);
                std::filesystem::current_path(dir);
                writeBytes(CLASSIFICA_FILE, oldText);
                std::ofstream("filler") << std::string(64 << 10, 'f');  // as much as fits
            }
            if (::getuid() == 0) {
                // The folder stays root's; the table becomes nobody's, and so do we.
                if (::chmod(".", 0755) != 0 || ::chown(CLASSIFICA_FILE, 65534, 65534) != 0 || ::setgid(65534) != 0 ||
                    ::setuid(65534) != 0)
                    return std::string("SKIP cannot give up root: ") + std::strerror(errno);
            } else if (::chmod(".", 0555) != 0) {
                return std::string("SKIP chmod: ") + std::strerror(errno);
            }
            std::string failures;
            const std::string err = stderrOf([&] { gameOver(5000, ZOE); });
            const std::string now = readBytes(CLASSIFICA_FILE);
            if (scritturaClassificaAggiornata) failures += "the request is still pending\n";
            if (temporaryFiles() != 0) failures += "a temporary file appeared\n";
            if (err.find("cannot create a temporary file beside classifica.txt: Permission denied") == std::string::npos ||
                err.find(c.said) == std::string::npos)
                failures += "the message does not say what happened: " + err;
            if (!c.saved) {
                if (now != oldText) failures += "the old table did not survive\n";
                return failures;
            }
            if (now.size() > 4096) failures += "more than one write: " + std::to_string(now.size()) + " bytes\n";
            if (now != fileText(newTable())) failures += "the leaderboard does not show what was saved\n";
            const Table expected = withTopRow(c.old, {5000, ZOE});
            const Table saved = newTable();
            for (int i = 0; i < TOP_ROWS; ++i) {
                const Row& want = expected[static_cast<std::size_t>(i)];
                const Row& got = saved[static_cast<std::size_t>(i)];
                if (got.score != want.score || want.name.compare(0, got.name.size(), got.name) != 0 ||
                    got.name.size() < std::min<std::size_t>(want.name.size(), 150))
                    failures += "row " + std::to_string(i + 1) + " is not the start of the row it was\n";
            }
            if (saved[0].name != ZOE) failures += "the player's name was cut\n";
            return failures;
        });
        ::chmod(dir.c_str(), 0700);
        ASSERT_TRUE(result.finished) << "the child crashed or hung";
        if (result.report.rfind("SKIP ", 0) == 0) GTEST_SKIP() << result.report.substr(5);
        EXPECT_EQ(result.report, "");
    }
}

// A save written in place killed at random moments. The fault it guards: a
// table of long hand-edited names (1.3 MB) in a folder the player cannot
// write was rewritten in many writes, and a kill between two left the first
// part new and the rest old, rows of neither table. Every kill must leave
// the table, as the game reads it, the old one or the new one.
using KilledInPlace = InScratchFolder;

// The rows the game reads from a file's bytes.
Table tableIn(const std::string& text) {
    const TableReading read = readTable(text);
    Table rows;
    for (const TopRow& r : read.rows) rows.push_back({r.score, r.name});
    return rows;
}

TEST_F(KilledInPlace, TheTableReadsAsTheOldOrTheNewWhereverTheKillLands) {
    const std::string ZOE = "Zoe         ";
    const std::string oldText = fileText(longNames(65000));
    const Table oldRows = tableIn(oldText);
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(".", 0755), 0);
    writeBytes(CLASSIFICA_FILE, oldText);
    if (root) {
        ASSERT_EQ(::chown(CLASSIFICA_FILE, PLAYER_UID, PLAYER_GID), 0);
    }
    // A save of the record in a player's process: it says when its game over
    // has read the table, and when the save is done; then waits to be killed.
    const auto startSave = [&](int fds[2]) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            std::cout.rdbuf(nullptr);
            std::cerr.rdbuf(nullptr);
            if ((root && !becomePlayer().empty()) || (!root && ::chmod(".", 0555) != 0)) ::_exit(3);
            if (::open("probe", O_WRONLY | O_CREAT, 0644) >= 0) ::_exit(4);  // the folder must refuse new files
            finishGame(5000);
            (void)!::write(fds[1], "r", 1);
            save(ZOE);
            (void)!::write(fds[1], lastSave.written ? "s" : "f", 1);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        return child;
    };
    const auto endSave = [](pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };
    // One save to its end: the new table, as written in place.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = startSave(fds);
    char said[2] = {};
    const bool told = ::read(fds[0], said, 1) == 1 && ::read(fds[0], said + 1, 1) == 1;
    const int status = endSave(child);
    ::close(fds[0]);
    if (WIFEXITED(status) && WEXITSTATUS(status) >= 3) GTEST_SKIP() << "the folder cannot be made to refuse new files";
    ASSERT_TRUE(told && said[1] == 's') << "the save in place did not go through";
    const Table newRows = tableIn(readBytes(CLASSIFICA_FILE));
    ASSERT_NE(newRows, oldRows);
    ASSERT_EQ(newRows[0], (Row{5000, ZOE}));

    std::mt19937 rng(1043);
    int oldSeen = 0, newSeen = 0, neither = 0;
    std::string example;
    int latestUs = 3000;  // after the game over's read: the save follows at once
    for (int round = 0; round < 5000 && (round < 300 || oldSeen == 0 || newSeen == 0); ++round) {
        if (round % 50 == 49 && newSeen == 0) latestUs = std::min(latestUs * 2, 200000);
        if (round % 50 == 49 && oldSeen == 0) latestUs = std::max(latestUs / 2, 50);
        writeBytes(CLASSIFICA_FILE, oldText);
        ASSERT_EQ(::pipe(fds), 0);
        child = startSave(fds);
        char ready = 0;
        if (::read(fds[0], &ready, 1) == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, latestUs)(rng)));
        endSave(child);
        ::close(fds[0]);
        const std::string now = readBytes(CLASSIFICA_FILE);
        const Table read = tableIn(now);
        if (read == oldRows) {
            ++oldSeen;
        } else if (read == newRows) {
            ++newSeen;
        } else {
            ++neither;
            example = std::to_string(now.size()) + " bytes, round " + std::to_string(round);
        }
    }
    std::cout << "killed in place: old " << oldSeen << ", new " << newSeen << ", neither " << neither << "\n";
    EXPECT_EQ(neither, 0) << "tables of neither, as " << example;
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

// Names under which there is no plain file: a device that never ends, one
// that refuses every write, a pipe nobody writes into, a folder.
using NotAFile = InScratchFolder;

TEST_F(NotAFile, TheGameOverNeitherBlocksNorCrashesAndTheSaveWritesAPlainFile) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a link to /dev/zero, one endless line", [] { std::filesystem::create_symlink("/dev/zero", CLASSIFICA_FILE); }},
        {"a link to /dev/full", [] { std::filesystem::create_symlink("/dev/full", CLASSIFICA_FILE); }},
        {"a link to /dev/urandom, endless noise", [] { std::filesystem::create_symlink("/dev/urandom", CLASSIFICA_FILE); }},
        {"a pipe with no writer", [] { ASSERT_EQ(::mkfifo(CLASSIFICA_FILE, 0644), 0); }},
        {"a dangling link", [] { std::filesystem::create_symlink("nowhere/classifica.txt", CLASSIFICA_FILE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(CLASSIFICA_FILE);
        c.make();
        const ChildResult result = inChild(
            []() -> std::string {
                std::string failures;
                stderrOf([] { gameOver(40, "Bob         "); });
                if (newTable() != withTopRow(emptyTable(), {40, "Bob         "}))
                    failures += "the merge did not start from an empty table\n";
                if (readBytes(CLASSIFICA_FILE) != fileText(newTable())) failures += "the save did not write the table\n";
                return failures;
            },
            std::chrono::seconds(10));
        ASSERT_TRUE(result.finished) << "the game over hung or crashed";
        EXPECT_EQ(result.report, "");
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(CLASSIFICA_FILE)));
    }
}

}  // namespace

namespace {

// A table that is there but that the player cannot read: a root-owned 0600
// file in the player's own folder, the game run by the player (here the
// account nobody); run by someone other than root, a file its owner made
// unreadable. It must never be saved over, and Enter reads it again.
using UnreadableTable = InScratchFolder;

std::string readUntilNul(int fd) {
    std::string text;
    for (char c; ::read(fd, &c, 1) == 1 && c != '\0';) text += c;
    return text;
}

TEST_F(UnreadableTable, IsNeverSavedOverAndEnterReadsItAgainBeforeMerging) {
    Table old;
    for (int i = 0; i < TOP_ROWS; ++i) old.push_back({2000 - 100 * i, "Old" + std::to_string(i)});
    writeBytes(CLASSIFICA_FILE, fileText(old));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir.c_str(), PLAYER_UID, PLAYER_GID), 0);
        ASSERT_EQ(::chmod(CLASSIFICA_FILE, 0600), 0);
    } else {
        ASSERT_EQ(::chmod(CLASSIFICA_FILE, 0), 0);
    }
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::string report;
        const auto say = [&](const std::string& text) { (void)!::write(toParent[1], text.c_str(), text.size() + 1); };
        const auto expect = [&](bool ok, const std::string& what) {
            if (!ok) report += what + "\n";
        };
        if (std::string why = root ? becomePlayer() : ""; !why.empty()) {
            say("SKIP " + why);
            ::_exit(0);
        }
        if (const int fd = ::open(CLASSIFICA_FILE, O_RDONLY); fd >= 0) {
            say("SKIP the player can read the table after all");
            ::_exit(0);
        }
        // The game over: the table reads as nothing, and says why.
        std::string err = stderrOf([] {
            newGameOver();
            caricaClassifica(PLACEHOLDER, 1050);
            for (int i = 0; i < TOP_ROWS; ++i)
                if (n2[i] == PLACEHOLDER) m = i;
        });
        expect(tableTrouble == TableTrouble{TableTrouble::Kind::unreadable, "Permission denied"},
               "the trouble is not an unreadable table: " + tableTrouble.reason);
        expect(err.find("classifica.txt: cannot read it: Permission denied") != std::string::npos,
               "no clear line on standard error: " + err);
        expect(m == 0, "the player's row is not row 1 of the empty table");
        // Enter: still unreadable, so nothing is written.
        err = stderrOf([] {
            scritturaClassificaAggiornata = true;
            salvaClassifica("Zoe         ");
        });
        expect(!lastSave.written, "the save counts as done");
        expect(tableTrouble.kind == TableTrouble::Kind::unreadable, "the trouble was forgotten");
        expect(err.find("the record is not saved over it") != std::string::npos, "the refusal is not said: " + err);
        say(report);
        report.clear();
        char go;
        if (::read(toChild[0], &go, 1) != 1) ::_exit(1);
        // Enter again, once the table can be read: merged into it and saved.
        err = stderrOf([] {
            scritturaClassificaAggiornata = true;
            salvaClassifica("Zoe         ");
        });
        expect(lastSave.written, "the save after the table became readable failed: " + err);
        expect(tableTrouble.kind == TableTrouble::Kind::none, "the trouble stays");
        expect(m == 10, "the player's row is not where 1050 points go in the table read: " + std::to_string(m));
        say(report);
        ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    const std::string first = readUntilNul(toParent[0]);
    if (!root) ::chmod(CLASSIFICA_FILE, 0600);
    const std::string afterRefusals = readBytes(CLASSIFICA_FILE);
    ::chmod(CLASSIFICA_FILE, 0644);
    (void)!::write(toChild[1], "g", 1);
    const std::string second = readUntilNul(toParent[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(toParent[0]);
    ::close(toChild[1]);
    if (first.rfind("SKIP ", 0) == 0) GTEST_SKIP() << first.substr(5);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's process crashed";
    EXPECT_EQ(first, "");
    EXPECT_EQ(afterRefusals, fileText(old)) << "the unreadable table was saved over";
    EXPECT_EQ(second, "");
    Table expected = old;
    expected.insert(expected.begin() + 10, Row{1050, "Zoe         "});
    expected.pop_back();
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(expected)) << "the record was not merged into the table read";
}

}  // namespace

namespace {

// Two copies of the game saving at the same moment and a third reading the
// table all the while: every read finds one whole table, and so does every
// moment both copies are killed at; and no record either copy saved is lost
// to the other's save.
using ConcurrentSaves = InScratchFolder;

// A record's name tells its copy and its score, so a row torn from two
// tables, or one no save wrote, shows. Long: each save takes a while, so the
// two overlap often.
std::string recordName(int copy, int score) {
    return std::string(copy == 0 ? 2000 : 1500, copy == 0 ? 'a' : '#') + std::to_string(score);
}

// What a whole table written by these saves looks like: twenty rows, best
// first, each one of the first table's or a record of one of the copies.
std::string wholeTableProblem(const std::string& text, const Table& first) {
    std::istringstream in(text);
    std::string line;
    int rows = 0, above = INT_MAX;
    while (std::getline(in, line)) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) return "a line without a blank";
        const int score = std::atoi(line.c_str());
        const Row row{score, line.substr(blank + 1)};
        if (std::find(first.begin(), first.end(), row) == first.end() && row.name != recordName(0, score) &&
            row.name != recordName(1, score))
            return "line " + std::to_string(rows + 1) + " no save wrote";
        if (score > above) return "rows out of order";
        above = score;
        ++rows;
    }
    if (rows != TOP_ROWS || text.empty() || text.back() != '\n') return std::to_string(rows) + " lines";
    return "";
}

TEST_F(ConcurrentSaves, TwoCopiesSavingAtOnceKeepEveryRecordInOneWholeTable) {
    const Table first = longNames(1000);
    writeBytes(CLASSIFICA_FILE, fileText(first));
    std::mt19937 rng(2024);
    constexpr int ROUNDS = 60, SAVES_PER_ROUND = 12;
    int reads = 0, broken = 0, brokenAfterKill = 0, lost = 0, saves = 0;
    std::string example;
    for (int round = 0; round < ROUNDS; ++round) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        ASSERT_EQ(::fcntl(saved[0], F_SETFL, O_NONBLOCK), 0);
        // Every game of this round beats the table; the copies' scores interleave.
        const int base = 100000 * (round + 1);
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            ASSERT_NE(writers[w], -1);
            if (writers[w] == 0) {
                ::close(saved[0]);
                std::cout.rdbuf(nullptr);
                std::cerr.rdbuf(nullptr);
                for (int score = base + w;; score += 2) {
                    gameOver(score, recordName(w, score));
                    if (!lastSave.written) ::_exit(1);
                    if (::write(saved[1], &score, sizeof score) != sizeof score) ::_exit(1);
                }
            }
        }
        ::close(saved[1]);
        // Read while both save, until they have saved a dozen times between them.
        std::vector<int> reported;
        const auto drain = [&] {
            int score;
            ssize_t r;
            while ((r = ::read(saved[0], &score, sizeof score)) == sizeof score) reported.push_back(score);
            return r != 0;  // false: both writers are gone
        };
        while (reported.size() < SAVES_PER_ROUND && drain()) {
            const std::string problem = wholeTableProblem(readBytes(CLASSIFICA_FILE), first);
            ++reads;
            if (!problem.empty()) {
                ++broken;
                example = problem;
            }
        }
        // Both killed somewhere in a save.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
        for (pid_t w : writers) ::kill(w, SIGKILL);
        for (pid_t w : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(w, &status, 0), w);
            ASSERT_TRUE(WIFSIGNALED(status)) << "a writer stopped by itself";
        }
        drain();
        ::close(saved[0]);
        const std::string now = readBytes(CLASSIFICA_FILE);
        if (const std::string problem = wholeTableProblem(now, first); !problem.empty()) {
            ++brokenAfterKill;
            example = problem + " after the kills of round " + std::to_string(round);
        }
        // The best reported records are all there: at most one unreported save
        // of each copy may have pushed the last two out.
        std::sort(reported.rbegin(), reported.rend());
        for (std::size_t i = 0; i < reported.size() && i < TOP_ROWS - 2; ++i) {
            const int score = reported[i];
            lost += now.find(std::to_string(score) + " " + recordName(score % 2, score) + "\n") == std::string::npos;
        }
        saves += static_cast<int>(reported.size());
    }
    std::cout << reads << " reads and " << saves << " saves during " << ROUNDS << " rounds of two copies saving\n";
    EXPECT_EQ(broken, 0) << "reads that found no whole table, as " << example;
    EXPECT_EQ(brokenAfterKill, 0) << "kills that left no whole table, as " << example;
    EXPECT_EQ(lost, 0) << "saved records that another copy's save threw away";
    // What the kills left behind goes with the next save.
    stderrOf([&] { gameOver(100000 * (ROUNDS + 1), "Last        "); });
    EXPECT_EQ(temporaryFiles(), 0);
}

}  // namespace

namespace {

// The lock file's name taken by a folder or a pipe, and no table yet: eight
// copies saving at the same moment still exclude each other (the second
// lock name), so every record one reports written is in the table; with
// both names taken nothing is saved and the card names what is in the way.
using LockFileInTheWay = InScratchFolder;

// Eight game overs started at one moment; the scores each copy saw written.
std::vector<int> eightAtOnce(int round) {
    int go[2], saved[2];
    if (::pipe(go) != 0 || ::pipe(saved) != 0) return {};
    std::vector<pid_t> copies;
    for (int c = 0; c < 8; ++c) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(go[1]);
            char start;
            (void)!::read(go[0], &start, 1);  // all of them at once
            const int score = 1000 * (round + 1) + c;
            stderrOf([&] { gameOver(score, nameFor(score)); });
            if (lastSave.written) (void)!::write(saved[1], &score, sizeof score);
            ::_exit(0);
        }
        copies.push_back(child);
    }
    ::close(go[0]);
    ::close(saved[1]);
    ::close(go[1]);  // the start: every read of it ends now
    for (pid_t child : copies) ::waitpid(child, nullptr, 0);
    std::vector<int> written;
    int score;
    while (::read(saved[0], &score, sizeof score) == sizeof score) written.push_back(score);
    ::close(saved[0]);
    return written;
}

TEST_F(LockFileInTheWay, EightCopiesSavingAtOnceKeepEveryRecordTheyReportWritten) {
    const std::string lock = std::string(CLASSIFICA_FILE) + ".lock";
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a folder", [&] { std::filesystem::create_directory(lock); }},
        {"a pipe", [&] { ::mkfifo(lock.c_str(), 0644); }},
    };
    for (const auto& [what, takeTheName] : cases) {
        SCOPED_TRACE(what);
        int lost = 0, written = 0;
        for (int round = 0; round < 10; ++round) {
            std::filesystem::remove_all(lock);
            std::filesystem::remove_all(lock + "2");
            std::filesystem::remove(CLASSIFICA_FILE);
            takeTheName();
            const std::vector<int> saved = eightAtOnce(round);
            const std::string table = readBytes(CLASSIFICA_FILE);
            for (int score : saved) lost += table.find(std::to_string(score) + " " + nameFor(score)) == std::string::npos;
            written += static_cast<int>(saved.size());
        }
        EXPECT_EQ(written, 80) << "a save was refused";
        EXPECT_EQ(lost, 0) << "records reported written that another copy's save threw away";
    }
}

TEST_F(LockFileInTheWay, BothNamesTakenRefusesTheSaveAndSaysWhatIsInTheWay) {
    writeBytes(CLASSIFICA_FILE, fileText(annAndBob()));
    std::filesystem::create_directory(std::string(CLASSIFICA_FILE) + ".lock");
    ASSERT_EQ(::mkfifo((std::string(CLASSIFICA_FILE) + ".lock2").c_str(), 0644), 0);
    const std::string err = stderrOf([] { gameOver(5000, "Zed         "); });
    EXPECT_FALSE(lastSave.written);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(annAndBob()));
    EXPECT_EQ(tableTrouble.kind, TableTrouble::Kind::refused);
    EXPECT_EQ(tableTrouble.reason, "in the way: classifica.txt.lock (a folder), .lock2 (a pipe)");
    EXPECT_NE(err.find("classifica.txt.lock is a folder, classifica.txt.lock2 is a pipe"), std::string::npos) << err;
    // Moved away: Enter saves.
    std::filesystem::remove(std::string(CLASSIFICA_FILE) + ".lock2");
    stderrOf([] { save("Zed         "); });
    EXPECT_TRUE(lastSave.written);
    EXPECT_EQ(tableTrouble.kind, TableTrouble::Kind::none);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(withTopRow(annAndBob(), {5000, "Zed         "})));
}

}  // namespace
