// Reading, merging and writing the table as data.
#include "leaderboard/ranking.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void note(TableReading& r, int line, ReadProblem::What what) {
    if (r.problems.empty()) r.problems.reserve(2 * TOP_ROWS);  // at most two a line: one allocation
    r.problems.push_back(ReadProblem{line, what});
}

// Leading white space, a sign and the digits at the start of the text; what
// follows the digits is ignored. Text that does not start with a number reads
// as 0, a number beyond 32 bits as the nearest limit.
int parseScore(std::string_view text, int line, TableReading& r) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    long long value = 0;
    constexpr long long LIMIT = static_cast<long long>(INT_MAX) + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (value <= LIMIT) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == firstDigit) {
        note(r, line, ReadProblem::What::notANumber);
        return 0;
    }
    if (negative) value = -value;
    if (value > INT_MAX) {
        note(r, line, ReadProblem::What::tooLarge);
        return INT_MAX;
    }
    if (value < INT_MIN) {
        note(r, line, ReadProblem::What::tooSmall);
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// A whole line, its first lineLimit bytes, becomes the next row.
void takeLine(TableReading& r, std::string_view line, std::size_t wholeLength) {
    const int number = r.lines + 1;
    if (wholeLength > r.lineLimit) note(r, number, ReadProblem::What::cut);
    const std::size_t blank = line.find(' ');
    const std::string_view scoreText = blank == std::string_view::npos ? line : line.substr(0, blank);
    std::string_view name = blank == std::string_view::npos ? line : line.substr(blank + 1);
    TopRow& row = r.rows[static_cast<std::size_t>(r.lines)];
    row.score = parseScore(scoreText, number, r);
    // A name must read back the same after a save: short enough that its
    // line is never cut, and without the carriage return a line end takes.
    name = name.substr(0, r.lineLimit - SCORE_ROOM);
    while (!name.empty() && name.back() == '\r') name.remove_suffix(1);
    row.name.assign(name);
    ++r.lines;
}

}  // namespace

std::string describe(const ReadProblem& p, std::size_t lineLimit) {
    const std::string line = "line " + std::to_string(p.line);
    switch (p.what) {
    case ReadProblem::What::cut:
        return line + " is longer than " + std::to_string(lineLimit) + " bytes, the rest of it is skipped";
    case ReadProblem::What::notANumber:
        return line + ": the score is not a number, read as 0";
    case ReadProblem::What::tooLarge:
        return line + ": the score is too large, read as " + std::to_string(INT_MAX);
    case ReadProblem::What::tooSmall:
        return line + ": the score is too small, read as " + std::to_string(INT_MIN);
    case ReadProblem::What::beyondTable:
        return line + " runs past the file's first " + std::to_string(tableLimit(lineLimit)) +
               " bytes, all that twenty lines can hold: the rest of the file is not read";
    }
    return line;
}

void startReading(TableReading& r, std::size_t lineLimit) {
    r.lineLimit = lineLimit;
    for (TopRow& row : r.rows) {
        row.score = 0;
        row.name.assign(" ");
    }
    r.lines = 0;
    r.bytes = 0;
    r.line.clear();
    r.lineBytes = 0;
    r.problems.clear();
}

namespace {

bool takeLines(TableReading& r, std::string_view bytes) {
    while (r.lines < TOP_ROWS) {
        if (bytes.empty()) return true;
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t length = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                                         : bytes.size();
        if (found && r.lineBytes == 0) {
            // The whole line is in this piece: read it where it stands.
            takeLine(r, bytes.substr(0, std::min(length, r.lineLimit)), length);
        } else {
            const std::size_t room = r.lineLimit - std::min(r.line.size(), r.lineLimit);
            r.line.append(bytes.data(), std::min(length, room));
            r.lineBytes += length;
            if (!found) return true;
            takeLine(r, r.line, r.lineBytes);
            r.line.clear();
            r.lineBytes = 0;
        }
        bytes.remove_prefix(length + 1);
    }
    return false;
}

}  // namespace

bool readMore(TableReading& r, std::string_view bytes) {
    const std::size_t limit = tableLimit(r.lineLimit);
    if (r.bytes > limit) return false;
    const std::size_t room = limit - r.bytes;
    if (bytes.size() <= room) {
        r.bytes += bytes.size();
        return takeLines(r, bytes);
    }
    // A byte past the limit: the file goes on beyond what the table can hold.
    r.bytes = limit + 1;
    if (takeLines(r, bytes.substr(0, room))) note(r, r.lines + 1, ReadProblem::What::beyondTable);
    return false;
}

