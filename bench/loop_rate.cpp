// Iterations a second of the real frame loop (runFrameLoop, the one WinMain runs)
// over a given time, on the start screen or in play. Not a Google Benchmark:
// it measures wall-clock pacing, so it runs whole seconds.
//   loop_rate [SECONDS] [screen|play]
// Runs on any display; `make bench` gives it SDL's dummy driver.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/shell.h"
#include "bench/quiet_game.h"
#include "game/game.h"
#include "render/render.h"

namespace {

// The loop stops at the first iteration after the deadline, through the clock
// seam the loop already reads, so the count needs no second thread or timer.
TimePoint stopAt;
TimePoint clockThatStops() {
    const TimePoint now = Clock::now();
    if (now >= stopAt) isRunning = false;
    return now;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::string mode = argc > 2 ? argv[2] : "play";
    QuietGame game;
    if (!game.open("loop_rate")) return 1;
    if (mode == "play") {
        start = 0;
        nClienti = 2'000'000'000;  // no arrivals: no lost life pauses the count
    }

    const auto began = std::chrono::steady_clock::now();
    stopAt = Clock::now() + std::chrono::nanoseconds(static_cast<long long>(seconds * 1e9));
    adesso = clockThatStops;
    runFrameLoop();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    game.speak();
    std::printf("%-6s %5d iterations in %.2f s: %.2f a second\n", mode.c_str(), cont, elapsed, cont / elapsed);
    closeGame();
    return 0;
}
