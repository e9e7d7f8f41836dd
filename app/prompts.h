// What the screens ask the player to press, in the words of the controller
// in hand: the keyboard's keys, the pad's buttons, a tap or a click, as the
// player played last. A player who never touched a pad or a pointer reads
// the keyboard's words, the design's own while the keys are the game's.
#pragma once

#include <string>

#include "app/bindings.h"
#include "render/cards.h"

// The controller the prompts name: the input the player used last, a
// pointer told apart as a mouse or a finger (or a pen).
enum class Controller { keyboard, pad, mouse, touch };
Controller controllerInHand(Source last, bool mouse);

// A pointer's gesture ("tap", "click"); empty for the keyboard and the pad.
std::string gesture(Controller c);

// A pad button as a prompt or a key cap says it: "A", "Back", "LB"; the
// D-pad's up and down as "up" and "down", drawn as arrows. Empty for none.
std::string shortButtonName(PadButton button);

// The key or button a message names for an action: the design's word
// (`designs`) while the game's own key does it on the keyboard, else the key
// in force, or the pad's button for a pad player (or where no key does it).
std::string messageKey(Action a, const char* designs, Controller c, const Bindings& b);

// The start card's call: "press space to start", "press A to start",
// "tap to start", "click to start"; with no key or button to start, the way
// to the Controls card.
std::wstring startCall(Controller c, const Bindings& b);
