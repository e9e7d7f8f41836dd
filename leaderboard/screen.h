// The leaderboard screen with the name entry, drawn over the playfield once
// the last life is gone.
#pragma once

#include "leaderboard/board.h"
#include "platform/gdiplus.h"

#include <cstdint>

// One leaderboard frame as leaderboardStep left it: the table, the player's
// row, the message, and the card about the file; and, for a pointer, a small
// mark before each row of `watchRows` (bit 0 the best) that has a game to
// watch. It changes nothing.
void classifica(const Leaderboard& board, Gdiplus::Graphics* gf, std::uint32_t watchRows = 0);
// Where a row is pressed, in frame pixels (its mark, rank, name and score);
// the row under a point, -1 for none.
RECT rowPlace(int row);
int rowAt(int x, int y);
