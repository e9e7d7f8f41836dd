// The table file as a text file of the system it is saved on: the line breaks
// the save writes, and tables written by either system read the same.
#include <iostream>

#include "platform/fileops.h"
#include "fixture.h"
#include "leaderboard/topscores.h"

namespace {

void quietly(void (*f)(const std::string&, int), const std::string& nick, int score) {
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    f(nick, score);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
}

std::string withBreaks(const std::vector<Row>& rows, const std::string& lineBreak) {
    std::string text;
    for (const Row& r : rows) text += std::to_string(r.score) + " " + r.name + lineBreak;
    return text;
}

using TextFile = InTempDir;

TEST_F(TextFile, SaveWritesEveryLineWithTheSystemsLineBreak) {
    const std::vector<Row> rows = padded({{1500, "Bob         "}, {900, "Ann  Marie  "}, {-3, "L\xE9on"}});
    writeBytes(CLASSIFICA_FILE, fileText(padded({{900, "Ann  Marie  "}, {-3, "L\xE9on"}})));
    quietly(caricaClassifica, PLACEHOLDER, 1500);
    m = 0;
    quietly([](const std::string& nick, int) { salvaClassifica(nick); }, "Bob         ", 0);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), withBreaks(rows, LINE_BREAK));
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
    EXPECT_FALSE(scritturaClassificaAggiornata);
}

TEST_F(TextFile, TablesFromEitherSystemReadTheSame) {
    const std::vector<Row> rows = padded({{1500, "Bob         "}, {900, "Ann  Marie  "}, {12, "  "}});
    for (const char* lineBreak : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineBreak[0] == '\r' ? "CR LF" : "LF");
        resetGameOver();
        writeBytes(CLASSIFICA_FILE, withBreaks(rows, lineBreak));
        quietly(caricaClassifica, "Nobody", 0);
        EXPECT_EQ(oldTable(), rows);
    }
}

TEST_F(TextFile, ASavedTableReadsBackAsItWasShown) {
    // Saved on this system, read again by the next game: the same rows.
    writeBytes(CLASSIFICA_FILE, withBreaks(padded({{700, "Cy"}, {300, "Di"}}), "\r\n"));
    quietly(caricaClassifica, PLACEHOLDER, 500);
    m = 1;
    quietly([](const std::string& nick, int) { salvaClassifica(nick); }, "Eve         ", 0);
    resetGameOver();
    quietly(caricaClassifica, "Nobody", 0);
    EXPECT_EQ(oldTable(), padded({{700, "Cy"}, {500, "Eve         "}, {300, "Di"}}));
}

}  // namespace
