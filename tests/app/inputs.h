// Inputs as a player gives them, for suites that work the game through its
// message handler: a key pressed, a pad button pressed, a tap or click; and
// the loop's end after a Quit.
#pragma once

#include <gtest/gtest.h>

#include <variant>

#include "app/actions.h"
#include "app/shell.h"

namespace apptest {

struct Key {
    KeyCode code;
};
struct Button {
    PadButton bit;
};
struct Tap {
    int x, y;
};

inline void give(Key k) { WindowProcessMessages(nullptr, WM_KEYDOWN, k.code, 0); }
inline void give(Button b) { padDown(b.bit); }
inline void give(Tap t) { pointerPressed(t.x, t.y); }

// Any of the inputs a suite's own list may hold.
template <class... Inputs>
void give(const std::variant<Inputs...>& in) {
    std::visit([](auto i) { give(i); }, in);
}

// The quit message the last input posted ends the game's loop; the window
// and the loop are set back for the next test.
inline void expectTheLoopEnded() {
    MSG msg{};
    processInput(&msg);
    EXPECT_FALSE(isRunning) << "the quit message ended the loop";
    window = nullptr;
    isRunning = true;
}

}  // namespace apptest
