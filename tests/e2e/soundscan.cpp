// Names the sounds in what the game sent to SDL's disk audio driver:
//   soundscan <raw output> <sounds folder> [--settled]
// prints one line per sound, "<seconds> <name>", in the order they start.
// With --settled it also fails (status 3) while the last sound is still
// playing, for an output the game is still writing.
// The mixer starts voices only at block boundaries and limits their sum, so
// each block's new sounds are found exactly: the output must be the limited
// sum of the sounds already found and of one, two or three of our clips.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/sound.h"

namespace {

constexpr std::size_t BLOCK = 256;

std::string bytesOf(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const bool settled = argc == 4 && std::string(argv[3]) == "--settled";
    if (argc != 3 && !settled) {
        std::fprintf(stderr, "usage: %s <raw output> <sounds folder> [--settled]\n", argv[0]);
        return 2;
    }
    std::vector<Clip> clips(SOUND_COUNT);
    for (int i = 0; i < SOUND_COUNT; ++i) {
        std::string error;
        const std::string path = std::string(argv[2]) + "/" + soundName(static_cast<Sound>(i)) + ".wav";
        if (!parseWav(bytesOf(path), clips[static_cast<std::size_t>(i)], error)) {
            std::fprintf(stderr, "soundscan: %s: %s\n", path.c_str(), error.c_str());
            return 2;
        }
    }
    const std::string raw = bytesOf(argv[1]);
    std::vector<int> out(raw.size() / 2), known(raw.size() / 2, 0);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                            static_cast<unsigned char>(raw[2 * i + 1]) << 8);

    // Every choice of up to three clips, repeats allowed.
    std::vector<std::vector<int>> sets;
    for (int a = 0; a < SOUND_COUNT; ++a) {
        sets.push_back({a});
        for (int b = a; b < SOUND_COUNT; ++b) {
            sets.push_back({a, b});
            for (int c = b; c < SOUND_COUNT; ++c) sets.push_back({a, b, c});
        }
    }
    auto matches = [&](std::size_t p, const std::vector<int>& set) {
        for (std::size_t i = 0; i < BLOCK && p + i < out.size(); ++i) {
            int sum = known[p + i];
            for (int k : set) {
                const auto& s = clips[static_cast<std::size_t>(k)].samples;
                if (i < s.size()) sum += s[i];
            }
            if (out[p + i] != softLimit(sum)) return false;
        }
        return true;
    };

    std::size_t lastEnd = 0;
    for (std::size_t p = 0; p < out.size(); p += BLOCK) {
        if (matches(p, {})) continue;  // nothing new starts here
        const std::vector<int>* found = nullptr;
        for (const auto& set : sets)
            if (matches(p, set)) {
                found = &set;
                break;
            }
        if (!found) {
            std::printf("%.3f unknown\n", static_cast<double>(p) / SOUND_RATE);
            return 1;
        }
        for (int k : *found) {
            const auto& s = clips[static_cast<std::size_t>(k)].samples;
            for (std::size_t i = 0; i < s.size() && p + i < known.size(); ++i) known[p + i] += s[i];
            lastEnd = std::max(lastEnd, p + s.size());
            std::printf("%.3f %s\n", static_cast<double>(p) / SOUND_RATE, soundName(static_cast<Sound>(k)));
        }
    }
    return settled && lastEnd > out.size() ? 3 : 0;
}
