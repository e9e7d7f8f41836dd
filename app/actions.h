// The input layer: every input the game answers (a key, a pad button, a tap
// or a click) goes down one responder chain: a binding being waited for
// takes it first, then a card (app/menus.h), then the name on the top
// scores, then play. What it asks of the rules is a command, and every
// command of every source is carried out by act, the one place an input
// reaches the rules (game/play.cpp and the rest of game/). The shell is
// asked for its part through app/commands.h; nothing here includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/bindings.h"
#include "app/menus.h"
#include "platform/win32.h"
#include "platform/xinput.h"
#include "render/render.h"

// One action, and for the two that need one the value it takes.
struct Command {
    Action action = Action::none;
    int value = 0;  // typeLetter: the letter key's code; goToCounter: the counter
    bool operator==(const Command&) const = default;
};

// What the inputs left behind: which one was last, the pad's place on the
// name's letters, where the cards stand. Kept where the shell says
// (commands.inputs: its comfort, so a fresh one is a fresh start); written
// here alone.
struct InputState : CardState {
    Source last = Source::keyboard;
    bool mouse = false;        // the last pointer press was a mouse's, not a finger's or a pen's
    bool pointerSeen = false;  // the mouse moved since the last key or button: its pointer shows
    bool mouseKnown = false;   // where it last was, on the screen
    POINT mouseAt{};
    int padLetter = 0;  // the place the pad marks on the name's letters (render/cards.h): 0 for A
    WORD padHeld[XUSER_MAX_COUNT] = {};  // each pad's buttons last frame, the stick as the D-pad
};

// The bindings the game plays with from now on: start-up's, a rebinding's.
void useBindings(const Bindings& b);

// What a key does now: while the name is typed, a letter types while there
// is room, Enter saves and Backspace erases, whatever is bound; else (and
// for every other key) its binding.
Command commandOfKey(KeyCode key);
// What a pointer pressed at a point of the 800 by 550 frame does now: a
// counter takes the bartender there, his own counter serves; wherever space
// starts, goes to the next bar or plays again, any point does it.
Command commandAt(int x, int y);
// The counter a height of the frame belongs to: the bands between the
// counters split halfway.
int counterAt(int y);

// Carries out a command, whatever it came from: the one way from an input
// to the rules.
void act(const Command& c, Source from);

// A record the disk refused to save, waiting: it is saved again or dropped
// only when the player says so.
bool recordPending();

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
// One button of a pad pressed.
void padDown(PadButton button);
// The pointers' entry: a press (a mouse's button, or a touch) at a point of
// the window's client area, mapped into the frame as it is shown.
void pointerDown(HWND hwnd, POINT client, bool mouse = false);
// A press at a point of the frame.
void pointerPressed(int x, int y);
// A pointer moving over the window: the line of a card under it is marked.
void pointerMoved(HWND hwnd, POINT client);

// The point of the frame under a point of a client area of width by height
// pixels, the frame fitted as the present fits it (fitFrame); false on the
// black bars around it.
bool framePoint(int width, int height, POINT client, POINT* inFrame);

// The shell paused the game (a key, a button, the focus lost): the pause
// menu opens on Resume, marked for a keyboard; and it resumed: the cards go.
void pauseMenuOpened();
void pauseMenuClosed();
// Whether a card takes the inputs.
bool cardShown();
// Whether a replay may be watched now: from the start card and the top
// scores once the name is saved (or there was none to type), nothing over
// them; nowhere a game or a name is under way.
bool mayWatch();

// What the frame shows of the inputs' own screens, from the game and the
// inputs as they stand: called before each frame is shown.
void describeScreens(View& view);
