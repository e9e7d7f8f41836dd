#include "app/actions.h"

#include <cstdlib>
#include <string>

#include "app/commands.h"
#include "app/present.h"
#include "app/prompts.h"
#include "app/recording.h"
#include "game/game.h"
#include "leaderboard/board.h"
#include "leaderboard/screen.h"
#include "leaderboard/topscores.h"
#include "platform/xinput.h"
#include "render/widen.h"
#include "sound/sound.h"

// keys.h is plain data the media programs read too: its codes must be the system's.
static_assert(keycode::BACKSPACE == VK_BACK && keycode::ENTER == VK_RETURN && keycode::ESC == VK_ESCAPE &&
              keycode::SPACE == VK_SPACE && keycode::UP == VK_UP && keycode::DOWN == VK_DOWN && keycode::F11 == VK_F11);
static_assert(padbutton::DPAD_UP == XINPUT_GAMEPAD_DPAD_UP && padbutton::DPAD_DOWN == XINPUT_GAMEPAD_DPAD_DOWN &&
              padbutton::DPAD_LEFT == XINPUT_GAMEPAD_DPAD_LEFT && padbutton::DPAD_RIGHT == XINPUT_GAMEPAD_DPAD_RIGHT &&
              padbutton::START == XINPUT_GAMEPAD_START && padbutton::BACK == XINPUT_GAMEPAD_BACK &&
              padbutton::LEFT_THUMB == XINPUT_GAMEPAD_LEFT_THUMB && padbutton::RIGHT_THUMB == XINPUT_GAMEPAD_RIGHT_THUMB &&
              padbutton::LEFT_SHOULDER == XINPUT_GAMEPAD_LEFT_SHOULDER &&
              padbutton::RIGHT_SHOULDER == XINPUT_GAMEPAD_RIGHT_SHOULDER && padbutton::A == XINPUT_GAMEPAD_A &&
              padbutton::B == XINPUT_GAMEPAD_B && padbutton::X == XINPUT_GAMEPAD_X && padbutton::Y == XINPUT_GAMEPAD_Y);

namespace {

InputState& inputs() { return *commands.inputs; }

// The menu up: the pause menu while the game is paused, else the cards' own.
Menu menuUp() { return commands.paused() ? Menu::pause : inputs().menu; }

// The start card, with nothing over it but what the inputs bring.
bool startCardShown() { return start == 4 && hero.lives > 0 && !nuovoLivello; }

void keepChoice() { commands.keepBindings(bindings); }

// The top scores with nothing left to type or save.
bool leaderboardSettled() {
    return hero.lives == 0 && spaceToStart && !nameBeingTyped() && !scritturaClassificaAggiornata && !recordPending();
}

// The Controls card, from where it opens: a menu, the start card, or a game
// in play, which it pauses first. Elsewhere nothing.
void openControls() {
    InputState& in = inputs();
    if (in.controls) return;
    if (commands.paused()) {
        openControlsCard(in, Menu::pause);
    } else if (in.menu == Menu::start) {
        openControlsCard(in, Menu::start);
    } else if (in.menu == Menu::none && startCardShown()) {
        openControlsCard(in, Menu::none);
    } else if (inPlay()) {
        commands.pause();
        openControlsCard(in, Menu::pause);
    }
}

// Pause: in play the pause menu; on the start card its shorter form, so
// every controller can reach Quit before a game; a paused game plays on.
void pauseOrMenu(Source from) {
    InputState& in = inputs();
    if (!commands.paused() && in.menu == Menu::none && startCardShown()) {
        in.watchable = commands.anyToWatch();
        in.watchesLast = false;
        openMenu(in, Menu::start, from != Source::pointer);
    } else commands.pause();
}

}  // namespace

void useBindings(const Bindings& b) { bindings = b; }

bool recordPending() {
    return hero.lives == 0 && repeat && spaceToStart && !scritturaClassificaAggiornata && !lastSave.written &&
           tableTrouble.kind != TableTrouble::Kind::noPlace;
}

Command commandOfKey(KeyCode key) {
    if (nameBeingTyped()) {
        if (isLetterKey(key) && nameHasRoom()) return Command{Action::typeLetter, key};
        // Whatever is bound (save and erase are never given these keys).
        if (key == keycode::ENTER) return Command{Action::confirmName};
        if (key == keycode::BACKSPACE) return Command{Action::eraseLetter};
    }
    return Command{actionOfKey(bindings, key)};
}

