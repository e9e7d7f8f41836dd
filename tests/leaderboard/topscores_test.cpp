// The top-score file, the merge of a finished game and the save, without a window.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>

#include "fixture.h"
#include "leaderboard/topscores.h"
#include "platform/fileops.h"

// Every fsync of this process, by the path it was called on: the test binary's
// own fsync stands in front of the C library's and passes the call on, or
// fails as a device that cannot flush does.
std::vector<std::string> flushedPaths;
// While this is true, each flush in the process fails, so a test that sets it must clear it again
// straight after the save it is meant for.
bool flushFails = false;

// C linkage gives the function the plain symbol name fsync, which is what lets calls from the save
// code land here. The path is recorded before the outcome is decided, so a refused flush shows up
// in the list too.
extern "C" int fsync(int fd) {
    char link[64], path[4096];
    // The link under /proc names the file as it is called at this moment. A temporary file flushed
    // before its rename is therefore recorded under its temporary name, and one flushed afterwards
    // would carry the final name.
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink adds no terminating zero, so the string has to be built from the returned length; a
    // length of 0 or -1 is recorded as "?".
    const ssize_t len = ::readlink(link, path, sizeof path);
    flushedPaths.push_back(len > 0 ? std::string(path, static_cast<std::size_t>(len)) : "?");
    if (flushFails) {
        errno = EIO;
        return -1;
    }
    using Fsync = int (*)(int);
    // RTLD_NEXT skips this definition and finds the next one in search order. A plain call to
    // fsync here would recurse without end. The static keeps the lookup to a single time.
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

// Another copy of the game stopped in the middle of its work (Ctrl-Z, a
// debugger): a child process that does something, says whether it could,
// and then holds what it took until it is let go.
class StoppedCopy {
public:
    StoppedCopy() {
        if (::pipe(said_) != 0 || ::pipe(go_) != 0) said_[0] = -1;
    }
    StoppedCopy(const StoppedCopy&) = delete;
    StoppedCopy& operator=(const StoppedCopy&) = delete;
    ~StoppedCopy() {
        if (pid_ > 0) letGo();
        for (int fd : {said_[0], said_[1], go_[0], go_[1]})
            if (fd >= 0) ::close(fd);
    }
    // Starts the child, which runs `take`; true when it says it could.
    template <typename Take>
    bool holds(Take take) {
        if (said_[0] < 0) return false;
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            const char ok = take() ? 'y' : 'n';
            (void)!::write(said_[1], &ok, 1);
            char go;
            (void)!::read(go_[0], &go, 1);
            ::_exit(0);
        }
        char ok = 'n';
        return ::read(said_[0], &ok, 1) == 1 && ok == 'y';
    }
    // Lets the child go and waits for its end.
    bool letGo() {
        (void)!::write(go_[1], "g", 1);
        const bool ended = ::waitpid(pid_, nullptr, 0) == pid_;
        pid_ = 0;
        return ended;
    }

private:
    int said_[2] = {-1, -1}, go_[2] = {-1, -1};
    pid_t pid_ = 0;
};

// Runs f with std::cout and std::cerr captured.
template <class F>
std::pair<std::string, std::string> captured(F f) {
    // The old buffers go back by plain statements after f, so f has to return normally. Both
    // streams must be restored before out and err go out of scope, or they would point at
    // destroyed buffers.
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    f();
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {out.str(), err.str()};
}

// Runs one merge with its log output thrown away. The results are read from the globals afterwards
// through oldTable(), newTable() and the three flags.
void load(int score, const std::string& nick = PLACEHOLDER) {
    captured([&] { caricaClassifica(nick, score); });
}

// The game over of a game of `score` over what the file holds, its row taken
// as the leaderboard's first frame takes it: the last that bears the
// placeholder.
void finishGame(int score) {
    newGameOver();
    load(score);
    classificaLetta = true;
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (n2[i] == PLACEHOLDER) m = i;
    }
}

// Enter with the name typed: the save, and what it said on standard error.
std::string saveAs(const std::string& name) {
    scritturaClassificaAggiornata = true;
    return captured([&] { salvaClassifica(name); }).second;
}

// Twenty rows, best first, every one scoring more than 50 but the last, which scores exactly 50.
std::vector<Row> fullTable() {
    std::vector<Row> rows;
    // The scores fall by 10 from 1000 to 820, which leaves a wide gap above the 50 of the last
    // row. A test can thus tie with row 20 or fall below it without touching another row.
    for (int i = 0; i < TOP_ROWS - 1; ++i) rows.push_back({1000 - 10 * i, "Row" + std::to_string(i)});
    rows.push_back({50, "Last"});
    return rows;
}

// The table comes in by value, so the caller's copy stays as it was; at must be an existing index.
std::vector<Row> with(std::vector<Row> rows, int at, Row row) {
    rows[at] = std::move(row);
    return rows;
}

using TopScoreFile = InTempDir;

