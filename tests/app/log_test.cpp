// The diagnostic log opened as the player's other files are: a plain file,
// emptied and written; anything else under its name (a pipe, which would
// hold up the start for ever, a link or a second name of another file,
// which would empty that file, a folder, a device) refused without waiting
// and without touching it, said once on standard error, the game playing on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/log.h"
#include "tests/reliability/child.h"
#include "tests/support/scratch.h"

namespace {

using GameLog = testsupport::InScratchFolder;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens the log as start-up does, writes a line through standard output and
// closes it, in a child: a log that blocks is a child killed for its time.
// What the child said on standard error, or "HUNG".
std::string startAndLog(const std::string& path) {
    const ChildResult result = inChild(
        [&]() -> std::string {
            std::ostringstream err;
            std::cerr.rdbuf(err.rdbuf());
            LogBuffer log;
            std::streambuf* own = std::cout.rdbuf(openLog(log, path));
            std::cout << "LOG FILE FOR SUDSER GAME" << std::endl;
            std::cout.rdbuf(own);
            closeLog(log);
            return err.str().empty() ? "-" : err.str();
        },
        std::chrono::seconds(20));
    return result.finished ? result.report : "HUNG";
}

TEST_F(GameLog, APlainFileIsEmptiedAndWritten) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "an old log" : "no log yet");
        std::filesystem::remove("cout.txt");
        if (existed) std::ofstream("cout.txt") << "the last run's lines, longer than this one's\nand more\n";
        EXPECT_EQ(startAndLog("cout.txt"), "-") << "nothing said on standard error";
        EXPECT_EQ(contents("cout.txt"), "LOG FILE FOR SUDSER GAME\n");
    }
}

TEST_F(GameLog, AnythingButAPlainFileOfItsOwnIsLeftAloneAndSaidOnce) {
    const std::string OTHER = "the player's notes, never to be emptied\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;  // why, on standard error
        const char* untouched;  // a file whose text must stay OTHER, or nullptr
    };
    int reader = -1;
    const std::vector<Case> cases = {
        {"a pipe nobody reads", [] { ::mkfifo("cout.txt", 0644); }, "it is a pipe, not a plain file", nullptr},
        {"a pipe someone reads",
         [&] {
             ::mkfifo("cout.txt", 0644);
             reader = ::open("cout.txt", O_RDONLY | O_NONBLOCK);
         },
         "it is not a plain file", nullptr},
        {"a link to another file",
         [&] {
             std::ofstream("notes.txt") << OTHER;
             std::filesystem::create_symlink("notes.txt", "cout.txt");
         },
         "it is a link, and the file it leads to is not emptied", "notes.txt"},
        {"a link to nowhere", [] { std::filesystem::create_symlink("gone/cout.txt", "cout.txt"); },
         "it is a link, and the file it leads to is not emptied", nullptr},
        {"a link to /dev/null", [] { std::filesystem::create_symlink("/dev/null", "cout.txt"); },
         "it is a link, and the file it leads to is not emptied", nullptr},
        {"a second name of another file",
         [&] {
             std::ofstream("notes.txt") << OTHER;
             std::filesystem::create_hard_link("notes.txt", "cout.txt");
         },
         "it is a second name of another file, which is not emptied", "notes.txt"},
        {"a folder", [] { std::filesystem::create_directory("cout.txt"); }, "Is a directory", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"cout.txt", "notes.txt", "gone"}) std::filesystem::remove_all(name);
        c.make();
        const std::string said = startAndLog("cout.txt");
        if (reader >= 0) ::close(reader);
        reader = -1;
        ASSERT_NE(said, "HUNG") << "opening the log held up the start";
        EXPECT_EQ(said, std::string("mugsley: cannot write the log cout.txt: ") + c.said +
                            "; playing on without the log\n");
        if (c.untouched) {
            EXPECT_EQ(contents(c.untouched), OTHER) << "the other file was emptied";
        }
        EXPECT_FALSE(std::filesystem::exists("gone")) << "a link's target was made";
    }
}

}  // namespace
