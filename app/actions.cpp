#include "app/actions.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/menus.h"
#include "app/present.h"
#include "app/recording.h"
#include "app/settings.h"
#include "app/shell.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "platform/xinput.h"
#include "render/render.h"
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

Bindings defaultBindings() {
    Bindings b;
    for (int i = 0; i < BINDABLE; ++i) {
        b.key[i] = DEFAULT_BINDINGS[i].key;
        b.button[i] = DEFAULT_BINDINGS[i].button;
    }
    return b;
}

Bindings bindings = defaultBindings();

namespace {

// Keys that always give their action and are never bound: Esc pauses (and
// leaves a card), so no binding can lock the player in. Alt+Enter comes as
// a system key of its own (WM_SYSKEYDOWN).
constexpr KeyCode FIXED_PAUSE = keycode::ESC;

}  // namespace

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
    return d.fixedFirst ? d.fixed + (", " + bound) : bound + ", " + d.fixed;
}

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

char letterFor(KeyCode key, int place) {
    return static_cast<char>((place == 0 ? 'A' : 'a') + (key - keycode::LETTER_A));
}

void toggleMute() {
    const bool muted = !soundMuted();
    setMuted(muted);
    notice = Notice{muted ? L"Sound off" : L"Sound on", adesso() + std::chrono::milliseconds(1500)};
    // Without a folder of the player's, the setting goes nowhere.
    if (!noPlayerFolder.empty()) return;
    Settings kept = loadSettings(settingsPath());
    kept.mute = muted;
    keepSettings(kept);
}

namespace {

// The first place still holding the placeholder, or NICK_LENGTH when the name is full.
int cursorPlace() {
    for (int i = 0; i < NICK_LENGTH; ++i)
        if (hero.nick[i] == '_') return i;
    return NICK_LENGTH;
}

bool typeLetter(KeyCode key) {
    const int place = cursorPlace();
    if (place == NICK_LENGTH) return false;
    hero.nick[place] = letterFor(key, place);
    return true;
}

// The last letter typed goes, the twelfth too: until Enter a name can be
// mended in every place. A name once confirmed holds no placeholder, and
// stays as it is.
bool eraseLetter() {
    const int place = cursorPlace();
    if (place == 0 || repeat) return false;
    hero.nick[place - 1] = '_';
    return true;
}

void confirmNick() {
    scritturaClassificaAggiornata = true;
    for (char& c : hero.nick) {
        if (c == '_') c = ' ';
    }
    repeat = true;
    insertNick = false;
}

// Letters go into the name while it is entered and a place is left for them;
// elsewhere a letter is a key like any other (M, P, or one the player bound).
bool lettersTyped() {
    return insertNick && cursorPlace() < NICK_LENGTH;
}

// The name is being entered: the leaderboard asks for it and it is not yet confirmed.
bool naming() { return hero.lives == 0 && insertNick && !repeat; }


}  // namespace

Command commandOfKey(KeyCode key) {
    if (isLetterKey(key) && lettersTyped()) return Command{Action::typeLetter, key};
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
    if (comfort.view.paused) return Command{Action::pause};
    if (start == 4 || nuovoLivello || spaceToStart) return Command{Action::serve};
    if (hero.lives == 0) return Command{};
    const int counter = counterAt(y);
    if (counter == hero.pos) return Command{Action::serve};
    return Command{Action::goToCounter, counter};
}

void act(const Command& c, Source from) {
    comfort.input.last = from;
    if (c.action == Action::fullScreen) {
        toggleFullscreen();
        return;
    }
    if (c.action == Action::pause) {
        togglePause();
        return;
    }
    if (c.action == Action::controls) {
        openControls();
        return;
    }
    if (comfort.view.paused) {
        if (c.action == Action::sound) toggleMute();  // the sound may go off while paused
        return;
    }
    recordAction(c, from);
    switch (c.action) {
    case Action::serve:
        if (AzioneServizio()) playSound(Sound::tick);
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
        // Once the name is saved the screen says "press enter to restart";
        // a save the disk refused is tried again first.
        if (repeat && spaceToStart && lastSave.written) RicominciaGioco();
        else if (insertNick) confirmNick();
        break;
    case Action::eraseLetter:
        if (insertNick && eraseLetter()) playSound(Sound::key);
        break;
    case Action::sound:
        toggleMute();
        break;
    case Action::typeLetter:
        if (insertNick && typeLetter(static_cast<KeyCode>(c.value))) playSound(Sound::key);
        break;
    case Action::none:
    case Action::pause:
    case Action::fullScreen:
    case Action::controls:
        break;
    }
}

