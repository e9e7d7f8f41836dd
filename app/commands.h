// What the input layer and the cards may ask of the shell, as one table the
// shell fills (app/shell.cpp): they call these and include no shell header,
// so the dependencies in app/ run one way, shell -> actions -> cards ->
// bindings. Tests and benchmarks go on calling the shell itself.
#pragma once

#include <cstdint>

#include "app/bindings.h"

struct InputState;

struct Commands {
    void (*pause)();       // pause a game in play, or resume a paused one
    void (*fullScreen)();  // full screen or back to the window
    void (*mute)();        // sound off or on, remembered, with its notice
    void (*quit)();        // close the window: the loop ends
    void (*keepBindings)(const Bindings& b);  // the choice told to the system and kept for the next start
    // The top scores' replays watched, from the row chosen (app/watch.h),
    // before the next frame; false when there is none to watch.
    bool (*watch)();
    bool (*anyToWatch)();  // whether a top score has a game to watch
    // From the pause menu: the top scores' replays, or else the last game's,
    // watched before the next frame, the paused game put aside meanwhile.
    bool (*watchFromPause)();
    bool (*lastToWatch)();  // whether the last game's replay is there
    // The top scores' rows as the frame shows them that have a replay (bit 0
    // the best), and the rows watched from one of them.
    std::uint32_t (*rowsToWatch)();
    bool (*watchRow)(int row);
    bool (*paused)();
    bool (*inFullScreen)();
    // Where the inputs' state lives: in the shell's comfort, so a fresh
    // comfort is a fresh start. Written by the input layer alone.
    InputState* inputs;
};
extern const Commands commands;