void readEnd(TableReading& r) {
    if (r.lines < TOP_ROWS && r.lineBytes > 0) takeLine(r, r.line, r.lineBytes);
    r.line.clear();
    r.lineBytes = 0;
}

TableReading readTable(std::string_view bytes, std::size_t lineLimit) {
    TableReading reading;
    reading.lineLimit = lineLimit;
    readMore(reading, bytes);
    readEnd(reading);
    return reading;
}

Merged mergeGame(const TopTable& old, const std::string& nick, int punteggio) {
    Merged merged;
    mergeGame(old, nick, punteggio, merged);
    return merged;
}

void mergeGame(const TopTable& old, const std::string& nick, int punteggio, Merged& merged) {
    merged.aggiunto = merged.migliora = merged.peggiora = 0;
    TopTable& out = merged.rows;
    for (std::size_t p = 0; p < old.size(); ++p) {
        if (merged.aggiunto == 0) {
            if (punteggio < old[p].score || merged.peggiora == 1) {
                out[p] = old[p];
                // The player's own better row is already above: keep the old table.
                if (old[p].name == nick) merged.peggiora = 1;
            } else {
                out[p].score = punteggio;
                out[p].name = nick;
                merged.aggiunto = 1;
            }
        } else if (merged.migliora == 0 && old[p - 1].name == nick) {
            // The player's own worse row below leaves; the rows after it stay put.
            merged.migliora = 1;
            out[p] = old[p];
        } else if (merged.migliora == 0) {
            out[p] = old[p - 1];
        } else {
            out[p] = old[p];
        }
    }
}

TopTable mergeTables(const TopTable& stored, const TopTable& mine) {
    Merged merged;
    merged.rows = stored;
    TopTable now;
    for (const TopRow& row : mine) {
        if (row == TopRow{} || std::find(merged.rows.begin(), merged.rows.end(), row) != merged.rows.end()) continue;
        now = merged.rows;
        mergeGame(now, row.name, row.score, merged);
    }
    return merged.rows;
}

void nameForSave(TopTable& rows, int m, const std::string& nick) {
    // m is -1 when no row is the player's: then no row is renamed.
    if (m >= 0 && m < TOP_ROWS) rows[static_cast<std::size_t>(m)].name = nick;
    for (TopRow& row : rows) {
        if (row.name.empty()) row.score = 0;
    }
}

namespace {

// The bytes of rows whose names are cut to `room`.
std::size_t bytesWithNamesCut(const TopTable& rows, std::size_t room) {
    std::size_t total = 0;
    char score[16];
    for (const TopRow& row : rows) {
        const std::size_t digits = static_cast<std::size_t>(std::to_chars(score, score + sizeof score, row.score).ptr - score);
        total += digits + 1 + std::min(row.name.size(), room) + 1;
    }
    return total;
}

}  // namespace

void fitWithin(TopTable& rows, std::size_t limit) {
    std::size_t longest = 0;
    for (const TopRow& row : rows) longest = std::max(longest, row.name.size());
    if (bytesWithNamesCut(rows, longest) <= limit) return;
    // The most room a name may keep: found by halving, as the bytes grow with it.
    std::size_t fits = 0, tooMuch = longest;
    while (tooMuch - fits > 1) {
        const std::size_t room = fits + (tooMuch - fits) / 2;
        (bytesWithNamesCut(rows, room) <= limit ? fits : tooMuch) = room;
    }
    for (TopRow& row : rows) {
        if (row.name.size() <= fits) continue;
        std::size_t cut = fits;
        // Not inside a UTF-8 character: back to the start of the one cut.
        while (cut > 0 && (static_cast<unsigned char>(row.name[cut]) & 0xC0) == 0x80) --cut;
        if (cut == 0) cut = fits;  // no UTF-8 here: the bytes as they are
        row.name.resize(cut);
        // As it reads back: a name never ends in a carriage return.
        while (row.name.size() > 1 && row.name.back() == '\r') row.name.pop_back();
    }
}

std::string tableBytes(const TopTable& rows) {
    std::string text;
    tableBytes(rows, text);
    return text;
}

void tableBytes(const TopTable& rows, std::string& text) {
    std::size_t length = 0;
    for (const TopRow& row : rows) length += row.name.size() + 14;  // score, blank, line break
    text.clear();
    text.reserve(length);
    char score[16];
    for (const TopRow& row : rows) {
        char* end = std::to_chars(score, score + sizeof score, row.score).ptr;
        *end++ = ' ';
        text.append(score, end);
        text += row.name;
        text += '\n';
    }
}