// The three numbers are the flags expected after the merge. In the cases below aggiunto is 1 when
// the new row got a place, migliora when it also displaced the player's older row, and peggiora
// when a better own row kept it out.
struct MergeCase {
    const char* what;
    std::optional<std::vector<Row>> file;  // no file at all when empty
    int score;
    std::vector<Row> expected;
    int aggiunto, migliora, peggiora;
};

TEST_F(TopScoreFile, MergePlacesTheFinishedGame) {
    const std::vector<Row> full = fullTable();
    // The player's own old row at index 5 and a new 975 placed at index 3: the
    // old own row, pushed to index 6, leaves again and row 20 stays.
    const std::vector<Row> ownRowAt5 = with(full, 5, {950, PLACEHOLDER});
    // Index 5 already held 950 (1000 - 10 * 5), so giving that row the player's name keeps the
    // order. 975 belongs between 980 at index 2 and 970 at index 3. The erase has to follow the
    // insert, because index 6 counts the inserted row; the length ends at 20 again and the 50
    // stays last.
    std::vector<Row> expectedOwnBelow = ownRowAt5;
    expectedOwnBelow.insert(expectedOwnBelow.begin() + 3, {975, PLACEHOLDER});
    expectedOwnBelow.erase(expectedOwnBelow.begin() + 6);

    // The cases pin down two rules together: a tie places the new score above the old one, and a
    // player keeps a single row. With an own 400 at index 1, a 450 or a 400 takes over that place,
    // while a 350 is dropped and only peggiora is raised.
    const std::vector<MergeCase> cases = {
        {"no file, 0 points: row 1", std::nullopt, 0, padded({{0, PLACEHOLDER}}), 1, 0, 0},
        {"a tie goes above the old row",
         padded({{300, "Ann"}, {200, "Bea"}, {100, "Cid"}}), 200,
         padded({{300, "Ann"}, {200, PLACEHOLDER}, {200, "Bea"}, {100, "Cid"}}), 1, 0, 0},
        {"a short file: 0 points enter at the first empty row",
         padded({{300, "Ann"}, {200, "Bea"}}), 0,
         padded({{300, "Ann"}, {200, "Bea"}, {0, PLACEHOLDER}}), 1, 0, 0},
        {"full table: a tie with row 20 pushes it out", full, 50, with(full, 19, {50, PLACEHOLDER}), 1, 0, 0},
        {"full table: below every row, nothing changes", full, 40, full, 0, 0, 0},
        {"own row just below is replaced",
         padded({{500, "Ann"}, {400, PLACEHOLDER}, {300, "Bea"}}), 450,
         padded({{500, "Ann"}, {450, PLACEHOLDER}, {300, "Bea"}}), 1, 1, 0},
        {"own row further below leaves, the rows after it and row 20 stay",
         ownRowAt5, 975, expectedOwnBelow, 1, 1, 0},
        {"own equal row: the new one takes its place",
         padded({{500, "Ann"}, {400, PLACEHOLDER}, {300, "Bea"}}), 400,
         padded({{500, "Ann"}, {400, PLACEHOLDER}, {300, "Bea"}}), 1, 1, 0},
        {"own better row above: the table stays as it was",
         padded({{500, "Ann"}, {400, PLACEHOLDER}, {300, "Bea"}}), 350,
         padded({{500, "Ann"}, {400, PLACEHOLDER}, {300, "Bea"}}), 0, 0, 1},
        {"names differing by a trailing blank or a letter are not the player's",
         padded({{500, PLACEHOLDER + " "}, {400, "___________"}, {300, "Bea"}}), 450,
         padded({{500, PLACEHOLDER + " "}, {450, PLACEHOLDER}, {400, "___________"}, {300, "Bea"}}), 1, 0, 0},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the previous case has to go first, or the case without a file would read it.
        std::filesystem::remove(CLASSIFICA_FILE);
        if (c.file) writeBytes(CLASSIFICA_FILE, fileText(*c.file));
        resetGameOver();
        load(c.score);
        EXPECT_EQ(newTable(), c.expected);
        // The merge works on a second table: the old one still shows exactly what the file held,
        // or twenty unused rows when there was no file.
        EXPECT_EQ(oldTable(), c.file ? *c.file : padded({}));
        EXPECT_EQ(aggiunto, c.aggiunto);
        EXPECT_EQ(migliora, c.migliora);
        EXPECT_EQ(peggiora, c.peggiora);
    }
}

// There is no reset before this load, so the merge has to clear the flags itself. A leftover
// aggiunto must not make it believe the row is already placed. 450 still goes in over the own 400,
// which sets migliora anew, while peggiora drops from 1 to 0.
TEST_F(TopScoreFile, MergeStartsFromAnUnplacedRowAndFreshFlags) {
    writeBytes(CLASSIFICA_FILE, fileText(padded({{500, "Ann"}, {400, PLACEHOLDER}})));
    aggiunto = 1;  // left over from a game the restart did not clear
    migliora = 1;
    peggiora = 1;
    load(450);
    EXPECT_EQ(newTable(), padded({{500, "Ann"}, {450, PLACEHOLDER}}));
    EXPECT_EQ(migliora, 1);
    EXPECT_EQ(peggiora, 0);
}

