// The cheapest window a game could have: an SDL window of the game's size that
// fills its surface with one colour and presents all of it 60 times a second.
// The yardstick for the game's own CPU time in tools/present_bench.sh.
//   bare_window [SECONDS]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 550, 0);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 start = SDL_GetTicks64();
    Uint64 next = start;
    for (Uint32 frame = 0; SDL_GetTicks64() - start < seconds * 1000; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) return 0;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, frame & 0xFF, 151, 151));
            SDL_UpdateWindowSurface(window);
        }
        next += 1000 / 60;
        const Uint64 now = SDL_GetTicks64();
        if (next > now) SDL_Delay(static_cast<Uint32>(next - now));
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
