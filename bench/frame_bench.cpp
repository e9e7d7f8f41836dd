// Composition of whole frames into the back buffer, without presenting them,
// on the real pictures of media/. Read against BM_FrameCopy.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/menus.h"
#include "app/shell.h"
#include "platform/sdl/win32.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "render/render.h"

namespace {

// The game opened as start-up opens it, on the dummy driver: the window, the
// pictures and fonts, and the back buffer.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::filesystem::current_path(MUGSLEY_SOURCE_DIR);
    openGame(nullptr);
}

void freshGame(int startValue) {
    newGame();
    start = startValue;
}

// Every customer and mug slot in play, spread along the counters, all four
// customer pictures in use.
void heaviestPlay() {
    freshGame(0);
    hero.points = 12340;
    hero.pos = 2;
    for (int i = 0; i < NUM_TABLES; ++i) {
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            clients& c = tavoli[i].clienti[j];
            c.attivo = 1;
            c.posx = 10 + 50 * j;
            c.birreRichieste = 1 + (i + j) % 4;
        }
        for (int j = 0; j < nBoccali; ++j) {
            drink& d = tavoli[i].boccali[j];
            d.attivo = 1;
            d.posx = 30 + 120 * j;
        }
    }
}

// The frame loop's work for each iteration: one step of the rules, one frame drawn.
void renderFrames(benchmark::State& state) {
    for (auto _ : state) {
        ++cont;
        frameStep();
        render();
    }
}

void BM_RenderHeaviestPlay(benchmark::State& state) {
    setUpOnce();
    heaviestPlay();
    renderFrames(state);
}
BENCHMARK(BM_RenderHeaviestPlay);

void BM_RenderStartScreen(benchmark::State& state) {
    setUpOnce();
    freshGame(4);
    renderFrames(state);
}
BENCHMARK(BM_RenderStartScreen);

// The start card drawn by the game for a pad player, its buttons on the caps
// and its call: what a frame of it costs when one is composed (an unchanged
// frame is not).
void BM_RenderStartCardForAPad(benchmark::State& state) {
    setUpOnce();
    freshGame(4);
    View view;
    view.startCard = startCardView(defaultBindings(), Source::pad);
    for (auto _ : state) {
        ++cont;
        frameStep();
        render(view);
    }
}
BENCHMARK(BM_RenderStartCardForAPad);

// For the record: the heaviest frame when the background is opened, decoded
// and drawn from its file in every frame instead of once per level. Decoded
// here with SDL_image directly, past the drawing layer's cache of files.
void BM_RenderHeaviestPlayDecodingBackground(benchmark::State& state) {
    setUpOnce();
    heaviestPlay();
    SDL_Surface* frame = dcSurface(backbufferDC);
    for (auto _ : state) {
        ++cont;
        frameStep();
        render();
        SDL_Surface* raw = IMG_Load("media/level1.jpg");
        SDL_Surface* background = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (background) {
            SDL_SetSurfaceBlendMode(background, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(background, nullptr, frame, nullptr);
        }
        SDL_FreeSurface(background);
        SDL_FreeSurface(raw);
    }
}
BENCHMARK(BM_RenderHeaviestPlayDecodingBackground);

// The leaderboard over the playfield, its twenty names of the given length,
// as a hand-edited file can make them: the frame must cost what shows.
void BM_RenderLeaderboard(benchmark::State& state) {
    setUpOnce();
    freshGame(0);
    hero.lives = 0;
    hero.nick = std::string(NICK_LENGTH, '_');
    classificaLetta = true;
    record = insertNick = repeat = spaceToStart = scritturaClassificaAggiornata = false;
    m = -1;
    for (int i = 0; i < TOP_ROWS; ++i) {
        punteggi2[i] = 1000 - i;
        n2[i] = std::string(static_cast<std::size_t>(state.range(0)), static_cast<char>('a' + i));
    }
    renderFrames(state);
    hero.lives = 3;
}
BENCHMARK(BM_RenderLeaderboard)->Arg(NICK_LENGTH)->Arg(MAX_NAME_BYTES);

}  // namespace

namespace {

// One customer of the real artwork, drawn at its own size.
void BM_DrawCustomer(benchmark::State& state) {
    setUpOnce();
    Graphics gf(backbufferDC);
    for (auto _ : state) {
        gf.DrawImage(bitmapClients1, 300, 214, 43, 31);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawCustomer);

}  // namespace
