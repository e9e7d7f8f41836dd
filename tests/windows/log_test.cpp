// The diagnostic log on Windows, opened as the player's other files are: a
// plain file emptied and written in CR LF; a folder, a device, a second name
// of another file or a link (a reparse point, never followed) refused
// without touching what it leads to, said once on standard error.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/log.h"
#include "tests/support/scratch.h"

namespace {

using WindowsLog = testsupport::InScratchFolder;

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Start-up's opening, one line through standard output, the close; what
// standard error got.
std::string startAndLog(const std::filesystem::path& path) {
    std::ostringstream err;
    std::streambuf* ownErr = std::cerr.rdbuf(err.rdbuf());
    LogBuffer log;
    std::streambuf* own = std::cout.rdbuf(openLog(log, path));
    std::cout << "LOG FILE FOR SUDSER GAME" << std::endl;
    std::cout.rdbuf(own);
    std::cout.clear();
    closeLog(log);
    std::cerr.rdbuf(ownErr);
    return err.str();
}

TEST_F(WindowsLog, APlainFileIsEmptiedAndWrittenInWindowsTextForm) {
    std::ofstream("cout.txt") << "the last run's lines, longer than this one's\nand more\n";
    EXPECT_EQ(startAndLog("cout.txt"), "");
    EXPECT_EQ(contents("cout.txt"), "LOG FILE FOR SUDSER GAME\r\n");
    // In a folder named in another script, as the player's may be.
    const std::filesystem::path folder = std::filesystem::path(L"\u0418\u0433\u0440\u0430");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(startAndLog(folder / "cout.txt"), "");
    EXPECT_EQ(contents(folder / "cout.txt"), "LOG FILE FOR SUDSER GAME\r\n");
}

TEST_F(WindowsLog, AnythingButAPlainFileOfItsOwnIsLeftAloneAndSaidOnce) {
    const std::string OTHER = "the player's notes, never to be emptied\r\n";
    struct Case {
        const char* what;
        std::function<bool()> make;  // false: this system cannot make it
        std::filesystem::path log;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a folder", [] { return std::filesystem::create_directory("cout.txt"); }, "cout.txt", ""},
        {"the device NUL", [] { return true; }, "NUL", "it is not a plain file"},
        {"a second name of another file",
         [&] {
             std::ofstream("notes.txt", std::ios::binary) << OTHER;
             return CreateHardLinkW(L"cout.txt", L"notes.txt", nullptr) != 0;
         },
         "cout.txt", "it is a second name of another file, which is not emptied"},
        {"a symbolic link to another file",
         [&] {
             std::ofstream("notes.txt", std::ios::binary) << OTHER;
             // Wine says it made one that is not there: then there is nothing to test.
             return CreateSymbolicLinkW(L"cout.txt", L"notes.txt", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
                    GetFileAttributesW(L"cout.txt") != INVALID_FILE_ATTRIBUTES;
         },
         "cout.txt", "it is a link, and the file it leads to is not emptied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        for (const char* name : {"cout.txt", "notes.txt"}) std::filesystem::remove_all(name, error);
        if (!c.make()) {
            std::cout << "skipped: this system cannot make " << c.what << "\n";
            continue;
        }
        const std::string said = startAndLog(c.log);
        EXPECT_EQ(said.rfind("mugsley: cannot write the log " + c.log.string() + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(std::string(c.said) + "; playing on without the log\n"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        if (std::filesystem::exists("notes.txt")) {
            EXPECT_EQ(contents("notes.txt"), OTHER) << "the other file was emptied";
        }
    }
}

}  // namespace
