// A replay watched in the window (--replay FILE): the game as it was played,
// paced by its own time points, with a small mark saying whose game it is
// and at what speed; space, P, a click or a pad's A pauses; 1, 2 and 4 (or
// right, or a pad's RB) choose the speed; Esc, Q or a pad's B leaves. Reads
// no table, records nothing and writes no file.
#pragma once

#include <string>

// The bytes of the replay; `open` puts up the window (false when it cannot).
// The exit status: 0 when left, the --verify statuses when the replay is
// refused or stops partway.
int watchReplay(const std::string& path, const std::string& bytes, bool (*open)());