TEST_F(TopScoreFile, LogsOneLinePerMergeOnStandardOutputOnly) {
    writeBytes(CLASSIFICA_FILE, "300 Ann\n");
    auto [out, err] = captured([] { caricaClassifica(PLACEHOLDER, 10); });
    EXPECT_EQ(out, "reading topscores\n");
    EXPECT_EQ(err, "");
    std::filesystem::remove(CLASSIFICA_FILE);
    // The tie assigns into the two strings bound above, so the second run replaces the first run's
    // text and does not add to it.
    std::tie(out, err) = captured([] { caricaClassifica(PLACEHOLDER, 10); });
    EXPECT_EQ(out, "reading topscores\n") << "a missing file is no error";
    EXPECT_EQ(err, "");
}

// The line is a std::string and not a C string, so that a case can carry a zero byte in the middle
// of a name.
struct LineCase {
    std::string line;  // one line of the file, without its line break
    Row row;
};

// The score text ends at the first blank and the name is all that follows that one blank, so "120
// two" gives the name " two". A line without a blank serves as both: "250" reads as score 250 with
// the name "250". In " 50 Bob" the score text is empty, which gives 0 and the name "50 Bob".
TEST_F(TopScoreFile, ReadsEveryLineAsScoreAndName) {
    const std::vector<LineCase> cases = {
        {"120 Bob", {120, "Bob"}},
        {"120  two  blanks  ", {120, " two  blanks  "}},
        {"250", {250, "250"}},
        {"70 ", {70, ""}},
        {"-3 Neg", {-3, "Neg"}},
        {"+7 Pia", {7, "Pia"}},
        {"\t8 Tab", {8, "Tab"}},
        {"12abc Zed", {12, "Zed"}},
        {"300 Jos\xe9 \xff", {300, "Jos\xe9 \xff"}},
        {std::string("5 a\0b", 5), {5, std::string("a\0b", 3)}},
        {"40 Lone\rCR", {40, "Lone\rCR"}},
        // Score text that is not a number reads as 0, the name as usual.
        {"", {0, ""}},
        {" 50 Bob", {0, "50 Bob"}},
        {"abc def", {0, "def"}},
        {"- Dash", {0, "Dash"}},
        {"\xff\xfe", {0, "\xff\xfe"}},
        // Numbers beyond 32 bits are held at the limit.
        {"2147483647 Max", {INT_MAX, "Max"}},
        {"2147483648 Over", {INT_MAX, "Over"}},
        {"-2147483648 Min", {INT_MIN, "Min"}},
        {"-2147483649 Under", {INT_MIN, "Under"}},
        {"99999999999999999999999999999999 Huge", {INT_MAX, "Huge"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.line));
        // The second line shows that an odd first line uses up its own line break and nothing
        // more.
        writeBytes(CLASSIFICA_FILE, c.line + "\n" + "11 Next\n");
        load(0);
        EXPECT_EQ(oldTable()[0], c.row);
        EXPECT_EQ(oldTable()[1], (Row{11, "Next"})) << "the line after it is read too";
    }
}

TEST_F(TopScoreFile, ReadsWindowsLineEndsLikePlainOnes) {
    // Each carriage return at the end of a line is dropped, even two in a row as after "Two", and
    // also the one at the very end of the file. A blank that stands before it, as in "Bea ", stays
    // part of the name.
    writeBytes(CLASSIFICA_FILE, "300 Ann\r\n200 Bea \r\n100 \r\n\r\n5 Two\r\r\n7 Last\r");
    load(-1);
    // A name never ends in a carriage return: saved, it would read back without it.
    EXPECT_EQ(oldTable(), padded({{300, "Ann"}, {200, "Bea "}, {100, ""}, {0, ""}, {5, "Two"}, {7, "Last"}}));
}

TEST_F(TopScoreFile, DamagedLinesNeverStopTheRestOfTheFile) {
    // Long lines, but all of them within what twenty lines can hold.
    const std::string longDigits(400000, '9');
    writeBytes(CLASSIFICA_FILE, "\n" + std::string("\0\xff zz", 5) + "\n" + longDigits + " long\n" +
                                    std::string(300000, ' ') + "\n" + "77 After\r\n" + "1 Last");
    std::string err;
    std::tie(std::ignore, err) = captured([] { caricaClassifica(PLACEHOLDER, -1); });
    const auto old = oldTable();
    EXPECT_EQ(old[0], (Row{0, ""}));
    EXPECT_EQ(old[1], (Row{0, "zz"}));
    EXPECT_EQ(old[2].score, INT_MAX);
    EXPECT_EQ(old[2].name, std::string(MAX_NAME_BYTES, '9')) << "a huge line keeps its start only";
    EXPECT_EQ(old[3], (Row{0, std::string(MAX_NAME_BYTES, ' ')}));
    EXPECT_EQ(old[4], (Row{77, "After"}));
    EXPECT_EQ(old[5], (Row{1, "Last"}));
    EXPECT_EQ(old[6], (Row{0, " "}));
    EXPECT_NE(err.find("classifica.txt: line 1: the score is not a number"), std::string::npos) << err;
    EXPECT_NE(err.find("line 3 is longer than"), std::string::npos) << err;

    // What was read saves as a file that reads back the very same table.
    ASSERT_EQ(newTable(), old);
    salvaClassifica(PLACEHOLDER);
    load(-1);
    EXPECT_EQ(oldTable(), old);
}

