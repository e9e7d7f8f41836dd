// The sound output: a device that plays mono 16-bit samples at a fixed rate
// and asks for them a block at a time, on a thread of its own (or, where the
// system has no threads, between frames). What it plays is not its business:
// it pulls every block from the function it was opened with.
#pragma once

#include <cstdint>
#include <string>

// Fills `out` with the next `frames` samples. Called on the output's thread.
using AudioPull = void (*)(void* user, std::int16_t* out, int frames);

// Opens the device at `rate` samples a second and starts pulling; false, with
// the reason in `error`, when there is no device to play on.
bool openAudioOutput(int rate, AudioPull pull, void* user, std::string& error);
// Stops pulling and closes the device; nothing is pulled after it returns.
void closeAudioOutput();
