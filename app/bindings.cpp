/*
 * Turns key codes and pad buttons into actions, and back into names for the help lists, by
 * searching tables that run parallel to DEFAULT_BINDINGS: slot i of a set's keys and buttons
 * belongs to the action in row i. Rebinding works on a copy and hands back either the changed set
 * or the old one with the action that refused it, so the caller decides whether to install it.
 * Mending instead repairs the caller's set in place. Both judge a set by the same tests of what
 * counts as a lost key or button.
 */
#include "app/bindings.h"

Bindings defaultBindings() {
    Bindings b;
    for (int i = 0; i < BINDABLE; ++i) {
        b.key[i] = DEFAULT_BINDINGS[i].key;
        b.button[i] = DEFAULT_BINDINGS[i].button;
    }
    return b;
}

// The set the input code looks actions up in; it holds the defaults until useBindings replaces it.
Bindings bindings = defaultBindings();

namespace {

// Keys that always give their action and are never bound: Esc pauses (and
// leaves a card), so no binding can lock the player in. Alt+Enter comes as
// a system key of its own (WM_SYSKEYDOWN).
constexpr KeyCode FIXED_PAUSE = keycode::ESC;

}  // namespace

// NONE is turned away before the search because an unbound slot holds NONE too, and a key without
// a code would otherwise trigger that slot's action. Esc is answered before the table, so no slot
// can override it. Of two slots with the same key, the earlier wins.
Action actionOfKey(const Bindings& b, KeyCode key) {
    if (key == keycode::NONE) return Action::none;
    if (key == FIXED_PAUSE) return Action::pause;
    for (int i = 0; i < BINDABLE; ++i)
        if (b.key[i] == key) return DEFAULT_BINDINGS[i].action;
    return Action::none;
}

Action actionOfButton(const Bindings& b, PadButton button) {
    if (button == padbutton::NONE) return Action::none;
    for (int i = 0; i < BINDABLE; ++i)
        if (b.button[i] == button) return DEFAULT_BINDINGS[i].action;
    return Action::none;
}

// Gives -1 for an action that has no row; callers must test for that before using the result as an
// index.
int bindingIndex(Action a) {
    for (int i = 0; i < BINDABLE; ++i)
        if (DEFAULT_BINDINGS[i].action == a) return i;
    return -1;
}

