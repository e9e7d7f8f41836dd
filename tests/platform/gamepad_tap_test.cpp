// A pad's presses as the game polls them, once a frame: SDL's own virtual
// controller, brought up to date between two polls as a real pad's driver
// is, so a tap shorter than a frame reaches SDL as a press and a release
// both before the game asks. Each is reported once, and every press the
// game could tell apart stays one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/xinput.h"

namespace {

// One poll of every place, as pollGamepads makes it; what place 0 holds.
WORD poll() {
    WORD held = 0;
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
        XINPUT_STATE s{};
        if (XInputGetState(i, &s) == ERROR_SUCCESS && i == 0) held = s.Gamepad.wButtons;
    }
    return held;
}

class GamepadTaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        poll();  // starts the pads
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
        XINPUT_STATE s{};
        for (int round = 0; round < 100 && XInputGetState(0, &s) != ERROR_SUCCESS; ++round) poll();
        ASSERT_EQ(XInputGetState(0, &s), ERROR_SUCCESS) << "the virtual pad never took a place";
    }
    static void TearDownTestSuite() {
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(index);
    }

    // The button changed and SDL brought up to date, as its driver would
    // between two of the game's polls.
    static void set(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
        SDL_GameControllerUpdate();
    }

    static inline int index = -1;
    static inline SDL_Joystick* pad = nullptr;
};

// Steps between polls: P presses, R releases, T taps (presses and releases);
// each | is one poll. The answer: 1 or 0 for each poll, whether the button showed.
TEST_F(GamepadTaps, EveryPressIsReportedOnceAndNoneIsLost) {
    struct Case {
        const char* what;
        const char* steps;
        const char* shown;
    };
    const Case cases[] = {
        {"a tap between two polls", "T|||", "100"},
        {"a press held over three polls", "P|||R||", "11100"},
        {"a tap in each of two rounds", "T|T||", "101"},
        {"let go and pressed again between two polls", "P||RP||R|", "11010"},
        {"two taps between two polls are one", "TT||", "10"},
        {"a tap and a press between two polls, then held", "TP|||R|", "1110"},
    };
    for (const SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_DOWN}) {
        const WORD bit = button == SDL_CONTROLLER_BUTTON_A ? XINPUT_GAMEPAD_A : XINPUT_GAMEPAD_DPAD_DOWN;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (button == SDL_CONTROLLER_BUTTON_A ? ", A" : ", the D-pad's down"));
            std::string shown;
            for (const char* step = c.steps; *step; ++step) {
                switch (*step) {
                case 'P': set(button, true); break;
                case 'R': set(button, false); break;
                case 'T':
                    set(button, true);
                    set(button, false);
                    break;
                case '|': shown += (poll() & bit) ? '1' : '0'; break;
                }
            }
            EXPECT_EQ(shown, c.shown);
            for (int i = 0; i < 3; ++i) poll();  // nothing held into the next case
        }
    }
}

}  // namespace
