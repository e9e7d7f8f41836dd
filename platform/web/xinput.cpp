// XInput over the browser's Gamepad API. Pads take the four places in the
// order the browser lists them; a place is freed when its pad goes. Buttons
// and sticks are read in the browser's standard layout.
#include "platform/xinput.h"

#include <emscripten/html5.h>

#include <algorithm>

namespace {

struct Pads {
    long place[XUSER_MAX_COUNT] = {-1, -1, -1, -1};  // the browser's index of each place's pad
    DWORD packet = 0;
    EmscriptenGamepadEvent state[XUSER_MAX_COUNT] = {};
};

Pads& pads() {
    static Pads p;
    return p;
}

// The standard layout's buttons, by their index in it.
constexpr struct {
    int index;
    WORD bit;
} BUTTONS[] = {
    {0, XINPUT_GAMEPAD_A},          {1, XINPUT_GAMEPAD_B},           {2, XINPUT_GAMEPAD_X},
    {3, XINPUT_GAMEPAD_Y},          {4, XINPUT_GAMEPAD_LEFT_SHOULDER}, {5, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {8, XINPUT_GAMEPAD_BACK},       {9, XINPUT_GAMEPAD_START},       {10, XINPUT_GAMEPAD_LEFT_THUMB},
    {11, XINPUT_GAMEPAD_RIGHT_THUMB}, {12, XINPUT_GAMEPAD_DPAD_UP},  {13, XINPUT_GAMEPAD_DPAD_DOWN},
    {14, XINPUT_GAMEPAD_DPAD_LEFT}, {15, XINPUT_GAMEPAD_DPAD_RIGHT},
};

SHORT stick(double v, bool upIsPositive) {
    const double s = std::clamp(upIsPositive ? -v : v, -1.0, 1.0);
    return static_cast<SHORT>(s < 0 ? s * 32768.0 : s * 32767.0);
}

BYTE trigger(const EmscriptenGamepadEvent& g, int index) {
    if (index >= g.numButtons) return 0;
    return static_cast<BYTE>(std::clamp(g.analogButton[index], 0.0, 1.0) * 255.0 + 0.5);
}

// Whether a pad may be there to read. A browser looks at the pads on a
// thread of its own for as long as the page shows an interest in them
// (Chromium: about 6 ms of CPU a second, more than all else an idle game
// costs), and shows the page a pad only after one of its buttons was
// pressed while it looked. So the pads are read (every round) only once one
// showed: at the first round, when the browser may show one already, or
// when the browser says one came (gamepadconnected). Meanwhile the page
// shows its interest for a moment every two seconds, and a pad that comes then
// wakes a waiting loop.
EM_JS(int, padsMayBeThere, (), {
    var pads = Module.mugsleyPads;
    if (!pads) {
        var LOOK_MS = 100, EVERY_MS = 2000;
        pads = Module.mugsleyPads = {known: true, looking: false};
        var appeared = function() {
            pads.known = true;
            if (Module.mugsleyWake && Module.mugsleyWake.input) Module.mugsleyWake.done(1);
        };
        pads.look = function() {
            if (pads.looking) return;
            window.addEventListener('gamepadconnected', appeared);
            pads.looking = true;
        };
        // The browser stops looking when the page's last pad listener goes.
        pads.rest = function() {
            if (!pads.looking) window.addEventListener('gamepadconnected', appeared);
            window.removeEventListener('gamepadconnected', appeared);
            pads.looking = false;
        };
        // A waiting loop's look at the pads, in the page's own script (a
        // frame of the game costs many times more): while the loop waits
        // for input, every WATCH_MS (as often as a loop that looks for
        // itself), what the pads hold is compared with what they held when
        // the wait began, and a change ends the wait (watch returns the
        // way to stop looking). Sticks and triggers are compared in 64ths,
        // far finer than any dead zone and coarser than a resting stick's
        // noise.
        var WATCH_MS = 50;
        var held = function() {
            var list = navigator.getGamepads ? navigator.getGamepads() : [], s = "";
            for (var i = 0; list && i < list.length; ++i) {
                var g = list[i];
                if (!g || !g.connected) continue;
                s += i + ":";
                for (var b = 0; b < g.buttons.length; ++b)
                    s += (g.buttons[b].pressed ? "p" : "") + Math.round(g.buttons[b].value * 64) + ",";
                for (var a = 0; a < g.axes.length; ++a) s += Math.round(g.axes[a] * 64) + ",";
                s += ";";
            }
            return s;
        };
        pads.watch = function(changed) {
            if (!pads.known) return null;
            var was = held();
            var timer = setInterval(function() { if (held() !== was) changed(); }, WATCH_MS);
            return function() { clearInterval(timer); };
        };
        setInterval(function() {
            if (pads.known || document.hidden) return;
            pads.look();
            setTimeout(function() { if (!pads.known) pads.rest(); }, LOOK_MS);
        }, EVERY_MS);
    }
    return pads.known ? 1 : 0;
});

// None was there to read: the browser may stop looking.
EM_JS(void, noPadThere, (), {
    var pads = Module.mugsleyPads;
    if (!pads || !pads.known) return;
    pads.known = false;
    pads.rest();
});

// Reads every pad once a round: lets go of pads that went, gives new ones a place.
void refresh(Pads& p) {
    ++p.packet;
    if (!padsMayBeThere()) {
        std::fill(std::begin(p.place), std::end(p.place), -1);
        return;
    }
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fill(std::begin(p.place), std::end(p.place), -1);
        return;
    }
    const int count = emscripten_get_num_gamepads();
    auto connected = [](long index, EmscriptenGamepadEvent* g) {
        return index >= 0 && emscripten_get_gamepad_status(static_cast<int>(index), g) == EMSCRIPTEN_RESULT_SUCCESS &&
               g->connected;
    };
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i)
        if (!connected(p.place[i], &p.state[i])) p.place[i] = -1;
    for (int index = 0; index < count; ++index) {
        if (std::find(std::begin(p.place), std::end(p.place), index) != std::end(p.place)) continue;
        EmscriptenGamepadEvent g;
        if (!connected(index, &g)) continue;
        for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
            if (p.place[i] >= 0) continue;
            p.place[i] = index;
            p.state[i] = g;
            break;
        }
    }
    if (std::all_of(std::begin(p.place), std::end(p.place), [](long place) { return place < 0; })) noPadThere();
}

}  // namespace

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    if (userIndex >= XUSER_MAX_COUNT || !state) return ERROR_BAD_ARGUMENTS;
    Pads& p = pads();
    // The first place is asked first in every round: look at the pads once.
    if (userIndex == 0) refresh(p);
    if (p.place[userIndex] < 0) return ERROR_DEVICE_NOT_CONNECTED;
    const EmscriptenGamepadEvent& g = p.state[userIndex];
    XINPUT_STATE s{};
    s.dwPacketNumber = p.packet;
    for (const auto& b : BUTTONS)
        if (b.index < g.numButtons && g.digitalButton[b.index]) s.Gamepad.wButtons |= b.bit;
    s.Gamepad.bLeftTrigger = trigger(g, 6);
    s.Gamepad.bRightTrigger = trigger(g, 7);
    if (g.numAxes >= 2) {
        s.Gamepad.sThumbLX = stick(g.axis[0], false);
        s.Gamepad.sThumbLY = stick(g.axis[1], true);
    }
    if (g.numAxes >= 4) {
        s.Gamepad.sThumbRX = stick(g.axis[2], false);
        s.Gamepad.sThumbRY = stick(g.axis[3], true);
    }
    *state = s;
    return ERROR_SUCCESS;
}

// The Gamepad API only shows what a pad holds when it is sampled; it keeps
// no presses between two samples, so there are none to give.
DWORD XInputGetKeystroke(DWORD userIndex, DWORD, XINPUT_KEYSTROKE* keystroke) {
    if (userIndex >= XUSER_MAX_COUNT || !keystroke) return ERROR_BAD_ARGUMENTS;
    return pads().place[userIndex] >= 0 ? ERROR_EMPTY : ERROR_DEVICE_NOT_CONNECTED;
}
