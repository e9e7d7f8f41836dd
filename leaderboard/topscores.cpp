// The top-score file: reading it, merging a finished game into it, writing it back.
#include <climits>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "platform/fileops.h"
#include "game/game.h"
#include "leaderboard/topscores.h"

namespace {

constexpr const char* EMPTY_NAME = " ";

// Problems with the file go to standard error: the log on standard output
// holds only the game's own lines.
void reportProblem(const std::string& what) {
    std::cerr << CLASSIFICA_FILE << ": " << what << std::endl;
}

// The next line without its line break; false at the end of the file. A line
// ending in "\r\n" (written on Windows) reads like one ending in "\n". Only the
// first MAX_LINE_BYTES bytes are kept; *cut says whether more were skipped.
// The stream's own getline and ignore look for the line break a buffer at a
// time, so a huge line costs little more than copying it.
bool readLine(std::istream& in, char* buffer, std::string& out, bool* cut) {
    out.clear();
    *cut = false;
    in.getline(buffer, MAX_LINE_BYTES + 1);
    const std::streamsize extracted = in.gcount();
    if (extracted == 0) return false;  // nothing left, not even an empty line
    if (in.eof()) {
        out.assign(buffer, static_cast<std::size_t>(extracted));  // the last line, without a line break
    } else if (in.fail()) {
        // The buffer is full and the line goes on: keep its start, skip the rest.
        out.assign(buffer, static_cast<std::size_t>(extracted));
        *cut = true;
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    } else {
        out.assign(buffer, static_cast<std::size_t>(extracted - 1));  // the line break was counted too
        if (!out.empty() && out.back() == '\r') out.pop_back();
    }
    return true;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading white space, a sign and the digits at the start of the text; what
// follows the digits is ignored. Text that does not start with a number reads
// as 0, a number beyond 32 bits as the nearest limit.
int parseScore(const std::string& text, int lineNumber) {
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
        reportProblem("line " + std::to_string(lineNumber) + ": the score is not a number, read as 0");
        return 0;
    }
    if (negative) value = -value;
    if (value > INT_MAX) {
        reportProblem("line " + std::to_string(lineNumber) + ": the score is too large, read as " + std::to_string(INT_MAX));
        return INT_MAX;
    }
    if (value < INT_MIN) {
        reportProblem("line " + std::to_string(lineNumber) + ": the score is too small, read as " + std::to_string(INT_MIN));
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void readTable() {
    // Only a plain file is read: a device or a pipe under the name could block
    // the game or never end (a link to /dev/zero is one endless line).
    if (fileKind(CLASSIFICA_FILE) == FileKind::other) {
        reportProblem("not a regular file, read as an empty table");
        return;
    }
    std::ifstream file(CLASSIFICA_FILE, std::ios::binary);
    if (!file.is_open()) return;
    // Left uninitialised: every line overwrites what it reads.
    const std::unique_ptr<char[]> buffer(new char[MAX_LINE_BYTES + 1]);
    int lineNumber = 0;
    bool cut = false;
    while (readLine(file, buffer.get(), line, &cut)) {
        if (lineNumber == TOP_ROWS) break;
        if (cut) {
            reportProblem("line " + std::to_string(lineNumber + 1) + " is longer than " + std::to_string(MAX_LINE_BYTES) +
                    " bytes, the rest of it is skipped");
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            token1 = line;
            token2 = line;
        } else {
            token1 = line.substr(0, blank);
            token2 = line.substr(blank + 1);
        }
        punteggi[lineNumber] = parseScore(token1, lineNumber + 1);
        // A name must read back the same after a save: short enough that its
        // line is never cut, and without the carriage return a line end takes.
        if (token2.size() > MAX_NAME_BYTES) token2.resize(MAX_NAME_BYTES);
        while (!token2.empty() && token2.back() == '\r') token2.pop_back();
        n[lineNumber] = token2;
        ++lineNumber;
    }
}

// The file on disk is at every moment one whole table: on any failure the old
// file stays.
bool writeWhole(const std::string& text) {
    std::string problem;
    if (replaceFile(CLASSIFICA_FILE, CLASSIFICA_TMP, text, &problem)) {
        if (!problem.empty()) reportProblem(problem);  // saved, but not the usual way
        return true;
    }
    reportProblem(problem + "; the previous table is kept");
    return false;
}

}  // namespace

LastSave lastSave{false};

void caricaClassifica(const std::string& nick, int punteggio) {
    std::cout << "reading topscores" << std::endl;
    migliora = 0;
    peggiora = 0;
    aggiunto = 0;  // the restart clears it too; a merge must start from an unplaced row
    for (int p = 0; p < TOP_ROWS; ++p) {
        punteggi[p] = 0;
        n[p] = EMPTY_NAME;
        punteggi2[p] = 0;
        n2[p] = EMPTY_NAME;
    }

    readTable();

    for (int p = 0; p < TOP_ROWS; ++p) {
        if (aggiunto == 0) {
            if (punteggio < punteggi[p] || peggiora == 1) {
                punteggi2[p] = punteggi[p];
                n2[p] = n[p];
                // The player's own better row is already above: keep the old table.
                if (n[p] == nick) peggiora = 1;
            } else {
                punteggi2[p] = punteggio;
                n2[p] = nick;
                aggiunto = 1;
            }
        } else if (migliora == 0 && n[p - 1] == nick) {
            // The player's own worse row below leaves; the rows after it stay put.
            migliora = 1;
            punteggi2[p] = punteggi[p];
            n2[p] = n[p];
        } else if (migliora == 0) {
            punteggi2[p] = punteggi[p - 1];
            n2[p] = n[p - 1];
        } else {
            punteggi2[p] = punteggi[p];
            n2[p] = n[p];
        }
    }
}

void salvaClassifica(const std::string& nick) {
    // m is -1 when no row is the player's: then no row is renamed.
    if (m >= 0 && m < TOP_ROWS) n2[m] = nick;
    std::string text;
    std::size_t length = 0;
    for (int p = 0; p < TOP_ROWS; ++p) length += n2[p].size() + 14;  // score, blank, line break
    text.reserve(length);
    for (int p = 0; p < TOP_ROWS; ++p) {
        if (n2[p].empty()) punteggi2[p] = 0;
        text += std::to_string(punteggi2[p]);
        text += ' ';
        text += n2[p];
        text += '\n';
    }
    lastSave.written = writeWhole(text);
    scritturaClassificaAggiornata = false;
}
