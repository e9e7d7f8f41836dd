/*
 * Flattens what the game shows into a row of 32-bit integers and folds that row into a running
 * 64-bit number. frameValues reads the game's globals in one fixed order, and valueName undoes
 * that layout to name an index. A value moved in one must move in the other, and the move changes
 * the digests.
 */
#include "replay/digest.h"

#include "game/game.h"

namespace replay {

namespace {

constexpr int HEADS = 9;
constexpr const char* HEAD[HEADS] = {"level",   "points", "lives",   "readout", "start",
                                     "levelPassed", "heroPos", "paused", "nBoccali"};
constexpr int PER_COUNTER = 6;
constexpr const char* COUNTER[PER_COUNTER] = {"posizione", "barman x", "barman y", "customers y", "mugs y", "length"};

}  // namespace

FrameValues frameValues(bool paused) {
    FrameValues f;
    int k = 0;
    auto add = [&](long long x) { f.v[k++] = static_cast<std::int32_t>(x); };
    // Ties COUNT to the game's table sizes; add checks no bound itself, so another add needs COUNT
    // raised with it.
    static_assert(FrameValues::COUNT == HEADS + NUM_TABLES * PER_COUNTER + NUM_TABLES * NUM_CLIENTS * 2 +
                                            NUM_TABLES * NUM_DRINK_SLOTS * 2);
    add(level), add(hero.points), add(hero.lives), add(milliseconds2), add(start), add(nuovoLivello ? 1 : 0);
    add(hero.pos), add(paused ? 1 : 0), add(nBoccali);
    for (int i = 0; i < NUM_TABLES; ++i) {
        add(tavoli[i].posizione), add(posBarMan[i][0]), add(posBarMan[i][1]), add(POSY_CLIENTS[i]), add(POSY_DRINKS[i]);
        add(tavoli[i].l);
    }
    for (int i = 0; i < NUM_TABLES; ++i)
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            const clients& c = tavoli[i].clienti[j];
            // An inactive slot counts as 0, so a position left over in it cannot make two alike
            // frames differ.
            add(c.attivo == 1 ? c.posx : 0), add(c.attivo == 1 ? c.birreRichieste : 0);
        }
    for (int i = 0; i < NUM_TABLES; ++i)
        for (int j = 0; j < NUM_DRINK_SLOTS; ++j) {
            const drink& d = tavoli[i].boccali[j];
            const bool shown = j < nBoccali && d.attivo == 1;
            add(shown ? 1 : 0), add(shown ? d.posx : 0);
        }
    return f;
}

std::string valueName(int i) {
    if (i < HEADS) return HEAD[i];
    i -= HEADS;
    if (i < NUM_TABLES * PER_COUNTER) return "counter " + std::to_string(i / PER_COUNTER) + " " + COUNTER[i % PER_COUNTER];
    i -= NUM_TABLES * PER_COUNTER;
    // Index 80 is 47 here, past 9 heads and 24 counter values: 47 / 20 is 2, 23 % 10 is 3, odd is
    // beers, so "customer 2.3 beers".
    if (i < 4 * 10 * 2)
        return "customer " + std::to_string(i / 20) + "." + std::to_string(i / 2 % 10) + (i % 2 ? " beers" : " x");
    i -= 4 * 10 * 2;
    return "mug " + std::to_string(i / 10) + "." + std::to_string(i / 2 % 5) + (i % 2 ? " x" : " shown");
}

std::string describe(const FrameValues& f) {
    std::string s;
    for (int i = 0; i < FrameValues::COUNT; ++i) {
        if (i) s += ' ';
        s += std::to_string(f.v[i]);
    }
    return s;
}

// The unsigned cast keeps a negative value in the low 32 bits; sign-extended, -1 would flip the
// chain's upper half too.
std::uint64_t digestFrame(std::uint64_t chain, const FrameValues& f) {
    // FNV-1a a value at a time: a frame's digest costs a hundred-odd multiplies.
    for (std::int32_t x : f.v) chain = (chain ^ static_cast<std::uint32_t>(x)) * 1099511628211ull;
    return chain;
}

}  // namespace replay