namespace {

struct Named {
    KeyCode key;
    const char* name;
};
// The keys the backends post with a name of their own; letters, digits and
// function keys are named by rule.
constexpr Named KEY_NAMES[] = {
    {keycode::BACKSPACE, "Backspace"}, {0x09, "Tab"}, {keycode::ENTER, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"},
    {0x13, "Pause"}, {0x14, "Caps Lock"}, {keycode::ESC, "Esc"}, {keycode::SPACE, "space"}, {0x21, "Page Up"},
    {0x22, "Page Down"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "left"}, {keycode::UP, "up"}, {0x27, "right"},
    {keycode::DOWN, "down"}, {0x2C, "Print Screen"}, {0x2D, "Insert"}, {0x2E, "Delete"}, {0x5B, "Win"},
    {0x5C, "right Win"}, {0x5D, "Menu"}, {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num ."},
    {0x6F, "Num /"}, {0x90, "Num Lock"}, {0x91, "Scroll Lock"}, {0xBA, ";"}, {0xBB, "="}, {0xBC, ","},
    {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"}, {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"},
    {0xE2, "<"},
};
constexpr KeyCode DIGIT_0 = 0x30, DIGIT_9 = 0x39, NUMPAD_0 = 0x60, NUMPAD_9 = 0x69, F1 = 0x70, F24 = 0x87;

struct NamedButton {
    PadButton button;
    const char* name;
};
constexpr NamedButton BUTTON_NAMES[] = {
    {padbutton::DPAD_UP, "D-pad up"}, {padbutton::DPAD_DOWN, "D-pad down"}, {padbutton::DPAD_LEFT, "D-pad left"},
    {padbutton::DPAD_RIGHT, "D-pad right"}, {padbutton::START, "Start"}, {padbutton::BACK, "Back (Select)"},
    {padbutton::LEFT_THUMB, "left stick press"}, {padbutton::RIGHT_THUMB, "right stick press"},
    {padbutton::LEFT_SHOULDER, "LB (L1)"}, {padbutton::RIGHT_SHOULDER, "RB (R1)"}, {padbutton::A, "A (Cross)"},
    {padbutton::B, "B (Circle)"}, {padbutton::X, "X (Square)"}, {padbutton::Y, "Y (Triangle)"},
};

}  // namespace

// Letter and digit codes equal their ASCII characters, so the code itself is the name. The other
// ranges count from their first code: 0x65 gives "Num 5", and 0x7A gives 10 + 1, "F11". A code
// without a name falls through to its low byte in hex, so 0xAD reads "key AD".
std::string keyName(KeyCode key) {
    if (isLetterKey(key) || (key >= DIGIT_0 && key <= DIGIT_9)) return std::string(1, static_cast<char>(key));
    if (key >= NUMPAD_0 && key <= NUMPAD_9) return "Num " + std::to_string(key - NUMPAD_0);
    if (key >= F1 && key <= F24) return "F" + std::to_string(key - F1 + 1);
    for (const Named& n : KEY_NAMES)
        if (n.key == key) return n.name;
    if (key == keycode::NONE) return "";
    static const char HEX[] = "0123456789ABCDEF";
    return std::string("key ") + HEX[(key >> 4) & 0xF] + HEX[key & 0xF];
}

// Tries each code through keyName, so the two directions cannot disagree and even "key AD" reads
// back as 0xAD. The match is exact, case included; an unknown name gives NONE.
KeyCode keyOfName(const std::string& name) {
    for (unsigned k = 1; k <= 0xFF; ++k)
        if (keyName(static_cast<KeyCode>(k)) == name) return static_cast<KeyCode>(k);
    return keycode::NONE;
}

std::string buttonName(PadButton button) {
    for (const NamedButton& n : BUTTON_NAMES)
        if (n.button == button) return n.name;
    return "";
}

// Wants the whole name as buttonName writes it: "A (Cross)" is found, "A" alone gives NONE.
PadButton buttonOfName(const std::string& name) {
    for (const NamedButton& n : BUTTON_NAMES)
        if (name == n.name) return n.button;
    return padbutton::NONE;
}

namespace {

// The keys of one action as the lists name them: its fixed key where the
// lists put it, and the key bound to it.
std::string keysOf(Action a, const Bindings& b) {
    const int i = bindingIndex(a);
    if (i < 0) return "";
    const Binding& d = DEFAULT_BINDINGS[i];
    std::string bound = keyName(b.key[i]);
    if (!d.fixed) return bound;
    if (bound.empty()) return d.fixed;
    // The inner brackets build a std::string first, as a plain C string and a literal cannot be
    // added. With Esc fixed and P bound this reads "Esc, P" or "P, Esc".
    return d.fixedFirst ? d.fixed + (", " + bound) : bound + ", " + d.fixed;
}

// Leaves out the comma when either side is empty, so an unbound action or a missing second one
// leaves no stray separator.
std::string joined(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a + b;
    return a + ", " + b;
}

}  // namespace

std::string keysFor(Action a, const Bindings& b) { return keysOf(a, b); }

std::string keysText(const KeyHelp& line, const Bindings& b) {
    if (line.first == Action::typeLetter) return line.keys;  // the letters are no binding
    return joined(keysOf(line.first, b), keysOf(line.second, b));
}

std::string buttonsText(const KeyHelp& line, const Bindings& b) {
    const int first = bindingIndex(line.first), second = bindingIndex(line.second);
    if (first < 0) return "";
    // The stick goes with the D-pad: both directions on it read as one.
    if (second >= 0 && b.button[first] == padbutton::DPAD_UP && b.button[second] == padbutton::DPAD_DOWN)
        return "D-pad, left stick";
    return joined(buttonName(b.button[first]), second < 0 ? "" : buttonName(b.button[second]));
}

bool bindableKey(KeyCode key) { return key != keycode::NONE && key != FIXED_PAUSE; }

bool isLetterKey(KeyCode key) { return key >= keycode::LETTER_A && key <= keycode::LETTER_Z; }

// Only the first place of a name gets a capital: the C key gives 'C' at place 0 and 'c' at place
// 2. The key must have passed isLetterKey, as the range is not checked here.
char letterFor(KeyCode key, int place) {
    return static_cast<char>((place == 0 ? 'A' : 'a') + (key - keycode::LETTER_A));
}

namespace {

bool isKept(Action a) {
    for (Action k : KEPT_ACTIONS)
        if (k == a) return true;
    return false;
}

// A kept action without a key, or a key the name uses for something else
// bound to save or erase (letters type and Backspace erases, Enter saves,
// whatever is bound): a way out lost.
bool keyLost(const Bindings& b, int i) {
    const Action a = DEFAULT_BINDINGS[i].action;
    if (a == Action::confirmName && (isLetterKey(b.key[i]) || b.key[i] == keycode::BACKSPACE)) return true;
    if (a == Action::eraseLetter && b.key[i] == keycode::ENTER) return true;
    return isKept(a) && a != Action::pause && b.key[i] == keycode::NONE;  // Esc pauses whatever is bound
}
bool buttonLost(const Bindings& b, int i) {
    return isKept(DEFAULT_BINDINGS[i].action) && b.button[i] == padbutton::NONE;
}

// The swap: `value` to line `line`, the line that had it given line's old one.
template <class Code>
void swapInto(Code (&codes)[BINDABLE], int line, Code value) {
    for (int j = 0; j < BINDABLE; ++j)
        if (j != line && codes[j] == value) codes[j] = codes[line];
    codes[line] = value;
}

// Shared by keys and buttons: `codes` picks the array to change and `lost` the test to apply.
template <class Lost, class Code>
Rebound rebind(const Bindings& b, int line, Code value, Code (Bindings::*codes)[BINDABLE], Lost lost) {
    Rebound r{b};
    if (line < 0 || line >= BINDABLE) return r;
    swapInto(r.bindings.*codes, line, value);
    // Every line is tested, not just the changed one, because the swap can harm the other party:
    // taking Enter from the save action for a line that held W would leave save on W, a letter.
    // The untouched set then goes back, with the action that would have lost out.
    for (int i = 0; i < BINDABLE; ++i) {
        if (!lost(r.bindings, i)) continue;
        return Rebound{b, true, DEFAULT_BINDINGS[i].action};
    }
    return r;
}

}  // namespace

Rebound rebindKey(const Bindings& b, int line, KeyCode key) {
    if (!bindableKey(key)) return Rebound{b};
    return rebind(b, line, key, &Bindings::key, keyLost);
}

Rebound rebindButton(const Bindings& b, int line, PadButton button) {
    if (button == padbutton::NONE) return Rebound{b};
    return rebind(b, line, button, &Bindings::button, buttonLost);
}

// Works down the lines in order, each repair seeing the ones before it, and returns a sentence for
// each repair; the list is empty when nothing was lost.
std::vector<std::string> mendBindings(Bindings& b) {
    std::vector<std::string> said;
    auto keyFree = [&](KeyCode k) {
        for (KeyCode held : b.key)
            if (held == k) return false;
        return true;
    };
    auto buttonFree = [&](PadButton p) {
        for (PadButton held : b.button)
            if (held == p) return false;
        return true;
    };
    constexpr KeyCode F1 = 0x70;
    constexpr PadButton BUTTONS[] = {
        padbutton::START, padbutton::BACK, padbutton::Y, padbutton::X, padbutton::B, padbutton::A,
        padbutton::LEFT_SHOULDER, padbutton::RIGHT_SHOULDER, padbutton::LEFT_THUMB, padbutton::RIGHT_THUMB,
        padbutton::DPAD_UP, padbutton::DPAD_DOWN, padbutton::DPAD_LEFT, padbutton::DPAD_RIGHT,
    };
    for (int i = 0; i < BINDABLE; ++i) {
        const Binding& d = DEFAULT_BINDINGS[i];
        if (keyLost(b, i)) {
            const bool letterless = d.action == Action::confirmName || d.action == Action::eraseLetter;
            const std::string had = b.key[i] == keycode::NONE ? "no key" : keyName(b.key[i]);
            // The default comes first if no line holds it, then the first free key from F1 to F12,
            // then a free letter. Save and erase never get a letter here, since letters type while
            // a name is being entered.
            KeyCode k = keyFree(d.key) ? d.key : keycode::NONE;
            for (KeyCode f = F1; k == keycode::NONE && f < F1 + 12; ++f)
                if (keyFree(f)) k = f;
            for (KeyCode l = keycode::LETTER_A; !letterless && k == keycode::NONE && l <= keycode::LETTER_Z; ++l)
                if (keyFree(l)) k = l;
            b.key[i] = k;
            said.push_back(std::string(d.name) + " had " + had + "; it takes " + keyName(k));
        }
        if (buttonLost(b, i)) {
            PadButton p = buttonFree(d.button) ? d.button : padbutton::NONE;
            // The loop runs to its end, but only the first free button is taken, as p is no longer
            // NONE afterwards. The D-pad directions stand last and so go only when the rest are
            // held.
            for (PadButton c : BUTTONS)
                if (p == padbutton::NONE && buttonFree(c)) p = c;
            b.button[i] = p;
            said.push_back(std::string(d.name) + " had no pad button; it takes " + buttonName(p));
        }
    }
    return said;
}
