// The top-score file "classifica.txt" and the merge of a finished game into it.
// No drawing here: reading and saving the table needs no window.
#pragma once

#include <cstddef>
#include <string>

// The table lives next to the game; a save goes to CLASSIFICA_TMP first and
// is renamed over CLASSIFICA_FILE, so the file is always one whole table.
constexpr const char* CLASSIFICA_FILE = "classifica.txt";
constexpr const char* CLASSIFICA_TMP = "classifica.txt.tmp";
// Bytes of one line kept when reading; the rest of a longer line is skipped,
// so a damaged file cannot exhaust memory.
constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;
// Room on a line for the longest score, "-2147483648", and its blank: a name no
// longer than this saves as a line that reads back whole.
constexpr std::size_t MAX_NAME_BYTES = MAX_LINE_BYTES - 12;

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
// through a temporary file renamed over it; clears the request.
void salvaClassifica(const std::string& nick);
