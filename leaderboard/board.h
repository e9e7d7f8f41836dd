// The leaderboard's work in a frame, done before the frame is drawn: the
// finished game merged into the table once per game over, the player's row
// following the typed nickname, the table saved when asked; and what the
// frame then shows of it. No drawing here: leaderboard/screen draws it.
#pragma once

#include <string>

#include "game/game.h"
#include "leaderboard/topscores.h"

// One leaderboard frame as it is drawn.
struct Leaderboard {
    // The rows as this frame shows them: a typed letter reaches its row one
    // frame later. Names are cut to what can show in the frame's width.
    std::string names[TOP_ROWS];
    int scores[TOP_ROWS] = {};
    bool highlighted[TOP_ROWS] = {};  // the player's row
    bool placed = false;              // record: the game has a row
    bool confirmed = false;           // repeat: its name was confirmed
    TableTrouble trouble;             // the card below the table, as this frame's save left it
    // The keys the messages name: the design's words, or the keys the
    // player chose instead (the shell says which).
    std::string serveKey = "space", saveKey = "enter";
    // For a pointer player, the gesture the messages ask for ("tap",
    // "click") in place of a key; empty for keys and pads.
    std::string gesture;
    bool operator==(const Leaderboard&) const = default;
};

// What the last leaderboard frame showed. Written here alone: the frame's
// step, and the input layer's words through nameTheKeys.
extern Leaderboard leaderboard;
// The keys (or the gesture) the messages name, as the input layer says them.
void nameTheKeys(const std::string& serveKey, const std::string& saveKey, const std::string& gesture);

// One leaderboard frame's work, for a game over of `nick` with `punteggio`
// points: the merge on the first frame, the highlighting that sets record,
// insertNick, m and the player's row, the message's spaceToStart, and the
// save on request; `leaderboard` then holds what the frame shows.
void leaderboardStep(const std::string& nick, int punteggio);
