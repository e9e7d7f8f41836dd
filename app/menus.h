// The pause menu and the Controls card: what they show, and what every
// input does on them. The pause menu is up while the game is paused; the
// Controls card over it, or over the start card.
#pragma once

#include "app/actions.h"
#include "render/render.h"

// Whether a card takes the inputs: the pause menu or the Controls card.
bool cardShown();

// What each input does on a card: the arrows, the D-pad and the bound
// counter keys move, Enter, A and Start choose, Esc, P, B and Back leave.
enum class CardInput { up, down, choose, leave };
void onCard(CardInput in);

// The pause menu as it opens: on its first line, marked for a keyboard.
void pauseMenuOpened();
// The Controls card, from where it opens: the start card, the pause menu,
// or a game in play, which it pauses first. Elsewhere nothing.
void openControls();
// The key or pad button the Controls card's waiting line takes: bound to
// that line's action, swapped with the action that had it. Esc keeps the
// line as it was.
void bindWaitingKey(KeyCode key);
void bindWaitingButton(PadButton button);

// A pointer pressed (or moved, which only marks) at a point of the frame.
// True when a card is up: it takes every press, on its lines or not.
bool cardPointer(int x, int y, bool pressed);

// What the frame shows of the inputs' own screens, from the game and the
// inputs as they stand: called before each frame is shown.
void describeScreens(View& view);
