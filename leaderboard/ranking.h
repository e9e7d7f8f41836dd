// The top-score table as data: the bytes of "classifica.txt" in, rows out;
// rows and a finished game in, the merged rows out; rows in, the exact bytes
// to write out. No files and no globals here: topscores reads and writes
// the file and fills the game's tables through these.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"

// Bytes of one line kept when reading; the rest of a longer line is skipped,
// so a damaged file cannot exhaust memory.
constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;
// Room on a line for the longest score, "-2147483648", and its blank: a name no
// longer than this saves as a line that reads back whole.
constexpr std::size_t SCORE_ROOM = 12;
constexpr std::size_t MAX_NAME_BYTES = MAX_LINE_BYTES - SCORE_ROOM;

struct TopRow {
    int score = 0;
    std::string name = " ";  // the empty row: 0 and one blank
    bool operator==(const TopRow&) const = default;
};
// Row 0 is the best.
using TopTable = std::array<TopRow, TOP_ROWS>;

// Something the reading mended, said by topscores as
// "line 3: the score is not a number, read as 0".
struct ReadProblem {
    enum class What { cut, notANumber, tooLarge, tooSmall, beyondTable };
    int line;  // from 1
    What what;
    bool operator==(const ReadProblem&) const = default;
};
std::string describe(const ReadProblem& problem, std::size_t lineLimit = MAX_LINE_BYTES);

// A table read a piece of the file at a time, so a huge file is never held
// whole. The rules: only the file's first tableLimit(lineLimit) bytes, all
// that TOP_ROWS lines can hold (a file that goes on, with lines that never
// end, is not read further: a sparse file of gigabytes costs no more than a
// table); at most TOP_ROWS lines; each line cut to lineLimit bytes (the rest
// skipped); split at its first blank into score and name (a line
// without one gives itself to both); the score is the number at the start of
// its text after white space and a sign, 0 when there is none, the nearest
// limit beyond 32 bits; a name is cut to lineLimit - 12 bytes (so its saved
// line is never cut) and loses the carriage returns it ends in; missing lines
// are empty rows.
struct TableReading {
    std::size_t lineLimit = MAX_LINE_BYTES;  // the fuzzer reads with smaller ones too
    TopTable rows;
    int lines = 0;                      // rows read so far
    std::size_t bytes = 0;              // of the file taken so far
    std::string line;                   // the start of a line that goes on in the next piece
    std::size_t lineBytes = 0;          // that line's whole length so far
    std::vector<ReadProblem> problems;  // in the order of the file
};

// The most bytes of a file the reading takes: TOP_ROWS whole lines of
// lineLimit bytes and their line breaks (1,310,740 with the game's limit).
constexpr std::size_t tableLimit(std::size_t lineLimit = MAX_LINE_BYTES) { return TOP_ROWS * (lineLimit + 1); }

// Makes a reading fresh, keeping the memory its rows had: the fuzzer reads
// millions of tables into the same few.
void startReading(TableReading& reading, std::size_t lineLimit = MAX_LINE_BYTES);
// Takes the next bytes of the file; false once the last row is read, when
// nothing more counts.
bool readMore(TableReading& reading, std::string_view bytes);
// The end of the file: a last line without a line break counts too.
void readEnd(TableReading& reading);
// A whole file at once.
TableReading readTable(std::string_view bytes, std::size_t lineLimit = MAX_LINE_BYTES);

// A finished game merged into a table, with the merge's three flags.
struct Merged {
    TopTable rows;
    int aggiunto = 0;  // the game is placed
    int migliora = 0;  // an older row of the same name below it was dropped
    int peggiora = 0;  // a better row of the same name above it: the table stays
};
Merged mergeGame(const TopTable& old, const std::string& nick, int punteggio);
// The same into a given merge, keeping the memory its rows had.
void mergeGame(const TopTable& old, const std::string& nick, int punteggio, Merged& into);

// Another copy's table and this copy's, as one: each row of `mine` that
// `stored` lacks, best first, merged into it as a finished game is (so a
// name keeps its best row and the table its best twenty); empty rows add
// nothing. Merging again what is already merged changes nothing.
TopTable mergeTables(const TopTable& stored, const TopTable& mine);

// The rows as the save leaves them: row m (when it is a row) named nick, and
// every row without a name scoring 0.
void nameForSave(TopTable& rows, int m, const std::string& nick);
// The rows cut to fit tableBytes into `limit` bytes: the longest names
// shortened alike, between UTF-8 characters where a name is UTF-8, until they
// fit; rows that fit are left as they are. No name the game types is ever
// cut (twenty rows of twelve letters need 500 bytes); a hand-edited table of
// long names saved where only a short text can be written whole is.
void fitWithin(TopTable& rows, std::size_t limit);
// The exact bytes of the saved file: every row as score, blank, name and "\n".
std::string tableBytes(const TopTable& rows);
void tableBytes(const TopTable& rows, std::string& into);
