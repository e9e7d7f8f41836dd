#include "sound/sound.h"

#include "platform/audio_out.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The sounds and whether an output is open: the feature's one piece of state.
struct SoundState {
    Mixer mixer;
    bool open = false;
};
SoundState sound;

void pullMix(void* mixer, std::int16_t* out, int frames) { mixInto(*static_cast<Mixer*>(mixer), out, frames); }

// The longest sound's samples, and what a file holding them may carry besides.
constexpr std::size_t LONGEST_SOUND = std::size_t{LONGEST_SOUND_SECONDS} * SOUND_RATE;
constexpr std::size_t LARGEST_SOUND_FILE = 2 * LONGEST_SOUND + 65536;

// One sound's file into its clip, reading no more than the longest sound's
// file can hold; false with the reason.
bool readSound(const std::filesystem::path& path, Clip& clip, std::string& error) {
    // Only a regular file: reading a folder or a device would throw or hang.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
    std::ifstream f;
    if (regular && !ec) f.open(path, std::ios::binary);
    if (!f.is_open()) {
        error = "cannot be read";
        return false;
    }
    const std::string tooLong = "is longer than the " + std::to_string(LONGEST_SOUND_SECONDS) + " seconds any sound of the game lasts";
    if (size > LARGEST_SOUND_FILE) {
        error = tooLong;
        return false;
    }
    // The file may have grown since its size was asked: the reading stops
    // past the limit all the same.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char chunk[16384];
    while (bytes.size() <= LARGEST_SOUND_FILE) {
        f.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(f.gcount()));
        if (!f) break;
    }
    if (bytes.size() > LARGEST_SOUND_FILE) {
        error = tooLong;
        return false;
    }
    if (!parseWav(bytes, clip, error)) return false;
    if (clip.samples.size() > LONGEST_SOUND) {
        clip.samples.clear();
        error = tooLong;
        return false;
    }
    return true;
}

}  // namespace

void startSound(const std::filesystem::path& folder, bool muted) {
    Mixer& m = sound.mixer;
    m.muted = muted;
    m.clips.assign(SOUND_COUNT, Clip{});
    for (Voice& v : m.voices) v.clip = -1;
    m.head = m.tail.load();
    m.framesMixed = 0;
    for (int i = 0; i < SOUND_COUNT; ++i) {
        // A path, not a narrow string: on Windows only the path keeps a folder named in any script.
        const std::filesystem::path path = folder / (std::string(soundName(static_cast<Sound>(i))) + ".wav");
        std::string error;
        if (readSound(path, m.clips[static_cast<std::size_t>(i)], error)) continue;
        std::cerr << "mugsley: sound " << path.generic_string() << " " << error << "; it will not play" << std::endl;
    }
    std::string error;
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
