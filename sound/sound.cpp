/*
 * Loads a clip for each Sound value, opens the audio output and forwards plays and mutes to one
 * shared mixer. playSound queues a clip number, and the output calls pullMix to fetch the mixed
 * samples. startSound has to run first: with no open output playSound does nothing, though the
 * mute can still be set and read.
 */
#include "sound/sound.h"

#include "platform/audio_out.h"

#include <filesystem>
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

void pullMix(void* mixer, std::int16_t* out, int frames) { mixInto(*static_cast<Mixer*>(mixer), out, frames); }

}  // namespace

void startSound(const std::filesystem::path& folder, bool muted) {
    Mixer& m = sound.mixer;
    m.muted = muted;
    m.clips.assign(SOUND_COUNT, Clip{});
    for (Voice& v : m.voices) v.clip = -1;
    // Skips whatever is still queued from an earlier start, so old triggers don't play now.
    m.head = m.tail.load();
    m.framesMixed = 0;
    for (int i = 0; i < SOUND_COUNT; ++i) {
        // A path, not a narrow string: on Windows only the path keeps a folder named in any script.
        const std::filesystem::path path = folder / (std::string(soundName(static_cast<Sound>(i))) + ".wav");
        // Only a regular file: reading a folder or a device would throw or hang.
        std::error_code ec;
        std::ifstream f;
        if (std::filesystem::is_regular_file(path, ec)) f.open(path, std::ios::binary);
        // Stands when the file could not be opened; parseWav puts its own reason in its place.
        std::string error = "cannot be read";
        if (f.is_open()) {
            const std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
            if (parseWav(bytes, m.clips[static_cast<std::size_t>(i)], error)) continue;
        }
        std::cerr << "mugsley: sound " << path.generic_string() << " " << error << "; it will not play" << std::endl;
    }
    std::string error;
    // Opened last, because the audio thread reads the clips without a lock from its first pull on.
    sound.open = openAudioOutput(SOUND_RATE, pullMix, &sound.mixer, error);
    if (!sound.open) std::cerr << "mugsley: no sound (" << error << "); playing on in silence" << std::endl;
}

void playSound(Sound s) {
    // The enum value is the clip's index, since startSound fills the clips in that order.
    if (sound.open) triggerClip(sound.mixer, static_cast<int>(s));
}

void setMuted(bool muted) { sound.mixer.muted = muted; }
bool soundMuted() { return sound.mixer.muted; }
long long soundFramesPlayed() { return sound.mixer.framesMixed.load(std::memory_order_acquire); }

void stopSound() {
    if (sound.open) closeAudioOutput();
    sound.open = false;
}

// Play events cover only some of the sounds: tick, go, newRecord and key have none here.
void hearPlayEvent(PlayEvent e) {
    switch (e) {
    case PlayEvent::served: playSound(Sound::served); break;
    case PlayEvent::caught: playSound(Sound::caught); break;
    case PlayEvent::left: playSound(Sound::left); break;
    case PlayEvent::smashed: playSound(Sound::smashed); break;
    case PlayEvent::reachedTap: playSound(Sound::reachedTap); break;
    case PlayEvent::levelComplete: playSound(Sound::levelComplete); break;
    case PlayEvent::gameOver: playSound(Sound::gameOver); break;
    }
}
