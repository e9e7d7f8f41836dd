// Closing and passing a level, moving on to the next one, starting over.
#include <algorithm>
#include <iostream>

#include "game/game.h"

namespace {

// The arrival chance is 2 in nClienti; below this it would run out.
constexpr int MIN_CLIENTI = 100;

void logLine() {
    // endl: the line must reach the log even if the game dies right after.
    std::cout << "difficolta: " << difficolta << " clienti: " << nClienti << std::endl;
}

}  // namespace

void LivelloSuccessivo() {
    nuovoLivello = true;
    // At least, not equal: one step can serve out two customers and jump the
    // target. But only a target still ahead when the level began closes it.
    if (hero.points >= puntiLivello && levelStart.points < puntiLivello) chiusura = true;
    if (!chiusura) {
        nuovoLivello = false;
        return;
    }
    for (int i = 0; i < NUM_TABLES; ++i)
        for (int j = 0; j < NUM_CLIENTS; ++j)
            if (tavoli[i].clienti[j].attivo == 1) nuovoLivello = false;
}

void AvanzaLivello() {
    level = level + 1;
    difficolta = static_cast<float>(static_cast<double>(difficolta) + 0.1);
    nClienti = std::max(nClienti - 100, std::min(nClienti, MIN_CLIENTI));
    logLine();
    // Cleared here so a second space in the same frame cannot advance again.
    nuovoLivello = false;
    levelStart.points = hero.points;
    init();
}

void RicominciaGioco() {
    // Everything as a new program has it (a save asked for in the finished
    // game cannot fire at the next game over, and the level-passed picture
    // cannot show over the start screen), the frame loop's own going on.
    newGame();
    logLine();
}

void SpostaBarista(int verso) {
    if (nuovoLivello) return;
    if (verso < 0) hero.pos = hero.pos == 0 ? NUM_TABLES - 1 : hero.pos - 1;
    else hero.pos = hero.pos == NUM_TABLES - 1 ? 0 : hero.pos + 1;
}

void VaiAlBancone(int counter) {
    // Where the arrows would take him, in one step.
    if (!nuovoLivello && counter >= 0 && counter < NUM_TABLES) hero.pos = counter;
}
