// Game controllers, shaped like XInput: up to four pads polled by index, and
// the button presses and releases a pad's system kept since they were last
// asked for (a tap can come and go between two polls). On Windows this is the
// real XInput (MinGW's header, xinput1_4.dll); elsewhere our declarations over
// SDL's game controllers (any pad SDL's controller database knows, plugged in
// at any time) or the browser's Gamepad API.
#pragma once

#include "platform/win32.h"

#ifdef _WIN32
#include <xinput.h>
#else

using SHORT = std::int16_t;
using BYTE = std::uint8_t;
using WCHAR = wchar_t;

constexpr DWORD XUSER_MAX_COUNT = 4;
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_BAD_ARGUMENTS = 160;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr DWORD ERROR_EMPTY = 4306;

constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;
constexpr SHORT XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE = 7849;

struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;  // up is positive
    SHORT sThumbRX;
    SHORT sThumbRY;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};

// A keystroke's buttons: the sticks' and the triggers' codes are left out,
// the game reads those from the state.
constexpr WORD VK_PAD_A = 0x5800;
constexpr WORD VK_PAD_B = 0x5801;
constexpr WORD VK_PAD_X = 0x5802;
constexpr WORD VK_PAD_Y = 0x5803;
constexpr WORD VK_PAD_RSHOULDER = 0x5804;
constexpr WORD VK_PAD_LSHOULDER = 0x5805;
constexpr WORD VK_PAD_DPAD_UP = 0x5810;
constexpr WORD VK_PAD_DPAD_DOWN = 0x5811;
constexpr WORD VK_PAD_DPAD_LEFT = 0x5812;
constexpr WORD VK_PAD_DPAD_RIGHT = 0x5813;
constexpr WORD VK_PAD_START = 0x5814;
constexpr WORD VK_PAD_BACK = 0x5815;
constexpr WORD VK_PAD_LTHUMB_PRESS = 0x5816;
constexpr WORD VK_PAD_RTHUMB_PRESS = 0x5817;

constexpr WORD XINPUT_KEYSTROKE_KEYDOWN = 0x0001;
constexpr WORD XINPUT_KEYSTROKE_KEYUP = 0x0002;
constexpr WORD XINPUT_KEYSTROKE_REPEAT = 0x0004;  // with KEYDOWN, for a held button

struct XINPUT_KEYSTROKE {
    WORD VirtualKey;
    WCHAR Unicode;
    WORD Flags;
    BYTE UserIndex;
    BYTE HidCode;
};

// ERROR_SUCCESS and the pad's state, or ERROR_DEVICE_NOT_CONNECTED.
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);
// The oldest press or release of a pad's button not yet taken (ERROR_SUCCESS),
// ERROR_EMPTY when there is none, or ERROR_DEVICE_NOT_CONNECTED. `reserved` is 0.
DWORD XInputGetKeystroke(DWORD userIndex, DWORD reserved, XINPUT_KEYSTROKE* keystroke);

#endif
