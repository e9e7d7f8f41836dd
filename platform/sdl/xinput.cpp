// XInput over SDL's game controllers. Pads take the four places in the order
// they are plugged in; a place is freed when its pad goes.
//
// A press SDL saw between two polls is reported by the next one even when
// the button was let go again before it: a quick thumb taps shorter than a
// frame, and a busy machine's frames are longer still.
//
// Test seam: when MUGSLEY_TEST_GAMEPAD_FIFO names a FIFO, lines read from it
// drive one SDL virtual controller, which the game then meets like any pad
// plugged in: "plug", "unplug", "press NAME", "release NAME" (SDL's button
// names: a, b, back, start, dpup, dpdown, ...) and "axis NAME VALUE". A
// press and the release of the same button fed together come between the
// same two polls, as a quick tap does; the next change waits a frame.
#include "platform/xinput.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/pad_feed.h"

namespace {

struct Pads {
    bool started = false;
    SDL_GameController* place[XUSER_MAX_COUNT] = {};
    WORD latched[XUSER_MAX_COUNT] = {};   // pressed since the place was last asked
    WORD reported[XUSER_MAX_COUNT] = {};  // what the place was last said to hold
    DWORD packet = 0;
    unsigned idleRounds = 0;
    // The test seam.
    int feed = -1;
    std::string pending;
    int virtualIndex = -1;
    SDL_Joystick* virtualPad = nullptr;
};

Pads& pads() {
    static Pads p;
    return p;
}

// Whether the command changed what a pad holds.
bool command(Pads& p, const std::string& text) {
    std::istringstream words(text);
    std::string verb, name;
    int value = 0;
    words >> verb >> name >> value;
    if (verb == "plug" && p.virtualIndex < 0) {
        p.virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
        if (p.virtualIndex >= 0) p.virtualPad = SDL_JoystickOpen(p.virtualIndex);
        return true;
    } else if (verb == "unplug" && p.virtualIndex >= 0) {
        SDL_JoystickClose(p.virtualPad);
        SDL_JoystickDetachVirtual(p.virtualIndex);
        p.virtualPad = nullptr;
        p.virtualIndex = -1;
        return true;
    } else if ((verb == "press" || verb == "release") && p.virtualPad) {
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
        if (b != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(p.virtualPad, b, verb == "press");
        return true;
    } else if (verb == "axis" && p.virtualPad) {
        const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
        if (a != SDL_CONTROLLER_AXIS_INVALID) SDL_JoystickSetVirtualAxis(p.virtualPad, a, static_cast<Sint16>(value));
        return true;
    }
    return false;
}

// What one frame takes from the feed, what waits to be acted on, and the
// longest line kept waiting for its end: whatever the other end writes, the
// feed costs a bounded time and memory. Past the limit the rest waits in the
// pipe, so nothing a test writes is lost.
constexpr std::size_t FEED_READ_PER_FRAME = 4096;
constexpr std::size_t FEED_PENDING_MAX = 16384;
constexpr std::size_t FEED_LINE_MAX = 256;

void readFeed(Pads& p) {
    if (p.feed < 0) return;
    char buffer[FEED_READ_PER_FRAME];
    const std::size_t room = std::min(sizeof buffer, FEED_PENDING_MAX - std::min(FEED_PENDING_MAX, p.pending.size()));
    const ssize_t n = room > 0 ? read(p.feed, buffer, room) : 0;
    if (n > 0) p.pending.append(buffer, static_cast<std::size_t>(n));
    // A line too long for any command is noise: drop it up to its end.
    if (p.pending.size() > FEED_LINE_MAX && p.pending.find('\n') > FEED_LINE_MAX) {
        const std::size_t end = p.pending.find('\n');
        p.pending.erase(0, end == std::string::npos ? p.pending.size() : end + 1);
    }
    // One control a frame, each change followed by an update of its own so
    // SDL meets a press and its release fed together as a real pad's tap
    // between two polls.
    takeFeedRound(p.pending, [&p](const std::string& line) {
        if (!command(p, line)) return false;
        SDL_GameControllerUpdate();
        return true;
    });
}

// Only a FIFO: a device or a file under that name is not a test's pad.
int openFeed(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        std::cerr << "mugsley: MUGSLEY_TEST_GAMEPAD_FIFO " << path << " is not a FIFO; no test pad" << std::endl;
        return -1;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

void start(Pads& p) {
    p.started = true;
    // The pads are brought up to date here, once a frame: not a second time
    // whenever the window's events are looked at.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    if (const char* fifo = std::getenv("MUGSLEY_TEST_GAMEPAD_FIFO")) p.feed = openFeed(fifo);
}

constexpr struct {
    SDL_GameControllerButton sdl;
    WORD bit;
} BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

// The presses of this round's update, from SDL's events: the state alone
// shows a button let go again before the poll as never pressed. Taken out
// of the queue, so each is counted once.
void latchPresses(Pads& p) {
    SDL_Event events[32];
    for (int n; (n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONDOWN)) > 0;)
        for (int k = 0; k < n; ++k) {
            const SDL_ControllerButtonEvent& e = events[k].cbutton;
            for (std::size_t i = 0; i < XUSER_MAX_COUNT; ++i) {
                SDL_GameController* c = p.place[i];
                if (!c || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.which) continue;
                for (const auto& b : BUTTONS)
                    if (b.sdl == e.button) p.latched[i] |= b.bit;
            }
        }
}

// Lets go of pads that went, and gives new ones a free place. With none
// plugged in, new ones are looked for every LOOK_EVERY rounds: a pad plugged
// in shows within a fraction of a second, and an idle frame costs nothing.
void refresh(Pads& p) {
    constexpr int LOOK_EVERY = 15;
    if (!p.started) start(p);
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    readFeed(p);
    const bool none = std::none_of(std::begin(p.place), std::end(p.place), [](SDL_GameController* c) { return c; });
    if (none && SDL_NumJoysticks() == 0 && ++p.idleRounds % LOOK_EVERY != 0) return;
    SDL_GameControllerUpdate();
    for (std::size_t i = 0; i < XUSER_MAX_COUNT; ++i) {
        if (p.place[i] && !SDL_GameControllerGetAttached(p.place[i])) {
            SDL_GameControllerClose(p.place[i]);
            p.place[i] = nullptr;
            p.latched[i] = p.reported[i] = 0;
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool known = false;
        for (SDL_GameController* c : p.place)
            if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) known = true;
        if (known) continue;
        for (SDL_GameController*& c : p.place) {
            if (c) continue;
            c = SDL_GameControllerOpen(i);
            break;
        }
    }
    latchPresses(p);
    ++p.packet;
}

SHORT upIsPositive(Sint16 v) { return static_cast<SHORT>(v == -32768 ? 32767 : -v); }

}  // namespace

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    if (userIndex >= XUSER_MAX_COUNT || !state) return ERROR_BAD_ARGUMENTS;
    Pads& p = pads();
    // The first place is asked first in every round: look for pads once.
    if (userIndex == 0) refresh(p);
    SDL_GameController* c = p.place[userIndex];
    if (!c) return ERROR_DEVICE_NOT_CONNECTED;
    XINPUT_STATE s{};
    s.dwPacketNumber = p.packet;
    WORD held = 0;
    for (const auto& b : BUTTONS)
        if (SDL_GameControllerGetButton(c, b.sdl)) held |= b.bit;
    // A press already reported and pressed again since (let go in between)
    // shows let go this once, and pressed the next time.
    const WORD again = p.latched[userIndex] & p.reported[userIndex];
    s.Gamepad.wButtons = static_cast<WORD>((held | p.latched[userIndex]) & ~again);
    p.latched[userIndex] = again;
    p.reported[userIndex] = s.Gamepad.wButtons;
    auto trigger = [c](SDL_GameControllerAxis a) {
        return static_cast<BYTE>(std::max(0, static_cast<int>(SDL_GameControllerGetAxis(c, a))) >> 7);
    };
    s.Gamepad.bLeftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.Gamepad.bRightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.Gamepad.sThumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    s.Gamepad.sThumbLY = upIsPositive(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    s.Gamepad.sThumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    s.Gamepad.sThumbRY = upIsPositive(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    *state = s;
    return ERROR_SUCCESS;
}

// The presses SDL saw between two polls are already in the state (latched
// above): keystrokes too would be a second account of the same presses.
DWORD XInputGetKeystroke(DWORD userIndex, DWORD, XINPUT_KEYSTROKE* keystroke) {
    if (userIndex >= XUSER_MAX_COUNT || !keystroke) return ERROR_BAD_ARGUMENTS;
    return pads().place[userIndex] ? ERROR_EMPTY : ERROR_DEVICE_NOT_CONNECTED;
}