int counterAt(int y) {
    // Each counter's line is where its mugs slide (a mug is 35 pixels high).
    constexpr int MUG_MIDDLE = 17;
    for (int c = 0; c + 1 < NUM_TABLES; ++c)
        if (2 * y < POSY_DRINKS[c] + POSY_DRINKS[c + 1] + 2 * MUG_MIDDLE) return c;
    return NUM_TABLES - 1;
}

Command commandAt(int, int y) {
    if (commands.paused()) return Command{Action::pause};
    if (start == 4 || nuovoLivello || spaceToStart) return Command{Action::serve};
    if (hero.lives == 0) return Command{};
    const int counter = counterAt(y);
    if (counter == hero.pos) return Command{Action::serve};
    return Command{Action::goToCounter, counter};
}

void act(const Command& c, Source from) {
    InputState& in = inputs();
    in.last = from;
    if (c.action == Action::fullScreen) {
        commands.fullScreen();
        return;
    }
    if (c.action == Action::pause) {
        pauseOrMenu(from);
        return;
    }
    if (c.action == Action::controls) {
        openControls();
        return;
    }
    if (c.action == Action::watch) {
        // From the start card and the top scores once the name is saved (or
        // there was none to type): nowhere a game or a name is under way;
        // and from the pause menu, the paused game put aside meanwhile.
        if (commands.paused()) {
            if (!in.controls) commands.watchFromPause();
        } else if (mayWatch()) {
            commands.watch();
        }
        return;
    }
    if (commands.paused()) {
        if (c.action == Action::sound) commands.mute();  // the sound may go off while paused
        return;
    }
    recordAction(c.action, c.value, static_cast<int>(from));
    switch (c.action) {
    case Action::serve:
        // A record the disk refused is not dropped by a press meant to play on: the player is asked.
        if (recordPending()) openMenu(in, Menu::record, from != Source::pointer);
        else if (serve() == Served::countdown) playSound(Sound::tick);
        break;
    case Action::counterUp:
        SpostaBarista(-1);
        break;
    case Action::counterDown:
        SpostaBarista(+1);
        break;
    case Action::goToCounter:
        VaiAlBancone(c.value);
        break;
    case Action::confirmName:
        enterName(lastSave.written);
        break;
    case Action::eraseLetter:
        if (eraseFromName()) playSound(Sound::key);
        break;
    case Action::sound:
        commands.mute();
        break;
    case Action::typeLetter:
        if (typeIntoName(c.value - keycode::LETTER_A)) playSound(Sound::key);
        break;
    case Action::dropRecord:
        if (recordPending()) RicominciaGioco();
        break;
    case Action::none:
    case Action::pause:
    case Action::fullScreen:
    case Action::controls:
    case Action::watch:
        break;
    }
}

void pauseMenuOpened() {
    InputState& in = inputs();
    // A Watch line once there is a game to watch: a top score's, or the last game's.
    const bool rows = commands.anyToWatch();
    in.watchesLast = !rows && commands.lastToWatch();
    in.watchable = rows || in.watchesLast;
    openMenu(in, Menu::pause, in.last == Source::keyboard);
}

void pauseMenuClosed() {
    InputState& in = inputs();
    in.controls = in.waiting = false;
}

bool mayWatch() { return !commands.paused() && !cardShown() && (startCardShown() || leaderboardSettled()); }

bool cardShown() { return cardUp(inputs(), menuUp()); }

