// Feeds arbitrary bytes to the game as a real "classifica.txt" and runs one
// game over on them: load and merge a finished game, name the row, save, load
// again. Whatever the file holds, the game must not crash, must save exactly
// twenty lines, must read back exactly the table it saved, and must leave no
// temporary file. The kernel's file calls bound it to a few thousand inputs a
// second; ranking_fuzz.cpp runs the same rules in memory far faster.
#include <fuzzer/FuzzedDataProvider.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>

#include "game/game.h"
#include "leaderboard/topscores.h"
#include "tests/fuzz/game_inputs.h"
#include "tests/leaderboard/game_over.h"

namespace {

std::filesystem::path scratch;

// The game's log and the file warnings would drown the fuzzer's own output.
struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
} discard;

void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

[[noreturn]] void broken(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "\ntopscores_fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// Runs `step(done)`, a read or a write of what is left after `done` bytes,
// until all `size` are through; says `what` and stops when one fails.
template <typename Step>
void allOf(std::size_t size, const char* what, Step step) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t r = step(done);
        if (r <= 0) broken(what);
        done += static_cast<std::size_t>(r);
    }
}

// Plain system calls and one exact allocation each: the fuzzer's own file
// work should cost little beside the game's.
std::string readBytes(const char* path) {
    std::string bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) broken("cannot read the saved file");
    bytes.resize(static_cast<std::size_t>(st.st_size));
    allOf(bytes.size(), "cannot read the saved file",
          [&](std::size_t got) { return ::read(fd, bytes.data() + got, bytes.size() - got); });
    ::close(fd);
    return bytes;
}

void writeBytes(const char* path, const std::string& bytes) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) broken("cannot write the input file");
    allOf(bytes.size(), "cannot write the input file",
          [&](std::size_t done) { return ::write(fd, bytes.data() + done, bytes.size() - done); });
    ::close(fd);
}

// A nickname as the keyboard makes it: twelve places of letters, and blanks or
// underscores where nothing was typed.
// Nothing in the folder but the table.
bool onlyTheTable() {
    DIR* dir = ::opendir(".");
    if (!dir) broken("cannot list the scratch folder");
    bool only = true;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // The lock file the saves take turns on stays by design.
        only = only && (name == "." || name == ".." || name == CLASSIFICA_FILE || name == std::string(CLASSIFICA_FILE) + ".lock");
    }
    ::closedir(dir);
    return only;
}

std::string tableText() {
    std::string text;
    for (int p = 0; p < TOP_ROWS; ++p) text += std::to_string(punteggi2[p]) + " " + n2[p] + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file name is relative: every run works in a folder of its own.
    std::string tmpl = (std::filesystem::temp_directory_path() / "mugsley-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) broken("cannot make a scratch folder");
    scratch = tmpl;
    std::filesystem::current_path(scratch);
    std::atexit(removeScratch);
    std::cout.rdbuf(&discard);
    std::cerr.rdbuf(&discard);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parameters come from the end of the input, the file from the rest,
    // so a plain table file is a good seed as it stands.
    FuzzedDataProvider fdp(data, size);
    const auto [score, mergeNick, saveNick] = fuzzgame::consumeGame(fdp);
    const bool anyRow = fdp.ConsumeBool();
    const int rawRow = fdp.ConsumeIntegralInRange(-3, TOP_ROWS + 3);
    const std::string file = fdp.ConsumeRemainingBytesAsString();

    // No temporary file is left from the input before: the save checks that.
    writeBytes(CLASSIFICA_FILE, file);

    newGameOver();
    caricaClassifica(mergeNick, score);
    classificaLetta = true;
    // The screen names the last row that bears the merge name; a stale or
    // impossible row index must be survived too.
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (n2[i] == mergeNick) m = i;
    }
    if (anyRow) m = rawRow;

    scritturaClassificaAggiornata = true;
    salvaClassifica(saveNick);
    if (scritturaClassificaAggiornata) broken("the save left its request pending");
    if (!lastSave.written) broken("the save was refused");
    if (!onlyTheTable()) broken("the save left a temporary file behind");

    const std::string saved = readBytes(CLASSIFICA_FILE);
    std::size_t lines = 0;
    for (char c : saved) lines += c == '\n';
    if (lines != TOP_ROWS || saved.empty() || saved.back() != '\n') {
        broken("the saved file does not hold twenty whole lines", std::to_string(lines) + " line breaks");
    }
    if (saved != tableText()) broken("the saved file differs from the table shown");

    // What was saved reads back as the very table that was saved...
    int savedScores[TOP_ROWS];
    std::string savedNames[TOP_ROWS];
    for (int i = 0; i < TOP_ROWS; ++i) {
        savedScores[i] = punteggi2[i];
        savedNames[i] = n2[i];
    }
    newGameOver();
    caricaClassifica(mergeNick, score);
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (punteggi[i] != savedScores[i] || n[i] != savedNames[i]) {
            broken("row read back differs from the row saved", "row " + std::to_string(i + 1));
        }
    }
    // ...and saving it unchanged writes the same bytes.
    for (int i = 0; i < TOP_ROWS; ++i) {
        punteggi2[i] = punteggi[i];
        n2[i] = n[i];
    }
    m = -1;
    scritturaClassificaAggiornata = true;
    salvaClassifica(saveNick);
    if (readBytes(CLASSIFICA_FILE) != saved) broken("saving the table read back changed the file");
    return 0;
}
