// The update step: arrivals, movement, lost lives, mugs meeting customers.
#include <chrono>
#include <climits>
#include <cstdint>

#include "game/game.h"

namespace {

constexpr float MUG_SPEED = 400.0f;
constexpr int HIT_REACH = 15;       // a mug meets a customer this close, either side
constexpr int MUG_FAR_END_1 = 780;  // mugs sliding right fall off here, not at 800
constexpr int LIFE_PAUSE_MS = 2000;

// Seconds since `from`, counted in whole milliseconds (toward zero) first.
float secondsSince(TimePoint from, TimePoint now) {
    std::int64_t e = std::chrono::duration_cast<std::chrono::milliseconds>(now - from).count();
    return static_cast<float>(e) / 1000.0f;
}

// Toward zero like a plain cast, but a position from a wild clock value
// saturates instead of overflowing the int.
int toPixel(float x) {
    if (x != x) return 0;
    if (x <= -2147483648.0f) return INT_MIN;
    if (x >= 2147483648.0f) return INT_MAX;
    return static_cast<int>(x);
}

int mugStart(const table& t) { return t.posizione == 0 ? t.l : WIDTH - t.l; }

int beersWanted(int r) {
    if (r == 1 && level > 5) return 4;
    if (r == 2 && level > 2) return 3;
    if ((r == 3 || r == 4) && level > 1) return 2;
    return 1;
}

// Everything on the counters goes; every slot is idle afterwards, so nothing
// else in this step can cost a second life. Told before the pause, so its
// sound plays while the game stands still.
void loseLife(PlayEvent why) {
    init();
    hero.lives -= 1;
    onPlayEvent(why);
    if (hero.lives == 0) onPlayEvent(PlayEvent::gameOver);
    pausa(LIFE_PAUSE_MS);
}

}  // namespace

void aggiorna(TimePoint currentTime) {
    if (hero.lives == 0) return;
    if (!chiusura) AttivazioneClienti();
    MovimentoClienti(currentTime);
    MovimentoBoccali(currentTime);
    CollisioneClienteBoccale();
    const bool wasComplete = nuovoLivello;
    LivelloSuccessivo();
    if (nuovoLivello && !wasComplete) onPlayEvent(PlayEvent::levelComplete);
}

void AttivazioneClienti() {
    // The advance keeps the divisor at 100 or more; any other value below 1
    // would divide by zero or turn the chance negative, so nobody comes.
    if (nClienti < 1) return;
    for (int i = 0; i < NUM_TABLES; ++i) {
        int casuale = rulesDraw(nClienti);
        if (casuale > 1) continue;
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            clients& c = tavoli[i].clienti[j];
            if (c.attivo == 1) continue;
            c.attivo = 1;
            int vCasuale = rulesDraw(150);
            c.v = static_cast<float>(vCasuale + 50) * difficolta;
            int BoccaliRichiesti = rulesDraw(10);
            c.birreRichieste = beersWanted(BoccaliRichiesti);
            c.tNascita = rulesNow();
            break;
        }
    }
}

void MovimentoClienti(TimePoint currentTime) {
    for (int i = 0; i < NUM_TABLES; ++i) {
        table& t = tavoli[i];
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            clients& c = t.clienti[j];
            if (c.attivo != 1) continue;
            float s = secondsSince(c.tNascita, currentTime);
            if (t.posizione == 0) {
                c.posx = toPixel(s * c.v);
                if (c.posx > t.l) loseLife(PlayEvent::reachedTap);
            } else {
                c.posx = toPixel(800.0f - c.v * s);
                if (c.posx < WIDTH - t.l) loseLife(PlayEvent::reachedTap);
            }
        }
    }
}

void MovimentoBoccali(TimePoint currentTime) {
    for (int i = 0; i < NUM_TABLES; ++i) {
        table& t = tavoli[i];
        for (int j = 0; j < nBoccali; ++j) {
            drink& b = t.boccali[j];
            if (b.attivo != 1) continue;
            float s = secondsSince(b.tNascita, currentTime);
            if (t.posizione == 0) {
                b.posx = toPixel(static_cast<float>(t.l) - s * b.v);
                if (b.posx < 0) loseLife(PlayEvent::smashed);
            } else {
                b.posx = toPixel(s * b.v + static_cast<float>(WIDTH - t.l));
                if (b.posx > MUG_FAR_END_1) loseLife(PlayEvent::smashed);
            }
        }
    }
}

void CollisioneClienteBoccale() {
    for (int i = 0; i < NUM_TABLES; ++i) {
        table& t = tavoli[i];
        for (int j = 0; j < nBoccali; ++j) {
            drink& b = t.boccali[j];
            if (b.attivo != 1) continue;
            // Slot order, not distance, decides who drinks.
            for (int h = 0; h < NUM_CLIENTS; ++h) {
                clients& c = t.clienti[h];
                if (c.attivo != 1) continue;
                // Wide enough that positions saturated at the int limits cannot overflow.
                const long long mugX = b.posx, customerX = c.posx;
                if (mugX < customerX - HIT_REACH || mugX > customerX + HIT_REACH) continue;
                onPlayEvent(PlayEvent::caught);
                if (c.birreRichieste == 1) {
                    hero.points += 10;
                    c.attivo = 0;
                    onPlayEvent(PlayEvent::left);
                } else {
                    c.birreRichieste -= 1;
                }
                b.attivo = 0;
                b.posx = mugStart(t);
                break;
            }
        }
    }
}

void AttivazioneBoccale() {
    if (hero.pos < 0 || hero.pos >= NUM_TABLES) return;
    table& t = tavoli[hero.pos];
    for (int j = 0; j < nBoccali; ++j) {
        drink& b = t.boccali[j];
        if (b.attivo == 1) continue;
        b.attivo = 1;
        b.v = MUG_SPEED;
        b.tNascita = rulesNow();
        // After the last life a space still takes a mug, but nothing slides.
        if (hero.lives > 0) onPlayEvent(PlayEvent::served);
        return;
    }
}

void shiftTimes(std::chrono::nanoseconds paused) {
    for (table& t : tavoli) {
        for (clients& c : t.clienti)
            if (c.attivo == 1) c.tNascita += paused;
        for (drink& b : t.boccali)
            if (b.attivo == 1) b.tNascita += paused;
    }
}
