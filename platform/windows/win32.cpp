// What the window layer adds to the system's own Win32 calls: the frame
// loop's waits, for its deadline and, idle, for input.
#include "platform/win32.h"

#include <algorithm>
#include <thread>

void sleepUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }

// XInput has no events: the loop looks at the pads itself.
bool padsWakeWaits() { return false; }

// The keyboard types as ever (Windows' own touch keyboard is the player's to open).
void wantTextInput(bool) {}

bool waitForInputUntil(std::chrono::steady_clock::time_point deadline) {
    // XInput has no events: a pad plugged in while the game waits is looked
    // for at least this often.
    constexpr long long PADS_LOOKED_FOR_MS = 250;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    const DWORD wait = static_cast<DWORD>(std::min(left, PADS_LOOKED_FOR_MS));
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_OBJECT_0;
}
