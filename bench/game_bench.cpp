// One update step on a full field: every customer and mug slot in play.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/game.h"

namespace {

using namespace std::chrono_literals;

// Level 1, all 40 customers near the entrance and all 16 mugs near the
// bartender: positions come from the fixed time stamp alone, so every
// iteration walks the same field and nothing is ever hit, lost or closed.
void fillTheField(TimePoint now) {
    newGame();
    start = 0;
    for (int i = 0; i < NUM_TABLES; ++i) {
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            clients& c = tavoli[i].clienti[j];
            c.attivo = 1;
            c.birreRichieste = 1;
            c.v = static_cast<float>(10 * j + 5);  // at 5..95 px after a second
            c.tNascita = now - 1s;
        }
        for (int j = 0; j < nBoccali; ++j) {
            drink& b = tavoli[i].boccali[j];
            b.attivo = 1;
            b.v = 400.0f;
            b.tNascita = now - (j + 1) * 100ms;  // 40..160 px out from the bartender
        }
    }
}

bool fieldIntact() {
    for (const table& t : tavoli) {
        for (const clients& c : t.clienti)
            if (c.attivo != 1) return false;
        for (int j = 0; j < nBoccali; ++j)
            if (t.boccali[j].attivo != 1) return false;
    }
    return hero.lives == 3 && hero.points == 0 && !chiusura;
}

void BM_UpdateStepFullField(benchmark::State& state) {
    const TimePoint now = TimePoint(1000h);
    fillTheField(now);
    for (auto _ : state) {
        aggiorna(now);
        benchmark::ClobberMemory();
    }
    if (!fieldIntact()) state.SkipWithError("the field changed during the run");
}
BENCHMARK(BM_UpdateStepFullField);

}  // namespace