// Around the longest line kept: where the line break, a carriage return or
// the end of the file falls decides what is kept and whether a cut is reported.
TEST_F(TopScoreFile, LinesAtTheLengthLimitKeepTheirStartAndTheNextLine) {
    struct Case {
        std::string line;  // the first line, before its line break (if any)
        bool breakAfter;
        std::string name;  // the name read from it
        bool cut;
    };
    // Two bytes for "1 " and the rest filled with x, which makes exactly MAX_LINE_BYTES before the
    // line break.
    const std::string full = "1 " + std::string(MAX_LINE_BYTES - 2, 'x');  // exactly the limit
    const std::string name = std::string(MAX_NAME_BYTES, 'x');
    // The limit counts the carriage return. A full line plus "\r" is one byte too long and is
    // reported as cut, although only the "\r" is lost. One byte less plus "\r" just fits, so the
    // "\r" is dropped as a line end and no cut is reported.
    const std::vector<Case> cases = {
        {full, true, name, false},
        {full, false, name, false},
        {full + "y", true, name, true},
        {full + "\r", true, name, true},
        {full.substr(0, MAX_LINE_BYTES - 1) + "\r", true, name, false},
        {full + std::string(100000, 'z'), false, name, true},
    };
    for (const Case& c : cases) {
        // The lines differ mainly in their last bytes, so three of them are enough to tell the
        // cases apart in a failure message.
        SCOPED_TRACE(::testing::PrintToString(c.line.substr(c.line.size() - 3)) + (c.breakAfter ? " then a line break" : " at the end"));
        writeBytes(CLASSIFICA_FILE, c.breakAfter ? c.line + "\n" + "11 Next\n" : c.line);
        std::string err;
        std::tie(std::ignore, err) = captured([] { caricaClassifica(PLACEHOLDER, -1); });
        EXPECT_EQ(oldTable()[0], (Row{1, c.name}));
        EXPECT_EQ(oldTable()[1], (c.breakAfter ? Row{11, "Next"} : Row{0, " "}));
        // The warning must appear exactly when something was cut: a missing one and a needless one
        // both fail here.
        EXPECT_EQ(err.find("line 1 is longer than") != std::string::npos, c.cut) << err;
    }
}

// Bytes this process has read so far, from any file.
std::uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        std::uint64_t value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return 0;
}

TEST_F(TopScoreFile, AFileThatGoesOnPastTwentyLinesIsReadNoFurther) {
    // Huge files that cost nothing on disk: the game over reads no more of
    // them than twenty lines can hold, so it takes no longer than a table.
    constexpr off_t HUGE = off_t(20) << 30;  // 20 GiB, sparse
    const std::string fullLine = "7 " + std::string(MAX_LINE_BYTES - 2, 'x');
    std::string nineteen;
    for (int i = 0; i < TOP_ROWS - 1; ++i) nineteen += fullLine + "\n";
    std::vector<Row> nineteenRows(TOP_ROWS - 1, Row{7, std::string(MAX_NAME_BYTES, 'x')});
    struct Case {
        const char* what;
        std::string text;  // at the file's start, the rest a hole of zero bytes
        std::vector<Row> rows;
        bool beyondSaid;  // the rest of the file is said not to be read
    };
    const std::vector<Case> cases = {
        {"nothing but zero bytes: one line without end", "", padded({{0, std::string(MAX_NAME_BYTES, '\0')}}), true},
        {"two lines, then zero bytes", "300 Ann\n200 Bob\n",
         padded({{300, "Ann"}, {200, "Bob"}, {0, std::string(MAX_NAME_BYTES, '\0')}}), true},
        {"twenty lines of the longest kept, then zero bytes", nineteen + fullLine + "\n",
         [&] {
             std::vector<Row> r = nineteenRows;
             r.push_back({7, std::string(MAX_NAME_BYTES, 'x')});
             return r;
         }(),
         false},
        {"nineteen of them, then a line that runs on", nineteen + "5 ",
         [&] {
             std::vector<Row> r = nineteenRows;
             r.push_back({5, std::string(MAX_NAME_BYTES, '\0')});
             return r;
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(CLASSIFICA_FILE, c.text);
        ASSERT_EQ(::truncate(CLASSIFICA_FILE, HUGE), 0);
        const std::uint64_t before = bytesReadSoFar();
        std::string err;
        std::tie(std::ignore, err) = captured([] { caricaClassifica(PLACEHOLDER, -1); });
        const std::uint64_t read = bytesReadSoFar() - before;
        // A piece of the reading more at most, and this counting's own reading.
        EXPECT_LE(read, tableLimit() + (64 << 10) + 4096) << "read beyond twenty lines";
        for (int i = 0; i < TOP_ROWS; ++i) {
            const Row got = oldTable()[i];
            EXPECT_TRUE(got == c.rows[i]) << "row " << i + 1 << ": " << got.score << ", " << got.name.size()
                                          << " bytes of name starting " << int(got.name[0]);
        }
        EXPECT_EQ(err.find("the rest of the file is not read") != std::string::npos, c.beyondSaid) << err;
    }
}

TEST_F(TopScoreFile, ReadsTwentyLinesAndSavesTwenty) {
    std::vector<Row> rows;
    // Scores run from 2500 down to 100. The first twenty end at 600, and the rows from 500 to 100
    // are dropped. The -5 merged next is below them all and leaves the twenty as read.
    for (int i = 0; i < 25; ++i) rows.push_back({2500 - 100 * i, "P" + std::to_string(i)});
    writeBytes(CLASSIFICA_FILE, fileText(rows));
    load(-5);
    const std::vector<Row> first20(rows.begin(), rows.begin() + TOP_ROWS);
    EXPECT_EQ(oldTable(), first20);
    EXPECT_EQ(newTable(), first20);
    salvaClassifica(PLACEHOLDER);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(first20));
}

using TopScoreSave = InTempDir;

TEST_F(TopScoreSave, NothingTypedWritesTheExactBytes) {
    load(0);
    m = 0;
    // Set by hand so that the check after the save can see it being cleared.
    scritturaClassificaAggiornata = true;
    salvaClassifica(std::string(NICK_LENGTH, ' '));
    // A name made of blanks is a name and is written in full. The other rows are a score of 0, the
    // separating blank and the one-blank name of an unused row, hence two blanks before the line
    // break.
    std::string expected = "0 " + std::string(NICK_LENGTH, ' ') + "\n";
    for (int i = 1; i < TOP_ROWS; ++i) expected += "0  \n";
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), expected);
    EXPECT_FALSE(scritturaClassificaAggiornata);
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

