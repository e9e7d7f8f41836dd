// The real frame loop (runFrameLoop, the one WinMain runs) in a window or in
// full screen, on the start screen, in play, paused or on the leaderboard, for
// the display comparison of tools/display_bench.sh. Over the measured seconds
// it prints the loop's iterations and the presents a second, the CPU time a
// second of wall time of this process and, given its process id, of the X
// server. Not a Google Benchmark: it measures wall-clock pacing.
//   display_rate SECONDS screen|play|busy|paused|board window|full [XSERVER_PID]
// In play customers come as in the first bar and a mug is served on another
// counter every quarter second; busy, a customer comes every few frames, up
// to forty on the counters at once. Lost lives cost neither a pause nor the
// game, and the level never closes, so every second looks alike.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/shell.h"
#include "bench/quiet_game.h"
#include "game/game.h"
#include "render/render.h"

namespace {

// Presents, counted where they reach SDL: this program's own definitions stand
// in front of SDL's and pass each call on.
long long presents = 0;

template <typename F>
F realOne(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* w) {
    ++presents;
    static const auto real = realOne<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    return real(w);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* r, int n) {
    ++presents;
    static const auto real = realOne<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    return real(w, r, n);
}

extern "C" void SDL_RenderPresent(SDL_Renderer* r) {
    ++presents;
    static const auto real = realOne<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(r);
}

namespace {

using Seconds = std::chrono::duration<double>;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of another process, from /proc; 0 when it cannot be read.
double cpuSecondsOf(long pid) {
    if (pid <= 0) return 0;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
    std::string mode;
    TimePoint settleUntil, stopAt;
    bool measuring = false;
    int lastFrame = 0;
    // At the start of the measured stretch.
    int frames0 = 0;
    long long presents0 = 0;
    double cpu0 = 0, x0 = 0;
    std::chrono::steady_clock::time_point wall0;
    long xserver = 0;
} run;

void busyPlay() {
    if (comfort.view.paused) return;
    if (hero.lives < 3) hero.lives = 3;
    if (cont % 15 == 0) {
        hero.pos = (hero.pos + 1) % NUM_TABLES;
        AttivazioneBoccale();
    }
}

// The loop reads the clock once at the top of each iteration: the run's
// steps hang there, so the count needs no second thread or timer.
TimePoint clockOfTheRun() {
    const TimePoint now = Clock::now();
    if (cont == run.lastFrame) return now;
    run.lastFrame = cont;
    if (run.mode != "screen" && run.mode != "board") busyPlay();
    if (!run.measuring && now >= run.settleUntil) {
        if (run.mode == "paused" && !comfort.view.paused) togglePause();
        run.measuring = true;
        run.frames0 = cont;
        run.presents0 = presents;
        run.cpu0 = cpuSeconds();
        run.x0 = cpuSecondsOf(run.xserver);
        run.wall0 = std::chrono::steady_clock::now();
    }
    if (now >= run.stopAt) isRunning = false;
    return now;
}

void noPause(int) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: display_rate SECONDS screen|play|busy|paused|board window|full [XSERVER_PID]\n";
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    run.mode = argv[2];
    const bool full = std::string(argv[3]) == "full";
    run.xserver = argc > 4 ? std::atol(argv[4]) : 0;
    QuietGame game;
    if (!game.open("display_rate")) return 1;
    std::srand(22);
    pausa = noPause;
    if (run.mode != "screen") {
        start = 0;
        levelStart.points = INT_MAX;     // the level never closes
    }
    if (run.mode == "busy") nClienti = 60;  // someone comes every few frames
    if (run.mode == "board") hero.lives = 0;
    if (full) toggleFullscreen();

    // Past the first frames, the switch to full screen and the pause card.
    run.settleUntil = Clock::now() + std::chrono::milliseconds(1500);
    run.stopAt = run.settleUntil + std::chrono::nanoseconds(static_cast<long long>(seconds * 1e9));
    adesso = clockOfTheRun;
    runFrameLoop();
    const double wall = Seconds(std::chrono::steady_clock::now() - run.wall0).count();
    const double cpu = cpuSeconds() - run.cpu0, x = cpuSecondsOf(run.xserver) - run.x0;
    game.speak();
    RECT client{};
    GetClientRect(window, &client);
    std::printf("%-6s %-6s %4ldx%-4ld %6.1f frames/s %6.1f presents/s  game %7.2f ms/s  X %7.2f ms/s\n",
                run.mode.c_str(), full ? "full" : "window", client.right, client.bottom, (cont - run.frames0) / wall,
                static_cast<double>(presents - run.presents0) / wall, 1000 * cpu / wall, 1000 * x / wall);
    closeGame();
    return 0;
}
