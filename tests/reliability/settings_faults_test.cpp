// settings.txt under names that are no settings file: a pipe nobody writes
// into, endless devices, a huge file. The start must neither wait for ever
// nor fill the memory: each read ends at once, says so, and plays with the
// sound on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "tests/reliability/child.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

using SettingsThatAreNoFile = testsupport::InScratchFolder;

TEST_F(SettingsThatAreNoFile, NeitherHoldUpTheStartNorFillTheMemory) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a pipe nobody writes into", [] { ASSERT_EQ(::mkfifo("settings.txt", 0644), 0); }},
        {"a link to /dev/zero, one endless line", [] { fs::create_symlink("/dev/zero", "settings.txt"); }},
        {"a link to /dev/urandom", [] { fs::create_symlink("/dev/urandom", "settings.txt"); }},
        {"a file of a gigabyte",
         [] {
             std::ofstream("settings.txt") << "sound=off\n";
             fs::resize_file("settings.txt", std::uintmax_t(1) << 30);  // sparse: no disk taken
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("settings.txt");
        c.make();
        const ChildResult result = inChild(
            []() -> std::string {
                std::ostringstream err;
                auto* old = std::cerr.rdbuf(err.rdbuf());
                const Settings s = loadSettings(settingsPath());
                std::cerr.rdbuf(old);
                std::string failures;
                if (s.mute) failures += "the sound is off\n";
                if (err.str().find("settings.txt") == std::string::npos) failures += "nothing said on stderr\n";
                return failures;
            },
            std::chrono::seconds(30), 256);
        EXPECT_FALSE(result.grewTooLarge) << "the read filled the memory";
        EXPECT_TRUE(result.finished) << "the read never ended or crashed";
        EXPECT_EQ(result.report, "");
    }
}

}  // namespace
