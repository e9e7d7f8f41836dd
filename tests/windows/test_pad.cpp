// A gamepad for the Windows build's tests, where Wine has none to offer (no
// device can be plugged into a test's X server): built as xinput1_4.dll and
// put beside a copy of the game, with Wine told to take it over its own, it
// answers the game's XInputGetState with one pad played from the lines a test
// appends to the file MUGSLEY_TEST_GAMEPAD_FEED names. The lines are those of
// the SDL build's test pad: "plug", "unplug", "press NAME", "release NAME"
// (a, b, x, y, back, start, dpup, dpdown, dpleft, dpright, leftshoulder,
// rightshoulder, leftstick, rightstick) and "axis leftx|lefty VALUE". One
// change a frame, so a press and its release written together are both seen.
// For the tests only: nothing ships it.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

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

struct Named {
    const char* name;
    WORD bit;
};
constexpr Named BUTTONS[] = {
    {"dpup", 0x0001}, {"dpdown", 0x0002}, {"dpleft", 0x0004}, {"dpright", 0x0008}, {"start", 0x0010},
    {"back", 0x0020}, {"leftstick", 0x0040}, {"rightstick", 0x0080}, {"leftshoulder", 0x0100},
    {"rightshoulder", 0x0200}, {"a", 0x1000}, {"b", 0x2000}, {"x", 0x4000}, {"y", 0x8000},
};

struct Pad {
    bool plugged = false;
    State state{};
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
        return true;
    }
    if (!p.plugged) return false;
    if (verb == "press" || verb == "release") {
        for (const Named& b : BUTTONS) {
            if (rest != b.name) continue;
            if (verb == "press") p.state.Gamepad.wButtons |= b.bit;
            else p.state.Gamepad.wButtons &= static_cast<WORD>(~b.bit);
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
    std::size_t end;
    while ((end = p.pending.find('\n')) != std::string::npos) {
        std::string line = p.pending.substr(0, end);
        p.pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (command(p, line)) break;
    }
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
