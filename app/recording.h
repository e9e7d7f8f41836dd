// Every game recorded as it is played (replay/): from the countdown's first
// frame to the game over, what the frames handed the rules. The last game
// is kept in replays/last.rpl and each game that entered the top twenty in
// replays/ under its row's score and name, beside the table and written as
// it is (a temporary file put in place in one step); a replay whose row
// left the table goes. A watched game records nothing and writes nothing.
// Where the system keeps no replay files (keepsReplayFiles) a game is
// recorded and let go.
#pragma once

#include <chrono>
#include <string>

#include "app/keys.h"
#include "game/game.h"

// At start-up: the rules' time points and draws go through the recorder.
void startRecording();
// The frame begins at `now`; the one before it began at `previous`. A
// game's first countdown frame starts a recording.
void recordFrameStart(TimePoint previous, TimePoint now);
// An action the rules carry out, with its value (the counter of
// goToCounter) and its source (the input layer's Source: 0 key, 1 pad, 2
// pointer); the pause beginning or ending after `shift`.
void recordAction(Action a, int value, int source);
void recordPause(bool on, std::chrono::nanoseconds shift);
// The frame's step is done; `paused` is what it shows. At the game over the
// last game's replay is written.
void recordFrameDone(bool paused);
// The table was saved with the player's row: that row's replay kept, the
// replays of rows no longer in the table removed.
void recordTableSaved();
// Stops recording (a watched game is played in its place).
void pauseRecording(bool off);

// The folder and the last game's file, in the data folder.
inline constexpr const char* REPLAY_FOLDER = "replays";
inline constexpr const char* LAST_REPLAY = "replays/last.rpl";
// The file of a row's replay: "replays/00340-Tester.rpl".
std::string rowReplayPath(int score, const std::string& name);
// The game's version, as replays name it.
std::string gameVersion();
