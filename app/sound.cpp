/*
 * Loads one WAV clip per sound into a shared mixer, then opens the audio output that pulls from
 * it. Triggers pass only while that output is open, so a failed start leaves the game running in
 * silence. Muting acts on the mixer itself, open or not.
 */
#include "app/sound.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace {

// The sounds and whether an output is open: the feature's one piece of state.
struct SoundState {
    Mixer mixer;
    bool open = false;
};
SoundState sound;

}  // namespace

void startSound(const std::string& folder, bool muted) {
    sound.mixer.muted = muted;
    // Sized and filled before the output opens, because its callback thread reads the mixer from
    // then on.
    sound.mixer.clips.assign(SOUND_COUNT, Clip{});
    for (int i = 0; i < SOUND_COUNT; ++i) {
        const std::string path = folder + "/" + soundName(static_cast<Sound>(i)) + ".wav";
        std::ifstream f(path, std::ios::binary);
        // Stands when the file does not open; otherwise parseWav can put its own reason here.
        std::string error = "cannot be read";
        if (f) {
            const std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
            if (parseWav(bytes, sound.mixer.clips[static_cast<std::size_t>(i)], error)) continue;
        }
        std::cerr << "mugsley: sound " << path << " " << error << "; it will not play" << std::endl;
    }
    std::string error;
    sound.open = openAudioOutput(sound.mixer, error);
    if (!sound.open) std::cerr << "mugsley: no sound (" << error << "); playing on in silence" << std::endl;
}

void playSound(Sound s) {
    if (sound.open) triggerClip(sound.mixer, static_cast<int>(s));
}

void setMuted(bool muted) { sound.mixer.muted = muted; }
bool soundMuted() { return sound.mixer.muted; }
long long soundFramesPlayed() { return sound.mixer.framesMixed.load(std::memory_order_acquire); }

void stopSound() {
    if (sound.open) closeAudioOutput();
    sound.open = false;
}