TEST_F(TopScoreSave, NamesRowMAndZeroesNamelessRows) {
    writeBytes(CLASSIFICA_FILE, "300 Ann\n70 \n");
    load(0);
    ASSERT_EQ(newTable(), padded({{300, "Ann"}, {70, ""}, {0, PLACEHOLDER}}));
    // The 0 of this game tied with the first unused row and went in at index 2, so that is the row
    // to be named. Index 1, with 70 points and no name, is the one the save sets to 0.
    m = 2;
    salvaClassifica("Bob         ");
    const auto saved = padded({{300, "Ann"}, {0, ""}, {0, "Bob         "}});
    EXPECT_EQ(newTable(), saved) << "the nameless row scores 0 in the table too";
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(saved));
    // "300 Ann" and its line break take bytes 0 to 7, so byte 8 starts the nameless row: "0", the
    // blank, the line break, then the "0" of the next row.
    EXPECT_EQ(readBytes(CLASSIFICA_FILE).substr(8, 4), "0 \n0") << "nameless row on disk";
}

TEST_F(TopScoreSave, KeepsNamesByteForByteAndRewritesTheSameContent) {
    const auto rows = padded({{900, "J\xf6rg \xe9t\xe9  "}, {800, "  lead"}, {-4, "neg"}});
    std::string crlf;
    for (const Row& r : rows) crlf += std::to_string(r.score) + " " + r.name + "\r\n";
    writeBytes(CLASSIFICA_FILE, crlf);
    load(-10);
    salvaClassifica(PLACEHOLDER);
    const std::string first = readBytes(CLASSIFICA_FILE);
    EXPECT_EQ(first, fileText(rows)) << "written with plain line ends";
    struct stat before, after;
    ASSERT_EQ(::stat(CLASSIFICA_FILE, &before), 0);
    salvaClassifica(PLACEHOLDER);  // Enter again
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), first);
    ASSERT_EQ(::stat(CLASSIFICA_FILE, &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "Enter again writes the table once more";
}

TEST_F(TopScoreSave, RequestWithoutAPlayerRowNamesNoRow) {
    const auto rows = padded({{300, "Ann"}, {200, "Bea"}});
    writeBytes(CLASSIFICA_FILE, fileText(rows));
    for (int row : {-1, TOP_ROWS, INT_MIN}) {
        SCOPED_TRACE(row);
        load(-5);  // below every row
        ASSERT_EQ(newTable(), rows);
        m = row;
        scritturaClassificaAggiornata = true;
        salvaClassifica("Zed_________");
        EXPECT_EQ(newTable(), rows);
        EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(rows));
        EXPECT_FALSE(scritturaClassificaAggiornata);
    }
}

