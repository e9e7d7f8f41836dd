// What a frame shows of the game, as plain values and as one number: the
// values `frameContent` (render/) takes from the rules, the pause with them,
// and nothing of the inputs' cards, the sound notice or the table (a replay
// ends as the game does, before the leaderboard). Two builds that show the
// same game give the same numbers; pixels may differ, these may not.
#pragma once

#include <cstdint>
#include <string>

namespace replay {

// The frame's values in a fixed order, each a 32-bit integer.
struct FrameValues {
    static constexpr int COUNT = 9 + 4 * 6 + 4 * 10 * 2 + 4 * 5 * 2;
    std::int32_t v[COUNT] = {};
};
// Taken from the game's variables now; `paused` is the shell's.
FrameValues frameValues(bool paused);
// The values named, one "name=value" after another, for a person comparing
// two runs: the first that differs says what differed.
std::string describe(const FrameValues& f);
// The name of value i ("points", "customer 2.3 x", ...).
std::string valueName(int i);

// FNV-1a 64 over the values, each taken as one 32-bit unit (not byte by
// byte), following on from `chain`: a game's digest is every frame's in
// turn, from FNV's starting value.
inline constexpr std::uint64_t DIGEST_START = 14695981039346656037ull;
std::uint64_t digestFrame(std::uint64_t chain, const FrameValues& f);

}  // namespace replay