namespace {

// What the player chose on a card, carried out: the game's actions through
// act, like any input's.
void carryOut(CardChoice choice, Source from) {
    switch (choice) {
    case CardChoice::resume: act(Command{Action::pause}, from); break;
    case CardChoice::controls: act(Command{Action::controls}, from); break;
    case CardChoice::sound: act(Command{Action::sound}, from); break;
    case CardChoice::fullScreen: act(Command{Action::fullScreen}, from); break;
    case CardChoice::quit: commands.quit(); break;
    case CardChoice::reset:
        useBindings(defaultBindings());
        keepChoice();
        break;
    case CardChoice::saveAgain: act(Command{Action::confirmName}, from); break;
    case CardChoice::dropRecord: act(Command{Action::dropRecord}, from); break;
    case CardChoice::watch: act(Command{Action::watch}, from); break;
    case CardChoice::none:
    case CardChoice::playOn:  // the replay's card, which the watching carries out itself
    case CardChoice::at1x:
    case CardChoice::at2x:
    case CardChoice::at4x:
    case CardChoice::stopWatching:
    case CardChoice::rebind:
    case CardChoice::leave:
        break;
    }
}

void onCardInput(CardInput input, Source from) { carryOut(onCard(inputs(), menuUp(), input), from); }

// The responder chain's links, each true when it took the input.

// 1. A binding being waited for takes the next key or button.
bool waitingTakesKey(KeyCode key, bool repeat) {
    InputState& in = inputs();
    if (!in.controls || !in.waiting) return false;
    if (repeat) return true;  // a held key binds nothing
    const bool bindable = bindableKey(key) && in.controlsLine < BINDABLE;
    useBindings(takeKey(in, bindings, key));
    if (bindable && in.refused == Action::none) keepChoice();
    return true;
}

bool waitingTakesButton(PadButton button) {
    InputState& in = inputs();
    if (!in.controls || !in.waiting) return false;
    const bool bindable = button != padbutton::NONE && in.controlsLine < BINDABLE;
    useBindings(takeButton(in, bindings, button));
    if (bindable && in.refused == Action::none) keepChoice();
    return true;
}

// 2. A card: its moves by the fixed keys and buttons first, then by the keys bound to the same moves.
bool cardTakesKey(KeyCode key) {
    if (!cardShown()) return false;
    switch (key) {
    case keycode::UP: onCardInput(CardInput::up, Source::keyboard); return true;
    case keycode::DOWN: onCardInput(CardInput::down, Source::keyboard); return true;
    case keycode::ENTER: onCardInput(CardInput::choose, Source::keyboard); return true;
    case keycode::ESC:
    case keycode::BACKSPACE: onCardInput(CardInput::leave, Source::keyboard); return true;
    default: break;
    }
    const Action a = actionOfKey(bindings, key);
    if (a == Action::counterUp) onCardInput(CardInput::up, Source::keyboard);
    else if (a == Action::counterDown) onCardInput(CardInput::down, Source::keyboard);
    else if (a == Action::confirmName) onCardInput(CardInput::choose, Source::keyboard);
    else if (a == Action::pause) onCardInput(CardInput::leave, Source::keyboard);
    else if (a == Action::fullScreen || a == Action::sound || a == Action::controls) act(Command{a}, Source::keyboard);
    else if (a == Action::watch) carryOut(onCardWatch(inputs(), menuUp()), Source::keyboard);
    return true;
}

bool cardTakesButton(PadButton button) {
    if (!cardShown()) return false;
    switch (button) {
    case padbutton::DPAD_UP: onCardInput(CardInput::up, Source::pad); return true;
    case padbutton::DPAD_DOWN: onCardInput(CardInput::down, Source::pad); return true;
    case padbutton::A:
    case padbutton::START: onCardInput(CardInput::choose, Source::pad); return true;
    case padbutton::B:
    case padbutton::BACK: onCardInput(CardInput::leave, Source::pad); return true;
    default: break;
    }
    const Action a = actionOfButton(bindings, button);
    if (a == Action::counterUp) onCardInput(CardInput::up, Source::pad);
    else if (a == Action::counterDown) onCardInput(CardInput::down, Source::pad);
    else if (a == Action::serve || a == Action::confirmName) onCardInput(CardInput::choose, Source::pad);
    else if (a == Action::pause) onCardInput(CardInput::leave, Source::pad);
    else if (a == Action::fullScreen || a == Action::sound || a == Action::controls) act(Command{a}, Source::pad);
    else if (a == Action::watch) carryOut(onCardWatch(inputs(), menuUp()), Source::pad);
    return true;
}

// A pointer pressed (or moved, which only marks) at a point of the frame.
// True when a card is up: it takes every press, on its lines or not.
bool cardTakesPointer(int x, int y, bool pressed) {
    if (!cardShown()) return false;
    InputState& in = inputs();
    const Menu up = menuUp();
    const int line = cardLineAt(cardKind(in, up), cardLines(in, up), x, y);
    carryOut(onCardLine(in, up, line, pressed), Source::pointer);
    return true;
}

// 3. The name. A pad moves over the letters as they are drawn (the D-pad,
// or the bound counter buttons up and down), takes the one it marks with A
// (or the serve button), erases with B (or the erase button), saves with
// Start (or the save button). False for the buttons the name leaves to play.
bool nameTakesButton(PadButton button) {
    if (!nameBeingTyped()) return false;
    int& place = inputs().padLetter;
    auto take = [&] {
        if (place < ERASE_PLACE) act(Command{Action::typeLetter, keycode::LETTER_A + place}, Source::pad);
        else if (place == ERASE_PLACE) act(Command{Action::eraseLetter}, Source::pad);
        else act(Command{Action::confirmName}, Source::pad);
    };
    switch (button) {
    case padbutton::DPAD_UP: place = letterPlaceBeside(place, 0, -1); return true;
    case padbutton::DPAD_DOWN: place = letterPlaceBeside(place, 0, 1); return true;
    case padbutton::DPAD_LEFT: place = letterPlaceBeside(place, -1, 0); return true;
    case padbutton::DPAD_RIGHT: place = letterPlaceBeside(place, 1, 0); return true;
    case padbutton::A: take(); return true;
    case padbutton::B: act(Command{Action::eraseLetter}, Source::pad); return true;
    case padbutton::START: act(Command{Action::confirmName}, Source::pad); return true;
    default: break;
    }
    switch (actionOfButton(bindings, button)) {
    case Action::counterUp: place = letterPlaceBeside(place, 0, -1); return true;
    case Action::counterDown: place = letterPlaceBeside(place, 0, 1); return true;
    case Action::serve: take(); return true;
    case Action::eraseLetter: act(Command{Action::eraseLetter}, Source::pad); return true;
    case Action::confirmName: act(Command{Action::confirmName}, Source::pad); return true;
    default: return false;
    }
}

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The pointer's menu button: in play once the pointer plays, and on the
// start card for a pointer player (a moved mouse is one), who has no Esc.
bool menuButtonShown(bool pointerPlays) {
    if (commands.paused()) return false;
    if (inPlay()) return pointerPlays;
    return startCardShown() && inputs().menu == Menu::none && (pointerPlays || inputs().pointerSeen);
}

}  // namespace

