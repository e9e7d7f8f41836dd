// Iterations a second of the real frame loop (frameLoop, the one WinMain runs)
// over a given time, on the start screen or in play. Not a Google Benchmark:
// it measures wall-clock pacing, so it runs whole seconds.
//   loop_rate [SECONDS] [screen|play]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/shell.h"
#include "game/game.h"
#include "render/render.h"

namespace {

Uint32 closeWindow(Uint32, void*) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::string mode = argc > 2 ? argv[2] : "play";
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::filesystem::current_path(MUGSLEY_SOURCE_DIR);
    std::ostringstream log;
    std::streambuf* saved = std::cout.rdbuf(log.rdbuf());

    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProcessMessages;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_MENU + 1});
    wc.lpszClassName = "Mugsley";
    RegisterClassA(&wc);
    createFonts();
    window = CreateWindowExA(0, "Mugsley", "Mugsley by Vellacourt", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             CW_USEDEFAULT, CW_USEDEFAULT, 815, 587, nullptr, nullptr, nullptr, nullptr);
    if (!window) {
        std::cout.rdbuf(saved);
        std::cerr << "loop_rate: no window: " << SDL_GetError() << "\n";
        return 1;
    }
    hero.lives = 3;
    level = 1;
    init();
    loadPictures();
    initializeGraphics();
    if (mode == "play") {
        start = 0;
        nClienti = 2'000'000'000;  // no arrivals: no lost life pauses the count
    }

    SDL_AddTimer(static_cast<Uint32>(seconds * 1000), closeWindow, nullptr);
    MSG msg = {};
    const auto began = std::chrono::steady_clock::now();
    frameLoop(&msg);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout.rdbuf(saved);
    std::printf("%-6s %5d iterations in %.2f s: %.2f a second\n", mode.c_str(), cont, elapsed, cont / elapsed);
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
