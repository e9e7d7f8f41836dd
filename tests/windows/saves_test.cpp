// Saving on Windows: two saves at once each with a temporary file of its own,
// what an ended save left removed, and a table another program holds without
// sharing never saved over.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

#include "leaderboard/topscores.h"
#include "platform/fileops.h"
#include "tests/leaderboard/fixture.h"

namespace {

using WindowsSaves = InTempDir;

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Two threads saving the same file 40 times each, with or without another
// program reading it all the while: how many saves were refused, the first
// refusal's words, and how many reads found no whole file.
struct Race {
    int refused = 0, broken = 0;
    std::string why;
};

Race race(bool reader) {
    // Long texts, so the two saves overlap.
    const std::string texts[2] = {std::string(200000, 'a') + "\n", std::string(150000, 'b') + "\n"};
    const std::string onDisk[2] = {crlf(texts[0]), crlf(texts[1])};
    replaceFile(CLASSIFICA_FILE, texts[0], nullptr);
    std::atomic<int> refused{0}, broken{0}, running{2};
    std::string why;
    std::thread writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = std::thread([&, w] {
            for (int i = 0; i < 40; ++i) {
                FileProblem problem;
                if (!replaceFile(CLASSIFICA_FILE, texts[w], &problem) && refused++ == 0) why = problem.message;
            }
            --running;
        });
    }
    while (reader && running > 0) {
        // As Notepad would, sharing everything.
        HANDLE h = CreateFileA(CLASSIFICA_FILE, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        std::string now(400000, '\0');
        DWORD got = 0;
        ReadFile(h, now.data(), static_cast<DWORD>(now.size()), &got, nullptr);
        CloseHandle(h);
        now.resize(got);
        broken += now != onDisk[0] && now != onDisk[1];
    }
    for (std::thread& t : writers) t.join();
    const std::string last = readBytes(CLASSIFICA_FILE);
    broken += last != onDisk[0] && last != onDisk[1];
    return Race{refused, broken, why};
}

TEST_F(WindowsSaves, TwoSavesAtOnceBothSucceed) {
    const Race r = race(false);
    EXPECT_EQ(r.refused, 0) << "saves refused, the first saying: " << r.why;
    EXPECT_EQ(r.broken, 0);
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

TEST_F(WindowsSaves, WhileAnotherProgramReadsTheFileIsAlwaysWhole) {
    // Windows refuses to replace a file that is open, so some saves are
    // refused, and say so; none may leave a part of a file.
    const Race r = race(true);
    EXPECT_EQ(r.broken, 0) << "reads that found no whole file";
    EXPECT_TRUE(r.refused == 0 || r.why.rfind("cannot replace it: ", 0) == 0) << r.why;
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

// A file's last writing set back by `minutes`.
void age(const char* path, int minutes) {
    HANDLE h = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= ULONGLONG(minutes) * 60 * 10000000;
    const FILETIME then{t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &then));
    CloseHandle(h);
}

TEST_F(WindowsSaves, WhatAnEndedSaveLeftIsRemovedAndNothingElse) {
    writeBytes(CLASSIFICA_FILE, "1 Old\r\n");
    for (const char* name : {"classifica.txt.tmp.0badf00d", "classifica.txt.tmp", "classifica.txt.tmp.0000beef",
                             "classifica.txt.tmp.00000001", "classifica.txt.bak"})
        writeBytes(name, "half");
    age("classifica.txt.tmp.0badf00d", 5);
    age("classifica.txt.tmp", 5);
    age("classifica.txt.bak", 5);
    age("classifica.txt.tmp.00000001", 5);
    // A save of another copy still holds this one, as every save holds its own.
    HANDLE held = CreateFileA("classifica.txt.tmp.00000001", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FileProblem problem;
    EXPECT_TRUE(replaceFile(CLASSIFICA_FILE, "2 New\n", &problem)) << problem.message;
    CloseHandle(held);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), "2 New\r\n");
    std::vector<std::string> left = leftBehind();
    std::sort(left.begin(), left.end());
    // The fresh one may be a save in progress.
    EXPECT_EQ(left, (std::vector<std::string>{"classifica.txt.bak", "classifica.txt.tmp.00000001",
                                              "classifica.txt.tmp.0000beef"}));
}

TEST_F(WindowsSaves, ATableAnotherProgramHoldsIsNeverSavedOverAndEnterReadsItAgain) {
    std::vector<Row> old;
    for (int i = 0; i < TOP_ROWS; ++i) old.push_back({2000 - 100 * i, "Old" + std::to_string(i)});
    writeBytes(CLASSIFICA_FILE, crlf(fileText(old)));
    // Held without sharing at the game over, as a backup or sync tool may.
    HANDLE held = CreateFileA(CLASSIFICA_FILE, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::ostringstream err, out;
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    caricaClassifica(PLACEHOLDER, 1050);
    m = 0;
    const TableTrouble atGameOver = tableTrouble;
    scritturaClassificaAggiornata = true;
    salvaClassifica("Zoe         ");
    const bool firstSaved = lastSave.written;
    CloseHandle(held);
    const std::string afterRefusal = readBytes(CLASSIFICA_FILE);
    // Released before the next Enter: read again, merged, saved.
    scritturaClassificaAggiornata = true;
    salvaClassifica("Zoe         ");
    std::cerr.rdbuf(oldErr);
    std::cout.rdbuf(oldOut);
    EXPECT_EQ(atGameOver.kind, TableTrouble::Kind::unreadable) << err.str();
    EXPECT_FALSE(atGameOver.reason.empty());
    EXPECT_FALSE(firstSaved);
    EXPECT_EQ(afterRefusal, crlf(fileText(old))) << "the held table was saved over";
    EXPECT_TRUE(lastSave.written) << err.str();
    EXPECT_EQ(m, 10);
    std::vector<Row> expected = old;
    expected.insert(expected.begin() + 10, Row{1050, "Zoe         "});
    expected.pop_back();
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), crlf(fileText(expected)));
}

}  // namespace
