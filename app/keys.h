// Every key and pad button the game answers, in one table. --help is made
// from it, the start card (media/src) is drawn from it, and a test holds the
// manual page and the Windows readme to it, so no list can lose a key again.
#pragma once

struct KeyHelp {
    const char* keys;  // as the player reads them, alternatives after a comma
    const char* does;  // what they do, in a line
    const char* card;  // the start card's few words for it; nullptr where the card leaves it out
};

// The keyboard, in the start card's order: the two keys of play drawn large,
// the comforts small; the name keys are left to the leaderboard, which asks
// for them.
inline constexpr KeyHelp KEYS[] = {
    {"up, down", "change counter", "change counter"},
    {"space", "start, serve a beer, next bar, play again", "serve a beer"},
    {"Esc, P", "pause and play on (P is a letter while typing a name)", "pause"},
    {"M", "sound off or on, remembered (a letter while typing a name)", "sound"},
    {"F11, Alt+Enter", "full screen or back to the window", "full screen"},
    {"A to Z", "type your name into the top scores", nullptr},
    {"Backspace", "erase the last letter of your name", nullptr},
    {"Enter", "save your name; once it is saved, play again", nullptr},
};

// A gamepad, plugged in at any time; names are typed on the keyboard.
inline constexpr KeyHelp PAD_BUTTONS[] = {
    {"D-pad, left stick", "change counter", nullptr},
    {"A (Cross)", "start, serve a beer, next bar, play again", nullptr},
    {"Start", "as A, or save your name", nullptr},
    {"Back (Select)", "pause and play on", nullptr},
};

// What the start card says of the pad.
inline constexpr const char* PAD_CARD = "or play with a gamepad";
