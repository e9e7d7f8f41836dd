// The keys are listed in one table (app/keys.h). --help is made from it; the
// manual page and the Windows readme are written by hand, and held to it
// here line for line, so a key added to the game and missing from a list
// fails the build's tests. On a failure the expected text is printed whole,
// ready to paste.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "app/keys.h"
#include "app/options.h"
#include "source_dir.h"

namespace {

std::string textOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

template <std::size_t N>
std::string readmeRows(const KeyHelp (&rows)[N]) {
    std::string out;
    for (const KeyHelp& k : rows) {
        const std::string keys = k.keys;
        out += "  " + keys + std::string(keys.size() < 19 ? 19 - keys.size() : 1, ' ') + k.does + "\n";
    }
    return out;
}

template <std::size_t N>
std::string manRows(const KeyHelp (&rows)[N]) {
    std::string out;
    for (const KeyHelp& k : rows) {
        std::string does = k.does;
        does[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(does[0])));
        out += ".TP\n.B " + std::string(k.keys) + "\n" + does + ".\n";
    }
    return out;
}

TEST(KeysTable, TheManualPageListsEveryKeyAndButton) {
    const std::string man = textOf(MUGSLEY_SOURCE_DIR "/packaging/mugsley.6");
    ASSERT_FALSE(man.empty());
    const std::string expected =
        ".SH KEYS\n" + manRows(KEYS) + ".SS Gamepad\nA gamepad works too, plugged in at any time.\n" + manRows(PAD_BUTTONS);
    EXPECT_NE(man.find(expected + ".SH "), std::string::npos) << "packaging/mugsley.6 should hold:\n" << expected;
}

TEST(KeysTable, TheWindowsReadmeListsEveryKeyAndButton) {
    const std::string readme = textOf(MUGSLEY_SOURCE_DIR "/packaging/windows/readme.txt.in");
    ASSERT_FALSE(readme.empty());
    const std::string expected = "Keys\n" + readmeRows(KEYS) + "\nGamepad (plugged in at any time)\n" + readmeRows(PAD_BUTTONS) + "\n";
    EXPECT_NE(readme.find(expected), std::string::npos) << "packaging/windows/readme.txt.in should hold:\n" << expected;
}

TEST(KeysTable, HelpListsEveryKeyAndButtonAndTheFilesIncludeTheSettings) {
    const std::string help = usageText(Places{});
    for (const auto* table : {&KEYS[0], &PAD_BUTTONS[0]}) {
        const std::size_t n = table == KEYS ? std::size(KEYS) : std::size(PAD_BUTTONS);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string keys = table[i].keys;
            const std::size_t at = help.find("  " + keys + " ");
            ASSERT_NE(at, std::string::npos) << keys << "\n" << help;
            EXPECT_EQ(help.substr(help.find_first_not_of(' ', at + 2 + keys.size()), std::string(table[i].does).size()),
                      table[i].does);
        }
    }
    const std::string man = textOf(MUGSLEY_SOURCE_DIR "/packaging/mugsley.6");
    const std::string files = man.substr(man.find(".SH FILES"));
    EXPECT_NE(files.find("settings.txt"), std::string::npos) << "the manual's FILES lacks settings.txt";
}

}  // namespace