void keyDown(WPARAM vk, bool repeat) {
    const KeyCode key = vk <= 0xFFFF ? static_cast<KeyCode>(vk) : keycode::NONE;
    InputState& in = inputs();
    in.last = Source::keyboard;
    in.pointerSeen = false;
    if (waitingTakesKey(key, repeat) || cardTakesKey(key)) return;
    act(commandOfKey(key), Source::keyboard);
}

void padDown(PadButton button) {
    InputState& in = inputs();
    in.last = Source::pad;
    in.pointerSeen = false;
    if (waitingTakesButton(button) || cardTakesButton(button) || nameTakesButton(button)) return;
    Action a = actionOfButton(bindings, button);
    // The pad's button for the name is the one for play where no name is asked for.
    if (a == Action::confirmName && !insertNick) a = Action::serve;
    act(Command{a}, Source::pad);
}

void pointerPressed(int x, int y) {
    InputState& in = inputs();
    const Source before = in.last;
    in.last = Source::pointer;
    if (cardTakesPointer(x, y, true)) return;
    if (nameBeingTyped()) {
        // The letters show from the first press on; that press only shows them.
        if (before == Source::keyboard) return;
        const int place = letterPlaceAt(x, y);
        if (place >= 0 && place < ERASE_PLACE) act(Command{Action::typeLetter, keycode::LETTER_A + place}, Source::pointer);
        else if (place == ERASE_PLACE) act(Command{Action::eraseLetter}, Source::pointer);
        else if (place == ENTER_PLACE) act(Command{Action::confirmName}, Source::pointer);
        return;
    }
    // A row of the settled top scores that has a replay is watched from there;
    // elsewhere a press plays again.
    if (leaderboardSettled()) {
        const int row = rowAt(x, y);
        if (row >= 0 && (commands.rowsToWatch() & (std::uint32_t{1} << row)) && commands.watchRow(row)) return;
    }
    if (menuButtonShown(before == Source::pointer) && inside(pauseButtonPlace(), x, y)) {
        act(Command{Action::pause}, Source::pointer);
        return;
    }
    act(commandAt(x, y), Source::pointer);
}

