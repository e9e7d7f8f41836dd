// A gamepad for the Windows build's tests, where Wine has none to offer (no
// device can be plugged into a test's X server): built as xinput1_4.dll and
// put beside a copy of the game, with Wine told to take it over its own, it
// answers the game's XInputGetState and XInputGetKeystroke with one pad played
// from the lines a test appends to the file MUGSLEY_TEST_GAMEPAD_FEED names.
// The lines are those of the SDL build's test pad: "plug", "unplug", "press
// NAME", "release NAME" (a, b, x, y, back, start, dpup, dpdown, dpleft,
// dpright, leftshoulder, rightshoulder, leftstick, rightstick) and "axis
// leftx|lefty VALUE", paced as it paces them: one control a frame, and a press
// and the release of the same button written together come between the same
// two polls, as a quick tap does. The state then shows the button up; only the
// keystrokes (a press, a release, buttons only) tell of the tap.
// For the tests only: nothing ships it.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/pad_feed.h"

namespace {

// XInput's records, as the game reads them.
struct Gamepad {
    WORD wButtons;
    BYTE bLeftTrigger, bRightTrigger;
    SHORT sThumbLX, sThumbLY, sThumbRX, sThumbRY;
};
struct State {
    DWORD dwPacketNumber;
    Gamepad Gamepad;
};
struct Keystroke {
    WORD VirtualKey;
    WCHAR Unicode;
    WORD Flags;
    BYTE UserIndex;
    BYTE HidCode;
};
constexpr WORD KEYDOWN = 0x0001, KEYUP = 0x0002;

struct Named {
    const char* name;
    WORD bit;
    WORD virtualKey;
};
constexpr Named BUTTONS[] = {
    {"dpup", 0x0001, 0x5810},          {"dpdown", 0x0002, 0x5811},        {"dpleft", 0x0004, 0x5812},
    {"dpright", 0x0008, 0x5813},       {"start", 0x0010, 0x5814},         {"back", 0x0020, 0x5815},
    {"leftstick", 0x0040, 0x5816},     {"rightstick", 0x0080, 0x5817},    {"leftshoulder", 0x0100, 0x5805},
    {"rightshoulder", 0x0200, 0x5804}, {"a", 0x1000, 0x5800},             {"b", 0x2000, 0x5801},
    {"x", 0x4000, 0x5802},             {"y", 0x8000, 0x5803},
};
// As a pad's system keeps only so many: past it new keystrokes are dropped.
constexpr std::size_t KEYSTROKES_KEPT = 16;

struct Pad {
    bool plugged = false;
    State state{};
    std::deque<Keystroke> keystrokes;  // oldest first, not yet taken
    HANDLE feed = INVALID_HANDLE_VALUE;
    bool opened = false;
    std::string pending;
};

Pad& pad() {
    static Pad p;
    return p;
}

// One line of the feed; true when it changed the pad.
bool command(Pad& p, const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "plug" || verb == "unplug") {
        p.plugged = verb == "plug";
        p.state = State{};
        p.keystrokes.clear();
        return true;
    }
    if (!p.plugged) return false;
    if (verb == "press" || verb == "release") {
        for (const Named& b : BUTTONS) {
            if (rest != b.name) continue;
            const bool down = verb == "press";
            WORD& buttons = p.state.Gamepad.wButtons;
            if (((buttons & b.bit) != 0) == down) return true;  // no change, no keystroke
            if (down) buttons |= b.bit;
            else buttons &= static_cast<WORD>(~b.bit);
            if (p.keystrokes.size() < KEYSTROKES_KEPT) p.keystrokes.push_back({b.virtualKey, 0, down ? KEYDOWN : KEYUP, 0, 0});
            ++p.state.dwPacketNumber;
            return true;
        }
        return false;
    }
    if (verb == "axis") {
        const std::size_t gap = rest.find(' ');
        const std::string axis = rest.substr(0, gap);
        const long value = gap == std::string::npos ? 0 : std::strtol(rest.c_str() + gap + 1, nullptr, 10);
        // SDL counts a stick's y downwards, XInput upwards.
        const SHORT v = static_cast<SHORT>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
        if (axis == "leftx") p.state.Gamepad.sThumbLX = v;
        else if (axis == "lefty") p.state.Gamepad.sThumbLY = static_cast<SHORT>(v == -32768 ? 32767 : -v);
        else return false;
        ++p.state.dwPacketNumber;
        return true;
    }
    return false;
}

void readFeed(Pad& p) {
    if (!p.opened) {
        p.opened = true;
        if (const char* path = std::getenv("MUGSLEY_TEST_GAMEPAD_FEED"))
            p.feed = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (p.feed == INVALID_HANDLE_VALUE) return;
    char buffer[4096];
    DWORD got = 0;
    // The file only grows: what is past the last read is new.
    if (ReadFile(p.feed, buffer, sizeof buffer, &got, nullptr) && got > 0) p.pending.append(buffer, got);
    takeFeedRound(p.pending, [&p](const std::string& line) { return command(p, line); });
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD index, State* state) {
    Pad& p = pad();
    if (index == 0) readFeed(p);
    if (index >= 4 || !state) return ERROR_BAD_ARGUMENTS;
    if (index != 0 || !p.plugged) return ERROR_DEVICE_NOT_CONNECTED;
    *state = p.state;
    return ERROR_SUCCESS;
}

// The keystrokes of the lines the last XInputGetState read.
extern "C" __declspec(dllexport) DWORD WINAPI XInputGetKeystroke(DWORD index, DWORD, Keystroke* keystroke) {
    Pad& p = pad();
    if (index >= 4 || !keystroke) return ERROR_BAD_ARGUMENTS;
    if (index != 0 || !p.plugged) return ERROR_DEVICE_NOT_CONNECTED;
    if (p.keystrokes.empty()) return ERROR_EMPTY;
    *keystroke = p.keystrokes.front();
    p.keystrokes.pop_front();
    return ERROR_SUCCESS;
}
