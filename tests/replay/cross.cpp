// The same replay on every build: this program, built for Linux, Windows and
// the browser (node), records the scripted game with its own platform's
// generator, and verifies a replay recorded by any of them, writing every
// frame's values a line each, so two builds' lines can be compared.
//   replay_cross record FILE
//   replay_cross verify FILE FRAMES   (prints the final score, level and digest)
//   replay_cross names                (the frame values' names, a line each)
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "replay/player.h"
#include "replay/scripted.h"

namespace {

#ifndef MUGSLEY_VERSION
#define MUGSLEY_VERSION "0"
#endif
// The game's own, so the real programs' --verify plays these files too.
const char* const VERSION = MUGSLEY_VERSION;

// A few levels: from just below the first target, two levels passed, a
// pause, then the lives lost.
replay::Script script() {
    replay::Script s;
    s.seed = 20270104;
    s.startPoints = 180;
    s.serveUntil = 560;
    s.pauseAt = 900;
    s.pauseFrames = 120;
    return s;
}

bool writeFile(const char* path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

bool readFile(const char* path, std::vector<std::uint8_t>* out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The level changes' log lines are not this program's output.
    std::cout.rdbuf(nullptr);
    if (argc == 3 && std::strcmp(argv[1], "record") == 0) {
        const replay::Played p = replay::playScript(script(), VERSION);
        if (!writeFile(argv[2], p.file.data(), p.file.size())) return std::fprintf(stderr, "cannot write %s\n", argv[2]), 2;
        std::fprintf(stderr, "recorded %zu frames, score %d, level %d, %zu bytes\n", p.frames.size(), p.points, p.level,
                     p.file.size());
        return p.level >= 3 ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "verify") == 0) {
        std::vector<std::uint8_t> bytes;
        if (!readFile(argv[2], &bytes)) return std::fprintf(stderr, "cannot read %s\n", argv[2]), 2;
        replay::Player player;
        std::string error;
        if (!player.open(bytes, VERSION, rulesDigest(), &error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        std::string lines;
        player.start();
        replay::Player::Result r;
        while ((r = player.playFrame()) == replay::Player::Result::frame)
            lines += std::to_string(player.framesPlayed()) + " " + replay::describe(player.values()) + "\n";
        player.stop();
        if (!writeFile(argv[3], lines.data(), lines.size())) return std::fprintf(stderr, "cannot write %s\n", argv[3]), 2;
        if (r != replay::Player::Result::end) return std::fprintf(stderr, "%s\n", player.error().c_str()), 1;
        std::fprintf(stderr, "final score %d, level %d, digest %016" PRIx64 "\n", player.values().v[1],
                     player.values().v[0], player.digest());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "names") == 0) {
        for (int i = 0; i < replay::FrameValues::COUNT; ++i) std::fprintf(stderr, "%s\n", replay::valueName(i).c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: replay_cross record FILE | verify FILE FRAMES | names\n");
    return 2;
}
