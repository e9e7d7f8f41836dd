// What the window layer adds to the system's own Win32 calls: the frame
// loop's wait for its deadline.
#include "platform/win32.h"

#include <thread>

void sleepUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }
