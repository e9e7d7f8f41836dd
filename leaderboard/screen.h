// The leaderboard screen with the name entry, drawn over the playfield once
// the last life is gone.
#pragma once

#include <string>

#include "platform/gdiplus.h"

// One leaderboard frame: merge once, draw the table and the message, save on request.
void classifica(std::string nick, int punteggio, Gdiplus::Graphics* gf);
