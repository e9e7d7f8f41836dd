// The game's sounds: what there is to hear, starting and stopping the output,
// playing one and the mute. Nothing here blocks the frame loop: a sound is
// queued for the audio thread, which keeps playing while the game sleeps.
#pragma once

#include <filesystem>
#include <string>

#include "game/game.h"
#include "sound/mixer.h"

enum class Sound { served, caught, left, smashed, reachedTap, tick, go, levelComplete, gameOver, newRecord, key };
constexpr int SOUND_COUNT = 11;

// The file of each sound in the sounds folder is its name and ".wav".
constexpr const char* soundName(Sound s) {
    constexpr const char* names[SOUND_COUNT] = {"served", "caught",        "left",     "smashed",   "reachedTap", "tick",
                                                "go",     "levelComplete", "gameOver", "newRecord", "key"};
    const int i = static_cast<int>(s);
    return i >= 0 && i < SOUND_COUNT ? names[i] : "";
}

// No sound of the game lasts longer; a file holding more is refused unread,
// so a damaged or hostile one cannot fill the memory.
constexpr int LONGEST_SOUND_SECONDS = 10;

// The sounds' folder inside the pictures' folder.
constexpr const char* SOUND_FOLDER = "sounds";

// Reads every sound of `folder` and opens the output. A missing or damaged
// file, or no audio device, is said once on stderr and then plays nothing;
// the game goes on either way.
void startSound(const std::filesystem::path& folder, bool muted);
void playSound(Sound s);
void setMuted(bool muted);
bool soundMuted();
// Samples handed to the output since startSound: where a sound played now begins.
long long soundFramesPlayed();
void stopSound();

// What the player hears of a play event the rules report: the shell hands
// it to the rules as onPlayEvent.
void hearPlayEvent(PlayEvent e);