void keyDown(WPARAM vk, bool repeat) {
    const KeyCode key = vk <= 0xFFFF ? static_cast<KeyCode>(vk) : keycode::NONE;
    InputState& in = comfort.input;
    in.last = Source::keyboard;
    in.pointerSeen = false;
    if (in.controls && in.waiting) {
        if (!repeat) bindWaitingKey(key);
        return;
    }
    if (cardShown()) {
        const Action a = actionOfKey(bindings, key);
        if (key == keycode::UP || a == Action::counterUp) onCard(CardInput::up);
        else if (key == keycode::DOWN || a == Action::counterDown) onCard(CardInput::down);
        else if (key == keycode::ENTER || a == Action::confirmName) onCard(CardInput::choose);
        else if (a == Action::pause) onCard(CardInput::leave);  // Esc among them
        else if (a == Action::fullScreen || a == Action::sound || a == Action::controls) act(Command{a}, Source::keyboard);
        return;
    }
    act(commandOfKey(key), Source::keyboard);
}

namespace {

// A pad's button on the name: the D-pad turns the letter it offers, right
// (or the serve button) takes it, left (or the erase button) erases, the
// save button saves. False for the buttons the name leaves to play.
bool padOnName(PadButton button, Action a) {
    if (!naming()) return false;
    int& letter = comfort.input.padLetter;
    constexpr int LETTERS = keycode::LETTER_Z - keycode::LETTER_A + 1;
    if (a == Action::counterUp) letter = (letter + 1) % LETTERS;
    else if (a == Action::counterDown) letter = (letter + LETTERS - 1) % LETTERS;
    else if (button == padbutton::DPAD_RIGHT || a == Action::serve)
        act(Command{Action::typeLetter, keycode::LETTER_A + letter}, Source::pad);
    else if (button == padbutton::DPAD_LEFT || a == Action::eraseLetter) act(Command{Action::eraseLetter}, Source::pad);
    else if (a == Action::confirmName) act(Command{Action::confirmName}, Source::pad);
    else return false;
    return true;
}

}  // namespace

void padDown(PadButton button) {
    InputState& in = comfort.input;
    in.last = Source::pad;
    in.pointerSeen = false;
    if (in.controls && in.waiting) {
        bindWaitingButton(button);
        return;
    }
    Action a = actionOfButton(bindings, button);
    if (cardShown()) {
        // The D-pad, A and Start, B and Back always work a card, whatever is bound.
        if (button == padbutton::DPAD_UP || a == Action::counterUp) onCard(CardInput::up);
        else if (button == padbutton::DPAD_DOWN || a == Action::counterDown) onCard(CardInput::down);
        else if (button == padbutton::A || button == padbutton::START || a == Action::serve || a == Action::confirmName)
            onCard(CardInput::choose);
        else if (button == padbutton::B || button == padbutton::BACK || a == Action::pause) onCard(CardInput::leave);
        else if (a == Action::fullScreen || a == Action::sound || a == Action::controls) act(Command{a}, Source::pad);
        return;
    }
    if (padOnName(button, a)) return;
    // The pad's button for the name is the one for play where no name is asked for.
    if (a == Action::confirmName && !insertNick) a = Action::serve;
    act(Command{a}, Source::pad);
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
        const PadFrame f = padFrame(comfort.padHeld[i], now, stick, strokes, count);
        comfort.padHeld[i] = f.held;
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

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool toFrame(HWND hwnd, POINT client, POINT* p) {
    RECT area{};
    return GetClientRect(hwnd, &area) && framePoint(area.right - area.left, area.bottom - area.top, client, p);
}

}  // namespace

void pointerPressed(int x, int y) {
    InputState& in = comfort.input;
    const Source before = in.last;
    in.last = Source::pointer;
    if (cardPointer(x, y, true)) return;
    if (naming()) {
        // The letters show from the first press on; that press only shows them.
        if (before == Source::keyboard) return;
        const int place = letterPlaceAt(x, y);
        if (place >= 0 && place < ERASE_PLACE) act(Command{Action::typeLetter, keycode::LETTER_A + place}, Source::pointer);
        else if (place == ERASE_PLACE) act(Command{Action::eraseLetter}, Source::pointer);
        else if (place == ENTER_PLACE) act(Command{Action::confirmName}, Source::pointer);
        return;
    }
    // The pause button shows in play once the pointer plays.
    if (before == Source::pointer && inPlay() && inside(pauseButtonPlace(), x, y)) {
        togglePause();
        return;
    }
    act(commandAt(x, y), Source::pointer);
}

void pointerDown(HWND hwnd, POINT client) {
    POINT p{};
    if (toFrame(hwnd, client, &p)) pointerPressed(p.x, p.y);
}

void pointerMoved(HWND hwnd, POINT client) {
    // A move of the mouse itself, not of the window under it (full screen
    // on or off) nor the one a window gets as it opens under the mouse.
    InputState& in = comfort.input;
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
    if (toFrame(hwnd, client, &p)) cardPointer(p.x, p.y, false);
}
