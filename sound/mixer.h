// Our sounds mixed in real time: the clips as read from their WAV files, the
// voices playing them, and the queue that carries a trigger from the game's
// thread to the audio thread. Shared by every platform's output.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Every sound is 16-bit mono PCM at this rate, and so is the mix.
constexpr int SOUND_RATE = 22050;
constexpr int MAX_VOICES = 16;
constexpr int TRIGGER_QUEUE = 64;
// Below this a mix passes untouched; above it the limiter bends it softly
// toward full scale instead of clipping it.
constexpr int LIMITER_KNEE = 26214;  // 0.8 of full scale

struct Clip {
    std::vector<std::int16_t> samples;
};

struct Voice {
    int clip = -1;  // -1: idle
    std::size_t pos = 0;
};

struct Mixer {
    std::vector<Clip> clips;
    Voice voices[MAX_VOICES];
    // One writer (the game) and one reader (the audio thread), no lock.
    int queue[TRIGGER_QUEUE] = {};
    std::atomic<unsigned> head{0};
    std::atomic<unsigned> tail{0};
    std::atomic<bool> muted{false};
    std::atomic<long long> framesMixed{0};  // handed to the output so far
};

// A RIFF WAVE file of 16-bit mono PCM at SOUND_RATE, or false with the reason.
bool parseWav(const std::string& bytes, Clip& clip, std::string& error);

// Asks for clip `clip` to start with the next block the output pulls; from
// the game's thread. Dropped when muted, unknown or the queue is full.
void triggerClip(Mixer& mixer, int clip);
// The next `frames` samples of the mix, from the audio thread. Muted, the
// voices stop and the block is silence.
void mixInto(Mixer& mixer, std::int16_t* out, int frames);
// A sum of voices brought into 16 bits: unchanged up to the knee, then bent
// smoothly so it never reaches past full scale.
std::int16_t softLimit(int sum);
