// A replay file checked without a window (--verify): played as fast as the
// rules go, its final score, level and digest printed; the first thing that
// is wrong said instead when it is damaged, from another program, or plays
// another way than it was recorded.
#pragma once

#include <string>

// Exit statuses of --verify.
enum VerifyStatus { VERIFIED = 0, UNREADABLE = 3, OTHER_VERSION = 4, DAMAGED = 5, DIVERGES = 6 };

// Verifies the replay at `path`; with `framesPath`, every frame's values are
// written there too, a line each, for comparing two runs.
int verifyReplay(const std::string& path, const std::string& framesPath);

// The bytes of a replay file, at most what a replay can hold; false with
// the reason when it cannot be read or is larger.
bool readReplayFile(const std::string& path, std::string* bytes, std::string* error);
