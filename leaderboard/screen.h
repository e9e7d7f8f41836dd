// The leaderboard screen with the name entry, drawn over the playfield once
// the last life is gone.
#pragma once

#include "leaderboard/board.h"
#include "platform/gdiplus.h"

// One leaderboard frame as leaderboardStep left it: the table, the player's
// row, the message, and the card about the file. It changes nothing.
void classifica(const Leaderboard& board, Gdiplus::Graphics* gf);