TEST_F(TopScoreSave, KeepsThePermissionsOfTheTable) {
    writeBytes(CLASSIFICA_FILE, "1 A\n");
    ::chmod(CLASSIFICA_FILE, 0640);
    finishGame(0);
    saveAs("Ann         ");
    struct stat st;
    ASSERT_EQ(::stat(CLASSIFICA_FILE, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

const std::vector<Row> OLD_ROWS = padded({{500, "Old"}, {400, "Table"}});
// OLD_ROWS with a game of 999 saved as "New".
const std::vector<Row> NEW_ROWS = padded({{999, "New"}, {500, "Old"}, {400, "Table"}});

TEST_F(TopScoreSave, AFailedSaveKeepsTheOldFileAndClearsTheRequest) {
    struct Setup {
        const char* what;
        void (*prepare)();
        bool oldFileIsRegular;
        const char* said;
    };
    const std::vector<Setup> setups = {
        {"the table name is a folder", [] { std::filesystem::create_directory(CLASSIFICA_FILE); }, false,
         "cannot replace it: Is a directory"},
        {"the device cannot flush", [] { flushFails = true; }, true, "cannot flush"},
    };
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.what);
        std::filesystem::remove_all(CLASSIFICA_FILE);
        if (s.oldFileIsRegular) writeBytes(CLASSIFICA_FILE, fileText(OLD_ROWS));
        s.prepare();
        finishGame(999);
        const std::vector<Row> shown = newTable();
        scritturaClassificaAggiornata = true;
        auto [out, err] = captured([] { salvaClassifica("New"); });
        flushFails = false;
        EXPECT_FALSE(scritturaClassificaAggiornata);
        EXPECT_FALSE(lastSave.written);
        EXPECT_EQ(tableTrouble.kind, TableTrouble::Kind::refused);
        EXPECT_EQ(newTable(), shown) << "the table in memory is unchanged";
        if (s.oldFileIsRegular) {
            EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(OLD_ROWS));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(CLASSIFICA_FILE));
        }
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find(std::string("classifica.txt: ") + s.said), std::string::npos) << err;
        EXPECT_NE(err.find("the previous table is kept"), std::string::npos) << err;
        EXPECT_EQ(leftBehind(), std::vector<std::string>{});
    }
}

TEST_F(TopScoreSave, TemporaryFilesAnEndedSaveLeftAreRemovedAndNothingElse) {
    writeBytes(CLASSIFICA_FILE, fileText(OLD_ROWS));
    // What a killed save leaves, what an earlier version left, and names that
    // only look alike or are not plain files.
    writeBytes("classifica.txt.tmp.Ab3dE9", "half a ta");
    writeBytes("classifica.txt.tmp", "half a table of an older version");
    writeBytes("classifica.txt.tmp.toolong1", "not ours");
    writeBytes("classifica.txt.bak", "the player's own copy");
    writeBytes("settings.txt.tmp.Ab3dE9", "another file's");
    ASSERT_EQ(::symlink("/dev/full", "classifica.txt.tmp.Link00"), 0);
    std::filesystem::create_directory("classifica.txt.tmp.Fold00");
    finishGame(999);
    EXPECT_EQ(saveAs("New"), "");
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(NEW_ROWS));
    std::vector<std::string> left = leftBehind();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"classifica.txt.bak", "classifica.txt.tmp.Fold00",
                                              "classifica.txt.tmp.Link00", "classifica.txt.tmp.toolong1"}));
    EXPECT_TRUE(exists("settings.txt.tmp.Ab3dE9"));
}

TEST_F(TopScoreSave, ATemporaryFileARunningSaveHoldsIsLeftAlone) {
    // Another copy of the game is writing its table: its temporary file is
    // locked, as every save's is, and must survive this save.
    writeBytes(CLASSIFICA_FILE, fileText(OLD_ROWS));
    StoppedCopy other;
    ASSERT_TRUE(other.holds([] {
        const int fd = ::open("classifica.txt.tmp.Other1", O_WRONLY | O_CREAT | O_EXCL, 0644);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
    }));
    finishGame(999);
    saveAs("New");
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(NEW_ROWS));
    EXPECT_TRUE(exists("classifica.txt.tmp.Other1")) << "a running save's file was taken away";
    ASSERT_TRUE(other.letGo());
    // Once that copy has ended, its file is a leftover like any other.
    saveAs("New");
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

