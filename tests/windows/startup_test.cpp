// What a player of the Windows program reads in a message box, having no
// console: the usage and version texts, and why the game stops when the
// system refuses its window. WinMain runs in this process; a hook on window
// creation refuses the game's window when asked to, and reads and closes
// every message box, so nothing waits for a click.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "tests/support/scratch.h"

namespace {

struct Box {
    std::string title, text;
};

std::vector<Box> boxes;
bool refuseGameWindow = false;
HHOOK hook = nullptr;

std::string windowText(HWND w) {
    char text[4096] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// A message box's words are in its static controls (its icon has none).
BOOL CALLBACK readStatic(HWND child, LPARAM out) {
    char cls[32] = "";
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") == 0) *reinterpret_cast<std::string*>(out) += windowText(child);
    return TRUE;
}

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && refuseGameWindow) {
        const char* cls = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszClass;
        if (!IS_INTRESOURCE(cls) && std::string(cls) == "Mugsley") {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // as if the system had run short
            return 1;
        }
    }
    if (code == HCBT_ACTIVATE) {
        HWND w = reinterpret_cast<HWND>(wParam);
        char cls[32] = "";
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == "#32770") {
            Box b{windowText(w), ""};
            EnumChildWindows(w, readStatic, reinterpret_cast<LPARAM>(&b.text));
            boxes.push_back(b);
            PostMessageA(w, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

class Startup : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        boxes.clear();
        refuseGameWindow = false;
        InScratchFolder::SetUp();
        hook = SetWindowsHookExA(WH_CBT, watch, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
    }
    void TearDown() override {
        UnhookWindowsHookEx(hook);
        InScratchFolder::TearDown();
    }
    static int run(const char* commandLine) { return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(commandLine), SW_SHOW); }

    std::filesystem::path home, dir;
};

TEST_F(Startup, ARefusedWindowIsExplainedInAMessageBoxAndEndsWithStatusOne) {
    refuseGameWindow = true;
    EXPECT_EQ(run(""), 1);
    ASSERT_EQ(boxes.size(), 1u) << "one message box, closed by the test";
    EXPECT_EQ(boxes[0].title, "Mugsley");
    EXPECT_NE(boxes[0].text.find("cannot open the game window"), std::string::npos) << boxes[0].text;
    // The system's own words for the reason, not a code or nothing.
    char reason[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_NOT_ENOUGH_MEMORY, 0,
                   reason, sizeof reason, nullptr);
    std::string words(reason);
    words = words.substr(0, words.find_first_of(".\r\n"));
    ASSERT_FALSE(words.empty());
    EXPECT_NE(boxes[0].text.find(words), std::string::npos) << boxes[0].text;
}

TEST_F(Startup, HelpAndVersionAreShownInAMessageBoxAndEndWithStatusZero) {
    const struct {
        const char* commandLine;
        const char* expected;
    } cases[] = {
        {"--help", "Usage: mugsley [--fullscreen] [--mute]"},
        {"--version", "Mugsley " MUGSLEY_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        boxes.clear();
        EXPECT_EQ(run(c.commandLine), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Mugsley");
        EXPECT_NE(boxes[0].text.find(c.expected), std::string::npos) << boxes[0].text;
        EXPECT_FALSE(std::filesystem::exists("cout.txt")) << "no log left behind";
    }
}

TEST_F(Startup, AnUnknownOptionIsNamedWithTheUsageAndEndsWithStatusTwo) {
    EXPECT_EQ(run("--fast"), 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("unknown option '--fast'"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("--help"), std::string::npos) << boxes[0].text;
}

}  // namespace
