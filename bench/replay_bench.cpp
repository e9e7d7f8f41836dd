// Replays: what recording costs a frame, and how fast --verify plays a
// recorded ten-minute game. Read against BM_FrameCopy (the full-frame copy
// every benchmark executable measures) and against frame_bench's
// BM_RenderHeaviestPlay for a frame's own CPU.
//   BM_RecordFrame       the recorder's work in one frame of play: the frame's
//                        time point, four draws, what the frame shows and its digest
//   BM_RulesFrame        the rules' update step of the same frame, unrecorded
//   BM_VerifyTenMinutes  a recorded ten-minute game played as --verify plays it;
//                        counters: the game's seconds, the file's bytes a minute
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>

#include "game/game.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "replay/scripted.h"

namespace {

const replay::Played& tenMinutes() {
    static const replay::Played game = [] {
        replay::Script s;
        s.seed = 1;
        s.serveUntil = INT_MAX;
        s.mostFrames = 10 * 60 * 60;
        return replay::playScript(s, "bench");
    }();
    return game;
}

void BM_RecordFrame(benchmark::State& state) {
    replay::Recorder rec;
    rec.begin(replay::StartState{});
    std::int64_t t = 0;
    int c = 0;
    unsigned r = 1;
    for (auto _ : state) {
        t += replay::FRAME_NS + (r >> 16) % 200'000;
        rec.frame(t, ++c, 16);
        for (int i = 0; i < NUM_TABLES; ++i) rec.draw(500, static_cast<int>((r = r * 1664525u + 1013904223u) >> 8) % 500);
        rec.frameDone(replay::frameValues(false));
        // A ten-minute game's worth at most, as a game's recorder holds.
        if (c % 36000 == 0) rec.begin(replay::StartState{});
    }
}
BENCHMARK(BM_RecordFrame);

void BM_RulesFrame(benchmark::State& state) {
    resetAll();
    newGame();
    start = 0;
    level = 6;
    init();
    std::int64_t t = std::int64_t{3600} * 1'000'000'000;
    for (auto _ : state) {
        t += replay::FRAME_NS;
        aggiorna(TimePoint(std::chrono::nanoseconds(t)));
        if (hero.lives < 3) hero.lives = 3;
    }
}
BENCHMARK(BM_RulesFrame);

void BM_VerifyTenMinutes(benchmark::State& state) {
    const replay::Played& game = tenMinutes();
    double gameSeconds = 0;
    for (auto _ : state) {
        replay::Player p;
        std::string error;
        if (!p.open(game.file, "bench", rulesDigest(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        p.start();
        replay::Player::Result r;
        while ((r = p.playFrame()) == replay::Player::Result::frame) {}
        p.stop();
        if (r != replay::Player::Result::end) {
            state.SkipWithError(p.error().c_str());
            break;
        }
        gameSeconds = static_cast<double>(p.frameTime() - p.header().state.previousTime) / 1e9;
    }
    state.counters["game_s"] = gameSeconds;
    state.counters["bytes_per_min"] = static_cast<double>(game.file.size()) / (gameSeconds / 60);
    state.counters["frames"] = static_cast<double>(game.frames.size());
}
BENCHMARK(BM_VerifyTenMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
