// A game played without a window by a plain strategy and recorded as the
// shell records one: the tests' and the benchmarks' game. Its clock is made
// up (frames 1/60 s apart give or take a jitter, the countdown's seconds and
// the pause after a lost life added), its draws are the platform's
// generator's from a seed, as a player's game would have them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/digest.h"

namespace replay {

struct Script {
    unsigned seed = 1;
    int startLevel = 1, startPoints = 0;
    int serveUntil = 0;           // the bartender stops serving at this score, so the lives go
    std::uint32_t pauseAt = 0;    // a pause from this frame (0: none) ...
    std::uint32_t pauseFrames = 0;  // ... for this many frames, the loop idle meanwhile
    std::int64_t jitterNs = 200'000;  // the spread of a frame's start around its deadline
    std::uint32_t mostFrames = 1u << 22;
};

struct Played {
    std::vector<std::uint8_t> file;
    std::vector<FrameValues> frames;  // what each frame showed
    std::uint64_t digest = 0;
    int points = 0, level = 0;
    double recordingSeconds = 0;  // the CPU time spent in the recorder (when asked)
};

// Plays the script from a fresh game to its game over, recording it.
Played playScript(const Script& s, const std::string& gameVersion);

}  // namespace replay