void describeScreens(View& view) {
    const InputState& in = inputs();
    // The table's messages name the controller in hand's key, button or gesture;
    // a pad player names the letters' own enter, which shows the pad's button.
    const Controller c = controllerInHand(in.last, in.mouse);
    nameTheKeys(messageKey(Action::serve, "space", c, bindings),
                c == Controller::pad && nameBeingTyped() ? "enter" : messageKey(Action::confirmName, "enter", c, bindings),
                gesture(c));
    view.prompt = in.last;
    view.card = cardView(in, menuUp(), bindings, CardFacts{in.last, soundMuted(), commands.inFullScreen(), in.mouse});
    view.letters = LettersView{};
    view.letters.shown = nameBeingTyped() && in.last != Source::keyboard;
    if (view.letters.shown && in.last == Source::pad) {
        view.letters.marked = in.padLetter;
        // "B (Circle)" as a key's few pixels take it: "B".
        auto shortName = [](Action a) {
            const std::string name = buttonName(bindings.button[bindingIndex(a)]);
            return widen(name.substr(0, name.find(" (")));
        };
        view.letters.eraseButton = shortName(Action::eraseLetter);
        view.letters.enterButton = shortName(Action::confirmName);
    }
    view.pauseButton = menuButtonShown(in.last == Source::pointer);
    // The rows a pointer may press to watch, marked for one who uses it (a
    // mouse moved is one); a keyboard's or a pad's table stays as it was.
    view.watchRows = (in.last == Source::pointer || in.pointerSeen) && leaderboardSettled() && !cardShown()
                         ? commands.rowsToWatch()
                         : 0;
    view.startCard = start == 4 ? startCardView(bindings, in.last, in.mouse) : StartCardView{};
}

namespace {

bool padsSeen = false;

// The button a keystroke names; none for the sticks and the triggers, which
// the game reads from the state.
PadButton buttonOfKeystroke(WORD virtualKey) {
    constexpr struct {
        WORD key;
        PadButton button;
    } CODES[] = {
        {VK_PAD_DPAD_UP, padbutton::DPAD_UP},       {VK_PAD_DPAD_DOWN, padbutton::DPAD_DOWN},
        {VK_PAD_DPAD_LEFT, padbutton::DPAD_LEFT},   {VK_PAD_DPAD_RIGHT, padbutton::DPAD_RIGHT},
        {VK_PAD_A, padbutton::A},                   {VK_PAD_B, padbutton::B},
        {VK_PAD_X, padbutton::X},                   {VK_PAD_Y, padbutton::Y},
        {VK_PAD_START, padbutton::START},           {VK_PAD_BACK, padbutton::BACK},
        {VK_PAD_LSHOULDER, padbutton::LEFT_SHOULDER}, {VK_PAD_RSHOULDER, padbutton::RIGHT_SHOULDER},
        {VK_PAD_LTHUMB_PRESS, padbutton::LEFT_THUMB}, {VK_PAD_RTHUMB_PRESS, padbutton::RIGHT_THUMB},
    };
    for (const auto& c : CODES)
        if (c.key == virtualKey) return c.button;
    return padbutton::NONE;
}

}  // namespace

PadFrame padFrame(WORD before, WORD now, WORD stick, const XINPUT_KEYSTROKE* strokes, std::size_t count) {
    PadFrame f{static_cast<WORD>(now & ~before), now};
    for (std::size_t k = 0; k < count; ++k) {
        const WORD button = buttonOfKeystroke(strokes[k].VirtualKey);
        const WORD flags = strokes[k].Flags;
        if (flags & XINPUT_KEYSTROKE_KEYUP) {
            f.held &= static_cast<WORD>(~(button & ~stick));  // the stick may still hold the direction
        } else if ((flags & XINPUT_KEYSTROKE_KEYDOWN) && !(flags & XINPUT_KEYSTROKE_REPEAT)) {
            if (!(f.held & button)) f.pressed |= button;
            f.held |= button;
        }
    }
    return f;
}

