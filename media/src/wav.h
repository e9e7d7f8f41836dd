// The bytes of a WAV file as the game's sounds are made: 16-bit mono PCM at
// the mixer's rate. The sound generator writes its clips with it, and the
// tests make the files the mixer reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/mixer.h"

inline std::string wavBytes(const std::vector<std::int16_t>& samples) {
    auto put32 = [](std::string& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [](std::string& b, std::uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string b = "RIFF";
    put32(b, 36 + dataSize);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);                // PCM
    put16(b, 1);                // mono
    put32(b, SOUND_RATE);
    put32(b, SOUND_RATE * 2);   // bytes a second
    put16(b, 2);                // bytes a frame
    put16(b, 16);
    b += "data";
    put32(b, dataSize);
    for (std::int16_t s : samples) put16(b, static_cast<std::uint16_t>(s));
    return b;
}
