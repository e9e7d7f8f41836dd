// The cards: the pause menu, its shorter form on the start card, the
// question over a record not saved yet, and the Controls card. Plain state
// machines: a card's state in, an input in, a choice out, which the input
// layer (app/actions.h) carries out; and the plain views they are drawn from
// (render/cards.h). Their moves never depend on the player's bindings: the
// layer hands them the arrows, Enter, Esc and Backspace, the D-pad, A, B and
// Start whatever is bound, besides the keys bound to the same moves.
#pragma once

#include <cstdint>
#include <string>

#include "app/bindings.h"
#include "render/cards.h"

// The menus: the pause menu (up while the game is paused), its shorter form
// over the start card (no Resume), the question a record not yet saved
// asks before it is dropped, and the card over a replay being watched (its
// speed, playing on, leaving: the way a pointer has to them).
enum class Menu : std::uint8_t { none, pause, start, record, replay };
// Their lines, each menu a few of them in this order.
enum MenuLine { RESUME, CONTROLS, SOUND, FULL_SCREEN, QUIT, SAVE_AGAIN, DROP_RECORD, WATCH,
                PLAY_ON, AT_1X, AT_2X, AT_4X, STOP_WATCHING };
// The Controls card: a line per binding, then these two.
constexpr int RESET_LINE = BINDABLE, DONE_LINE = BINDABLE + 1, CONTROLS_LINES = BINDABLE + 2;

struct CardState {
    Menu menu = Menu::none;  // the start card's menu or the record's question; the pause menu is the pause's
    // The line a menu's keys are on (a MenuLine), and whether it is marked
    // yet. A pad's A serves in play: a press meant for the game as the pause
    // menu opens must not choose for the player, so a menu a pad opened
    // shows no mark until the pad moves or presses again.
    int menuLine = 0;
    bool menuMarked = false;
    // The start menu and the pause menu have a Watch line: a top score's
    // game to watch (`watchesLast`: only the last game's, the pause menu's).
    bool watchable = false;
    bool watchesLast = false;
    // The Controls card, over the menu it was opened from (none: the start card).
    bool controls = false;
    Menu controlsFrom = Menu::none;
    int controlsLine = 0;
    bool waiting = false;  // the line waits for the new key or button
    Action refused = Action::none;  // the last rebinding was refused to keep this action's way
    bool refusedButton = false;     // and it was a pad button's
    bool operator==(const CardState&) const = default;
};

// What each input does on a card: the arrows, the D-pad and the bound
// counter keys move, Enter, A and Start choose, Esc, Backspace, B and Back leave.
enum class CardInput { up, down, choose, leave };
// What the player chose; the layer does it.
enum class CardChoice {
    none, resume, controls, sound, fullScreen, quit, rebind, reset, leave, saveAgain, dropRecord, watch,
    playOn, at1x, at2x, at4x, stopWatching,
};

// Whether a card takes the inputs, `up` being the menu up (the pause menu while paused).
bool cardUp(const CardState& s, Menu up);
// A menu as it opens: on its first line, marked or not.
void openMenu(CardState& s, Menu m, bool marked);
// The Controls card, over the menu `from` (none: the start card).
void openControlsCard(CardState& s, Menu from);
// One input on the card up.
CardChoice onCard(CardState& s, Menu up, CardInput in);
// The key or button bound to watching, on the card up: its Watch line
// chosen, where it has one.
CardChoice onCardWatch(CardState& s, Menu up);
// A pointer over line `line` of the card up (-1: beside its lines), pressed
// or only moved there (which marks it).
CardChoice onCardLine(CardState& s, Menu up, int line, bool pressed);
// The card a pointer meets, its kind and how many lines it has.
CardView::Kind cardKind(const CardState& s, Menu up);
int cardLines(const CardState& s, Menu up);
// A key or a pad button for the waiting line: the bindings after it (the
// line as it was for Esc, or when the rebinding is refused: `refused` says
// so on the card).
Bindings takeKey(CardState& s, const Bindings& b, KeyCode key);
Bindings takeButton(CardState& s, const Bindings& b, PadButton button);

// What a card shows.
struct CardFacts {
    Source last = Source::keyboard;
    bool muted = false, fullScreen = false;
    bool mouse = false;  // the last pointer was a mouse's: it clicks where a finger taps
    int speed = 1;       // a replay's card: the speed it plays at
};
CardView cardView(const CardState& s, Menu up, const Bindings& b, const CardFacts& facts);
// The keys as the start card lines them up, when they are no longer the
// ones its picture names (for a pad player, the pad's buttons, a line for
// each action a button does); and its call, in the words of the controller
// in hand (app/prompts.h). Empty (not redrawn) when the picture says it as
// it stands.
StartCardView startCardView(const Bindings& b, Source last, bool mouse = false);