bool padsConnected() { return padsSeen; }

void pollGamepads() {
    constexpr SHORT STICK_PRESS = 16384;  // well past the dead zone, so resting sticks never move
    // Presses made in the same frame act in this order.
    constexpr PadButton ORDER[] = {
        padbutton::DPAD_UP, padbutton::DPAD_DOWN, padbutton::DPAD_LEFT, padbutton::DPAD_RIGHT,
        padbutton::A, padbutton::B, padbutton::X, padbutton::Y, padbutton::START, padbutton::BACK,
        padbutton::LEFT_SHOULDER, padbutton::RIGHT_SHOULDER, padbutton::LEFT_THUMB, padbutton::RIGHT_THUMB,
    };
    // Taken a frame at most; the rest waits for the next, should a driver never run dry.
    constexpr std::size_t STROKES_PER_FRAME = 32;
    InputState& in = inputs();
    padsSeen = false;
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
        XINPUT_STATE state = {};
        WORD stick = 0;
        WORD now = 0;
        XINPUT_KEYSTROKE strokes[STROKES_PER_FRAME];
        std::size_t count = 0;
        // The state first, then the keystrokes: a press between the two
        // reads shows in the keystrokes alone, and counts now.
        if (XInputGetState(i, &state) == ERROR_SUCCESS) {
            padsSeen = true;
            if (state.Gamepad.sThumbLY > STICK_PRESS) stick |= XINPUT_GAMEPAD_DPAD_UP;
            if (state.Gamepad.sThumbLY < -STICK_PRESS) stick |= XINPUT_GAMEPAD_DPAD_DOWN;
            if (state.Gamepad.sThumbLX > STICK_PRESS) stick |= XINPUT_GAMEPAD_DPAD_RIGHT;
            if (state.Gamepad.sThumbLX < -STICK_PRESS) stick |= XINPUT_GAMEPAD_DPAD_LEFT;
            now = static_cast<WORD>(state.Gamepad.wButtons | stick);
            while (count < STROKES_PER_FRAME && XInputGetKeystroke(i, 0, &strokes[count]) == ERROR_SUCCESS) ++count;
        }
        const PadFrame f = padFrame(in.padHeld[i], now, stick, strokes, count);
        in.padHeld[i] = f.held;
        for (PadButton button : ORDER)
            if (f.pressed & button) padDown(button);
    }
}

bool framePoint(int width, int height, POINT client, POINT* inFrame) {
    const RECT f = fitFrame(width, height);
    const long w = f.right - f.left, h = f.bottom - f.top;
    if (w <= 0 || h <= 0 || client.x < f.left || client.x >= f.right || client.y < f.top || client.y >= f.bottom)
        return false;
    inFrame->x = (client.x - f.left) * WIDTH / w;
    inFrame->y = (client.y - f.top) * HEIGHT / h;
    return true;
}

namespace {

bool toFrame(HWND hwnd, POINT client, POINT* p) {
    RECT area{};
    return GetClientRect(hwnd, &area) && framePoint(area.right - area.left, area.bottom - area.top, client, p);
}

}  // namespace

void pointerDown(HWND hwnd, POINT client, bool mouse) {
    inputs().mouse = mouse;
    POINT p{};
    if (toFrame(hwnd, client, &p)) pointerPressed(p.x, p.y);
}

void pointerMoved(HWND hwnd, POINT client) {
    // A move of the mouse itself, not of the window under it (full screen
    // on or off) nor the one a window gets as it opens under the mouse.
    InputState& in = inputs();
    POINT origin{0, 0};
    if (ScreenToClient(hwnd, &origin)) {
        const POINT screen{client.x - origin.x, client.y - origin.y};
        constexpr long A_MOVE = 4;
        if (in.mouseKnown && (std::abs(screen.x - in.mouseAt.x) >= A_MOVE || std::abs(screen.y - in.mouseAt.y) >= A_MOVE))
            in.pointerSeen = true;
        in.mouseKnown = true;
        in.mouseAt = screen;
    }
    POINT p{};
    if (toFrame(hwnd, client, &p)) cardTakesPointer(p.x, p.y, false);
}