TEST_F(TopScoreSave, AWriteCutShortByTheFileSizeLimitKeepsTheOldFile) {
    writeBytes(CLASSIFICA_FILE, fileText(OLD_ROWS));
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // A full disk in miniature: the write stops after a few bytes.
        ::signal(SIGXFSZ, SIG_IGN);
        finishGame(999);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        saveAs("New");
        ::_exit(scritturaClassificaAggiornata ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the request is cleared";
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(OLD_ROWS));
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

TEST_F(TopScoreSave, AReadOnlyFolderLeavesOneWholeTable) {
    // Root writes into a read-only folder anyway; anyone else keeps the old table.
    writeBytes(CLASSIFICA_FILE, fileText(OLD_ROWS));
    finishGame(999);
    ASSERT_EQ(::chmod(".", 0555), 0);
    saveAs("New");
    ::chmod(".", 0700);
    const std::string now = readBytes(CLASSIFICA_FILE);
    EXPECT_TRUE(now == fileText(OLD_ROWS) || now == fileText(NEW_ROWS)) << now;
    EXPECT_FALSE(scritturaClassificaAggiornata);
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

TEST_F(TopScoreSave, AKilledSaveLeavesTheOldTableOrTheNewOneWhole) {
    // Game over after game over, each beating the table and saved under a
    // long name of its score, so every save takes a while and the kills land
    // all over it. The table after any number of saves is known: after a
    // kill the file must be one of them, whole.
    const auto nameOf = [](int score) { return std::string(2000, static_cast<char>('a' + score % 26)); };
    std::vector<Row> table;
    for (int i = 0; i < TOP_ROWS; ++i) table.push_back({1000 - i, nameOf(1000 - i)});
    writeBytes(CLASSIFICA_FILE, fileText(table));

    std::mt19937 rng(20240611);
    int keptOld = 0, savedNew = 0;
    // At least 200 kills, and on until both outcomes have been seen: on a busy
    // machine a save can take longer than the kills allow, so they wait longer.
    useconds_t longest = 4000;
    for (int round = 0; round < 200 || ((keptOld == 0 || savedNew == 0) && round < 5000); ++round) {
        if (round >= 200 && round % 50 == 0) longest = std::min<useconds_t>(longest * 2, 1000000);
        const int top = table[0].score;
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (int score = top + 1;; ++score) {
                finishGame(score);
                saveAs(nameOf(score));
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, longest)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = readBytes(CLASSIFICA_FILE);
        // The saves that went through put their rows on top, one each.
        const int newTop = std::atoi(now.c_str());
        ASSERT_GE(newTop, top) << "round " << round << ": " << now.size() << " bytes";
        std::vector<Row> expected = table;
        for (int score = top + 1; score <= newTop && score - top <= 1000; ++score) {
            expected.insert(expected.begin(), Row{score, nameOf(score)});
            expected.pop_back();
        }
        ASSERT_TRUE(now == fileText(expected)) << "round " << round << ": " << now.size() << " bytes, no whole table";
        (newTop == top ? keptOld : savedNew)++;
        table = expected;
        load(0);
        ASSERT_EQ(oldTable(), table);
    }
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(savedNew, 0);
}

}  // namespace

namespace {

TEST_F(TopScoreSave, FlushesTheNewTableAndItsFolderBeforeTheyCount) {
    writeBytes(CLASSIFICA_FILE, fileText(OLD_ROWS));
    finishGame(999);
    flushedPaths.clear();
    saveAs("New");
    const std::string here = std::filesystem::canonical(".").string();
    // The temporary file is flushed under its own name, before the rename.
    ASSERT_EQ(flushedPaths.size(), 2u);
    EXPECT_EQ(flushedPaths[0].rfind(here + "/classifica.txt.tmp.", 0), 0u) << flushedPaths[0];
    EXPECT_EQ(flushedPaths[0].size(), here.size() + std::string("/classifica.txt.tmp.").size() + 6);
    EXPECT_EQ(flushedPaths[1], here) << "then the folder";
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(NEW_ROWS));
}

TEST_F(TopScoreSave, ALinkedTableIsSavedThroughItsLink) {
    struct Case {
        const char* what;
        void (*make)();
        const char* real;  // the file the link leads to
    };
    const std::vector<Case> cases = {
        {"a link into another folder",
         [] {
             std::filesystem::create_directory("synced");
             writeBytes("synced/table.txt", fileText(OLD_ROWS));
             std::filesystem::create_symlink("synced/table.txt", CLASSIFICA_FILE);
         },
         "synced/table.txt"},
        {"a link through a linked folder",
         [] {
             std::filesystem::create_directory("real");
             std::filesystem::create_directory_symlink("real", "linked");
             writeBytes("real/classifica.txt", fileText(OLD_ROWS));
             std::filesystem::create_symlink("linked/classifica.txt", CLASSIFICA_FILE);
         },
         "real/classifica.txt"},
        {"a link to a link, by an absolute path",
         [] {
             std::filesystem::create_directory("synced");
             writeBytes("synced/table.txt", fileText(OLD_ROWS));
             std::filesystem::create_symlink(std::filesystem::absolute("synced/table.txt"), "middle");
             std::filesystem::create_symlink("middle", CLASSIFICA_FILE);
         },
         "synced/table.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* p : {CLASSIFICA_FILE, "synced", "real", "linked", "middle"}) std::filesystem::remove_all(p);
        c.make();
        finishGame(999);
        EXPECT_EQ(saveAs("New"), "");
        EXPECT_TRUE(std::filesystem::is_symlink(CLASSIFICA_FILE)) << "the link was replaced";
        EXPECT_EQ(readBytes(c.real), fileText(NEW_ROWS));
        for (const auto& e : std::filesystem::recursive_directory_iterator("."))
            EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path() << " was left behind";
        // And the next game over reads the table it saved.
        load(0);
        EXPECT_EQ(oldTable(), NEW_ROWS);
    }
}

}  // namespace

namespace {

// Two copies of the game open at once, both on the leaderboard: each save
// merges its game into the table as the other copy left it.
using TwoCopies = InTempDir;

const std::string AAA = "Aaa         ", BBB = "Bbb         ", CCC = "Ccc         ";

// Another copy of the game, in a process of its own: its whole game over
// and save, between this copy's game over and its save.
void otherCopySaves(int score, const std::string& name) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        finishGame(score);
        saveAs(name);
        ::_exit(lastSave.written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy's save failed";
}

TEST_F(TwoCopies, ASaveMergesItsGameIntoTheTableAnotherCopySavedMeanwhile) {
    const std::vector<Row> start = padded({{900, "Ann"}, {100, "Cid"}});
    const std::vector<Row> full = fullTable();
    std::vector<Row> fullWithTheirs = full;  // 975 goes in at row 4, the last row drops
    fullWithTheirs.insert(fullWithTheirs.begin() + 3, {975, BBB});
    fullWithTheirs.pop_back();
    struct Case {
        const char* what;
        std::vector<Row> before;  // the file at both game overs
        int ours, theirs;         // theirs saved as Bbb first, then ours as Aaa
        std::vector<Row> saved;
        int ourRow;  // the row the leaderboard then highlights, -1 for none
    };
    const std::vector<Case> cases = {
        {"their record above ours", start, 500, 700, padded({{900, "Ann"}, {700, BBB}, {500, AAA}, {100, "Cid"}}), 2},
        {"their record below ours", start, 700, 500, padded({{900, "Ann"}, {700, AAA}, {500, BBB}, {100, "Cid"}}), 1},
        {"the same score: the one saved later goes above", start, 500, 500,
         padded({{900, "Ann"}, {500, AAA}, {500, BBB}, {100, "Cid"}}), 1},
        {"their record pushes ours, the last row, off the table", full, 50, 975, fullWithTheirs, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(CLASSIFICA_FILE, fileText(c.before));
        finishGame(c.ours);
        ASSERT_GE(m, 0) << "our game is not in the table at its game over";
        otherCopySaves(c.theirs, BBB);
        const std::string err = saveAs(AAA);
        EXPECT_EQ(err, "");
        EXPECT_TRUE(lastSave.written);
        EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(c.saved));
        EXPECT_EQ(newTable(), c.saved) << "the leaderboard shows what was saved";
        EXPECT_EQ(m, c.ourRow) << "the highlighted row is not ours";
    }
}

TEST_F(TwoCopies, ARetriedSaveMergesAgainAndEnterAgainAddsNothing) {
    writeBytes(CLASSIFICA_FILE, fileText(padded({{900, "Ann"}, {100, "Cid"}})));
    finishGame(500);
    flushFails = true;  // the first Enter is refused
    saveAs(AAA);
    flushFails = false;
    ASSERT_FALSE(lastSave.written);
    otherCopySaves(700, BBB);
    saveAs(AAA);  // Enter again: the retry
    EXPECT_TRUE(lastSave.written);
    const std::vector<Row> both = padded({{900, "Ann"}, {700, BBB}, {500, AAA}, {100, "Cid"}});
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(both));
    EXPECT_EQ(m, 2);
    // Saved; another copy saves; Enter once more: our record is in there already.
    otherCopySaves(300, CCC);
    saveAs(AAA);
    const std::vector<Row> three = padded({{900, "Ann"}, {700, BBB}, {500, AAA}, {300, CCC}, {100, "Cid"}});
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(three));
    EXPECT_EQ(newTable(), three);
    EXPECT_EQ(m, 2);
    // The table removed since: Enter puts the record into the empty table.
    std::filesystem::remove(CLASSIFICA_FILE);
    saveAs(AAA);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(padded({{500, AAA}})));
    EXPECT_EQ(m, 0);
}

TEST_F(TwoCopies, ASaveWhileAnotherCopyKeepsTheLockIsRefusedAndEnterTriesAgain) {
    const std::vector<Row> before = padded({{900, "Ann"}});
    writeBytes(CLASSIFICA_FILE, fileText(before));
    finishGame(500);
    // Another copy stopped in the middle of its save (Ctrl-Z, a debugger).
    StoppedCopy other;
    ASSERT_TRUE(other.holds([] { return takeFileLock(CLASSIFICA_FILE, 0, nullptr).state == LockState::held; }));
    const std::string err = saveAs(AAA);
    EXPECT_FALSE(lastSave.written);
    EXPECT_EQ(tableTrouble, (TableTrouble{TableTrouble::Kind::refused, "another copy of the game keeps it"}));
    EXPECT_NE(err.find("another copy of the game keeps it; the previous table is kept"), std::string::npos) << err;
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(before));
    ASSERT_TRUE(other.letGo());
    saveAs(AAA);
    EXPECT_TRUE(lastSave.written);
    EXPECT_EQ(tableTrouble.kind, TableTrouble::Kind::none);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(padded({{900, "Ann"}, {500, AAA}})));
}

}  // namespace
