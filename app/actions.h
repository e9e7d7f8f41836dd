// The action layer: every input the game answers (a key, a pad button, a tap
// or a click) becomes one of the game's actions (app/keys.h), and one place
// carries the actions out, in the order and on the conditions the keys have
// always had. The keys and buttons in force are the binding table; a pointer
// acts by where it lands on the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/keys.h"
#include "platform/win32.h"
#include "platform/xinput.h"

// What the player last played with: what the screens offer follows it.
enum class Source : std::uint8_t { keyboard, pad, pointer };

// One action, and for the two that need one the value it takes.
struct Command {
    Action action = Action::none;
    int value = 0;  // typeLetter: the letter key's code; goToCounter: the counter
    bool operator==(const Command&) const = default;
};

// The key and the pad button of each bindable action, in DEFAULT_BINDINGS'
// order; NONE where the action has none.
struct Bindings {
    KeyCode key[BINDABLE] = {};
    PadButton button[BINDABLE] = {};
    bool operator==(const Bindings&) const = default;
};
Bindings defaultBindings();
// The bindings the game plays with.
extern Bindings bindings;

// What the inputs left behind: which one was last, the pad's letter on the
// name, where the pause menu and the Controls card stand. Kept in the
// shell's comfort, so a fresh one is a fresh start.
struct InputState {
    Source last = Source::keyboard;
    bool mouse = false;        // the last pointer press was a mouse's, not a finger's or a pen's
    bool pointerSeen = false;  // the mouse moved since the last key or button: its pointer shows
    bool mouseKnown = false;   // where it last was, on the screen
    POINT mouseAt{};
    int padLetter = 0;  // the letter the pad offers for the name, 0 for A
    // The pause menu: the line its keys are on, and whether it is marked yet.
    // A pad's A serves in play: a press meant for the game as the menu opens
    // must not choose for the player, so a menu a pad opened shows no mark
    // until the pad moves or presses again.
    int menuLine = 0;
    bool menuMarked = false;
    // The Controls card, opened from the pause menu or the start card.
    bool controls = false;
    bool controlsFromPause = false;
    int controlsLine = 0;
    bool waiting = false;  // the line waits for the new key or button
};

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

// What a key does now: its binding, or the letter it types while the name
// is entered and has room for one (a binding never takes a letter from it).
Command commandOfKey(KeyCode key);
// What a pointer pressed at a point of the 800 by 550 frame does now: a
// counter takes the bartender there, his own counter serves; wherever space
// starts, goes to the next bar or plays again, any point does it.
Command commandAt(int x, int y);
// The counter a height of the frame belongs to: the bands between the
// counters split halfway.
int counterAt(int y);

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

// Carries out a command, whatever it came from.
void act(const Command& c, Source from);
// The sound off or on, remembered, with its notice.
void toggleMute();

// The keyboard's entry: a key-down message's virtual-key code; `repeat`
// when the system repeats a held key (a held key binds nothing).
void keyDown(WPARAM vk, bool repeat = false);
// The pads' entry, once per frame: a button pressed since the last frame
// acts once, the left stick as the D-pad.
void pollGamepads();
// One frame of one pad's buttons, the stick as the D-pad: what it held the
// frame before, what its state shows now (`stick`: the bits of `now` the
// stick holds), then the keystrokes its system kept since, oldest first. A
// keystroke's press counts even when the state shows the button up (a tap
// between two polls) or held all along (let go and pressed again), and a
// press both show counts once; a held button's repeats are no new presses.
// What the frame pressed, and what the pad holds after it.
struct PadFrame {
    WORD pressed = 0;
    WORD held = 0;
};
PadFrame padFrame(WORD before, WORD now, WORD stick, const XINPUT_KEYSTROKE* strokes, std::size_t count);
// Whether the last look at the pads found one: pads have no events to wait
// for, so the loop looks at them every frame while one is there.
bool padsConnected();
// One button of a pad pressed: its action, or on a card or the name what
// the button does there.
void padDown(PadButton button);
// The pointers' entry: a press (mouse button or touch) at a point of the
// window's client area, mapped into the frame as it is shown.
void pointerDown(HWND hwnd, POINT client);
// A press at a point of the frame: a card's line, a letter of the name, the
// pause button in play (once the pointer plays), else commandAt's action.
void pointerPressed(int x, int y);
// A pointer moving over the window: the line of a card under it is marked.
void pointerMoved(HWND hwnd, POINT client);

// The point of the frame under a point of a client area of width by height
// pixels, the frame fitted as the present fits it (fitFrame); false on the
// black bars around it.
bool framePoint(int width, int height, POINT client, POINT* inFrame);
