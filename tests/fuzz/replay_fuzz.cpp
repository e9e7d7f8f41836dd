// A replay file fuzzed: any bytes read as a replay and, when the header
// reads, played through the rules to its end or to the first thing wrong.
// The checksum is made right first (a mutation would almost never be), so
// the records themselves are fuzzed; the version is taken as the file's
// own. Whatever the bytes, it ends with the end or with a reason, never a
// crash, a hang or memory beyond the file's own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "replay/format.h"
#include "replay/player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    replay::Header h;
    std::size_t bodyAt = 0;
    std::string error;
    if (!replay::readHeader(file.data(), file.size(), &h, &bodyAt, &error, false)) {
        if (error.empty()) std::abort();
        return 0;
    }
    replay::seal(file);
    replay::Player p;
    if (!p.open(file, h.gameVersion, rulesDigest(), &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    p.start();
    replay::Player::Result r;
    std::uint32_t frames = 0;
    while ((r = p.playFrame()) == replay::Player::Result::frame)
        if (++frames > h.frames) {
            std::fprintf(stderr, "replay_fuzz: more frames played than the header allows\n");
            std::abort();
        }
    p.stop();
    if (r == replay::Player::Result::failed && p.error().empty()) {
        std::fprintf(stderr, "replay_fuzz: a failure without a reason\n");
        std::abort();
    }
    if (r == replay::Player::Result::end && (p.digest() != h.finalDigest || frames != h.frames)) {
        std::fprintf(stderr, "replay_fuzz: an end that does not match the header\n");
        std::abort();
    }
    return 0;
}
