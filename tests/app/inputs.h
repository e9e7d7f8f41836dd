// Inputs as a player gives them, for suites that work the game through its
// message handler: a key pressed, a pad button pressed, a tap or click.
#pragma once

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

}  // namespace apptest
