// What the player can ask of the game, and the keys and pad buttons that ask
// it, in one table. The shell's action layer (app/actions.h) plays from it;
// --help is made from it, the start card (media/src) is drawn from it, the
// browser's page lists it (tools/keys_json.cpp), and a test holds the manual
// page and the Windows readme to it, so no list can lose a key again.
// Plain data: the media programs and the page's printer read it too.
#pragma once

#include <cstdint>

// Every input becomes one of these.
enum class Action : std::uint8_t {
    none,
    counterUp,    // the bartender one counter up
    counterDown,  // and down
    serve,        // start, serve a beer, next bar, play again
    confirmName,  // save the name; once it is saved, play again
    eraseLetter,
    pause,        // pause and play on
    sound,        // sound off or on
    fullScreen,
    controls,     // the Controls card: the keys and buttons chosen
    watch,        // a top score's game watched again (its replay)
    // Not bound to one key: a letter of the name, a counter pointed at, and
    // a record the disk refused given up (the cards ask for it).
    typeLetter,
    goToCounter,
    dropRecord,
};

// Key codes are Windows' virtual-key codes, which every backend posts.
using KeyCode = std::uint16_t;
namespace keycode {
inline constexpr KeyCode NONE = 0;
inline constexpr KeyCode BACKSPACE = 0x08;
inline constexpr KeyCode ENTER = 0x0D;
inline constexpr KeyCode ESC = 0x1B;
inline constexpr KeyCode SPACE = 0x20;
inline constexpr KeyCode UP = 0x26;
inline constexpr KeyCode DOWN = 0x28;
inline constexpr KeyCode F11 = 0x7A;
// The letter keys: their codes are the capital letters' character codes.
inline constexpr KeyCode LETTER_A = 'A';
inline constexpr KeyCode LETTER_Z = 'Z';
inline constexpr KeyCode C = 'C';
inline constexpr KeyCode M = 'M';
inline constexpr KeyCode P = 'P';
inline constexpr KeyCode W = 'W';
inline constexpr KeyCode LEFT = 0x25;
inline constexpr KeyCode RIGHT = 0x27;
}  // namespace keycode

// Pad buttons are XInput's button bits.
using PadButton = std::uint16_t;
namespace padbutton {
inline constexpr PadButton NONE = 0;
inline constexpr PadButton DPAD_UP = 0x0001;
inline constexpr PadButton DPAD_DOWN = 0x0002;
inline constexpr PadButton DPAD_LEFT = 0x0004;
inline constexpr PadButton DPAD_RIGHT = 0x0008;
inline constexpr PadButton START = 0x0010;
inline constexpr PadButton BACK = 0x0020;
inline constexpr PadButton LEFT_THUMB = 0x0040;
inline constexpr PadButton RIGHT_THUMB = 0x0080;
inline constexpr PadButton LEFT_SHOULDER = 0x0100;
inline constexpr PadButton RIGHT_SHOULDER = 0x0200;
inline constexpr PadButton A = 0x1000;
inline constexpr PadButton B = 0x2000;
inline constexpr PadButton X = 0x4000;
inline constexpr PadButton Y = 0x8000;
}  // namespace padbutton

// The actions a player can bind, with the key and pad button each has when
// the game is new. `fixed` is a key that gives the action whatever is bound
// and can be bound to nothing else (Esc always pauses and leaves a card,
// Alt+Enter always switches full screen); `fixedFirst` says where the lists
// name it. `name` is the action's word in the settings file.
struct Binding {
    Action action;
    const char* name;
    KeyCode key;
    PadButton button;
    const char* fixed = nullptr;
    bool fixedFirst = false;
};

inline constexpr Binding DEFAULT_BINDINGS[] = {
    {Action::counterUp, "up", keycode::UP, padbutton::DPAD_UP},
    {Action::counterDown, "down", keycode::DOWN, padbutton::DPAD_DOWN},
    {Action::serve, "serve", keycode::SPACE, padbutton::A},
    {Action::confirmName, "save", keycode::ENTER, padbutton::START},
    {Action::eraseLetter, "erase", keycode::BACKSPACE, padbutton::B},
    {Action::pause, "pause", keycode::P, padbutton::BACK, "Esc", true},
    {Action::sound, "sound", keycode::M, padbutton::NONE},
    {Action::fullScreen, "fullscreen", keycode::F11, padbutton::NONE, "Alt+Enter", false},
    {Action::controls, "controls", keycode::C, padbutton::Y},
    {Action::watch, "watch", keycode::W, padbutton::RIGHT_THUMB},
};
inline constexpr int BINDABLE = static_cast<int>(sizeof DEFAULT_BINDINGS / sizeof DEFAULT_BINDINGS[0]);

// A line of the lists: the keys as the player reads them (alternatives after
// a comma), what they do, and the start card's few words for it (nullptr
// where the card leaves it out); `first` and `second` are the actions whose
// keys the line names, so a list shows the keys in force.
struct KeyHelp {
    const char* keys;
    const char* does;
    const char* card;
    Action first = Action::none;
    Action second = Action::none;
};

// The keyboard, in the start card's order: the two keys of play drawn large,
// the comforts small; the name keys are left to the leaderboard, which asks
// for them.
inline constexpr KeyHelp KEYS[] = {
    {"up, down", "change counter", "change counter", Action::counterUp, Action::counterDown},
    {"space", "start, serve a beer, next bar, play again", "serve a beer", Action::serve},
    {"Esc, P", "pause and play on (P is a letter while typing a name)", "pause", Action::pause},
    {"M", "sound off or on, remembered (a letter while typing a name)", "sound", Action::sound},
    {"F11, Alt+Enter", "full screen or back to the window", "full screen", Action::fullScreen},
    {"C", "choose the keys and buttons (a letter while typing a name)", "controls", Action::controls},
    {"W", "watch a top score's game again (a letter while typing a name)", nullptr, Action::watch},
    {"A to Z", "type your name into the top scores", nullptr, Action::typeLetter},
    {"Backspace", "erase the last letter of your name", nullptr, Action::eraseLetter},
    {"Enter", "save your name; once it is saved, play again", nullptr, Action::confirmName},
};

// A gamepad, plugged in at any time. On the top scores the D-pad moves over
// the letters as they are drawn, A takes the one marked, B erases.
inline constexpr KeyHelp PAD_BUTTONS[] = {
    {"D-pad, left stick", "change counter; on your name, choose a letter", nullptr, Action::counterUp,
     Action::counterDown},
    {"A (Cross)", "start, serve a beer, next bar, play again; take the letter", nullptr, Action::serve},
    {"B (Circle)", "erase the last letter of your name", nullptr, Action::eraseLetter},
    {"Start", "as A, or save your name", nullptr, Action::confirmName},
    {"Back (Select)", "pause and play on", nullptr, Action::pause},
    {"Y (Triangle)", "choose the keys and buttons", nullptr, Action::controls},
    {"right stick press", "watch a top score's game again", nullptr, Action::watch},
};

// What the start card says of the pad.
inline constexpr const char* PAD_CARD = "or play with a gamepad";
