// The bindings: which key and which pad button ask each action of the
// binding table (app/keys.h), the ones in force, the names the lists and the
// files give keys and buttons, and the swap a rebinding makes. Below the rest
// of the shell: plain data over keys.h, so settings, options, the action
// layer and the cards all read it and none of them is needed to.
#pragma once

#include <string>
#include <vector>

#include "app/keys.h"

// The key and the pad button of each bindable action, in DEFAULT_BINDINGS'
// order; NONE where the action has none.
struct Bindings {
    KeyCode key[BINDABLE] = {};
    PadButton button[BINDABLE] = {};
    bool operator==(const Bindings&) const = default;
};
Bindings defaultBindings();
// The bindings the game plays with. Written by the action layer alone
// (useBindings, app/actions.h); the tests set it to try one.
extern Bindings bindings;

// The action of a key or a pad button under the bindings `b` (a fixed key's
// action whatever they say); none when it has none.
Action actionOfKey(const Bindings& b, KeyCode key);
Action actionOfButton(const Bindings& b, PadButton button);

// Whether a key may be bound: any but none and Esc, which always pauses.
bool bindableKey(KeyCode key);

// The letter keys, A to Z, and the letter one of them writes into place
// `place` of the name: a capital first, small letters after it.
bool isLetterKey(KeyCode key);
char letterFor(KeyCode key, int place);

// How the lists and cards name a key and a pad button ("space", "Esc", "A",
// "F11"; "A (Cross)", "Back (Select)"), and back; NONE for a name of none.
std::string keyName(KeyCode key);
KeyCode keyOfName(const std::string& name);
std::string buttonName(PadButton button);
PadButton buttonOfName(const std::string& name);
// The keys or pad buttons a line of the lists names, as the bindings `b`
// have them: with the game's own bindings, exactly the line's own words.
std::string keysText(const KeyHelp& line, const Bindings& b);
std::string buttonsText(const KeyHelp& line, const Bindings& b);
// Where an action sits in the binding table; -1 for one that is not bound.
int bindingIndex(Action a);
// The keys that do an action as the lists name them ("Esc, P"), in force.
std::string keysFor(Action a, const Bindings& b);

// The actions no player may lose: without a key and a pad button for each,
// a keyboard or a pad alone could no longer pause (and so quit), open the
// Controls card, or save a name. Esc is pause's key whatever is bound.
inline constexpr Action KEPT_ACTIONS[] = {Action::pause, Action::controls, Action::confirmName};

// A rebinding: the key (or button) given to line `line` of the table, taken
// from the line that had it, which gets this line's old one (a swap, so no
// key does two things). Refused, the bindings as they were, when the swap
// would leave a kept action without a key (or a button), or give save or
// erase a key the name keeps for something else (while a name is typed the
// letters type, Backspace erases and Enter saves, whatever is bound);
// `kept` is then the action it would lose.
struct Rebound {
    Bindings bindings;
    bool refused = false;
    Action kept = Action::none;
};
Rebound rebindKey(const Bindings& b, int line, KeyCode key);
Rebound rebindButton(const Bindings& b, int line, PadButton button);

// Bindings a file or an older version left in a state a rebinding refuses
// (a kept action with no key or no button, save on a letter) given a way
// back: the action's own key or button when no line has it, else the first
// one free; every other line as it was. What was mended, a line each
// ("Pause had no pad button: it has Back (Select)"); none when nothing was.
std::vector<std::string> mendBindings(Bindings& b);
