#include "replay/scripted.h"

#include <chrono>
#include <cstdlib>

#include "game/game.h"
#include "replay/recorder.h"

namespace replay {

namespace {

std::int64_t fakeNs = 0;
TimePoint fakeNow() {
    fakeNs += 23'000;  // every look at the clock finds it a little later
    return TimePoint(std::chrono::nanoseconds(fakeNs));
}
void fakePause(int ms) { fakeNs += std::int64_t{ms} * 1'000'000; }

// The counter the bartender should serve next: one with a customer and no
// mug on its way; -1 when none.
int counterToServe() {
    for (int d = 0; d < NUM_TABLES; ++d) {
        const int i = (hero.pos + d) % NUM_TABLES;
        bool customer = false, mug = false;
        for (const clients& c : tavoli[i].clienti) customer = customer || c.attivo == 1;
        for (int j = 0; j < nBoccali; ++j) mug = mug || tavoli[i].boccali[j].attivo == 1;
        if (customer && !mug) return i;
    }
    return -1;
}

}  // namespace

Played playScript(const Script& s, const std::string& gameVersion) {
    resetAll();
    fakeNs = std::int64_t{3600} * 1'000'000'000;
    adesso = fakeNow;
    pausa = fakePause;
    std::srand(s.seed);
    RicominciaGioco();
    while (level < s.startLevel) AvanzaLivello();
    hero.points = s.startPoints;
    serve();  // the countdown begins: the recording with it

    Recorder rec;
    recordRules(&rec);
    std::int64_t previous = fakeNs;
    rec.begin(currentStartState(previous));
    std::uint32_t jitter = s.seed * 2654435761u + 1;
    bool paused = false, resumed = false;
    std::int64_t pausedAt = 0;
    Played out;
    for (std::uint32_t f = 1; f <= s.mostFrames; ++f) {
        jitter = jitter * 1664525u + 1013904223u;
        fakeNs += FRAME_NS + static_cast<std::int64_t>(jitter >> 8) % (s.jitterNs + 1) - s.jitterNs / 2;
        ++cont;
        const std::int64_t now = fakeNs;
        if (resumed) previous = now - FRAME_NS;
        resumed = false;
        milliseconds = static_cast<int>((now - previous) / 1'000'000);
        previous = now;
        rec.frame(now, cont, milliseconds);
        if (paused) {
        } else if (start == 0) {
            aggiorna(TimePoint(std::chrono::nanoseconds(now)));
        } else if (start != 4) {
            fakeNs += 1'000'000'000;  // the countdown's second
            --start;
        }
        // The player's move: at most one a frame.
        const bool inPlay = start == 0 && !nuovoLivello && hero.lives > 0;
        if (s.pauseAt != 0 && f == s.pauseAt && inPlay) {
            paused = true;
            pausedAt = fakeNow().time_since_epoch().count();
            rec.pause(true);
        } else if (paused && f == s.pauseAt + s.pauseFrames) {
            // The loop waited for input meanwhile: frames counted on, a 60 Hz frame's time.
            const std::int64_t shift = fakeNow().time_since_epoch().count() - pausedAt;
            paused = false;
            shiftTimes(std::chrono::nanoseconds(shift));
            rec.pause(false, shift);
        } else if (!paused && hero.lives > 0) {
            const int c = counterToServe();
            if (nuovoLivello) {
                rec.move(Move::serve, 0);
                serve();
            } else if (inPlay && hero.points < s.serveUntil && c >= 0) {
                if (c != hero.pos) {
                    rec.move(Move::toCounter, 2, c);
                    VaiAlBancone(c);
                } else {
                    rec.move(Move::serve, 1);
                    serve();
                }
            }
        }
        if (cont % 50 == 0) milliseconds2 = milliseconds;
        const FrameValues v = frameValues(paused);
        rec.frameDone(v);
        out.frames.push_back(v);
        if (paused && f == s.pauseAt + s.pauseFrames / 2) {
            // Idle: the next frame comes after a wait, a 60 Hz frame's time measured.
            fakeNs += 2'000'000'000;
            cont += 120;
            resumed = true;
        }
        if (hero.lives == 0) break;
    }
    rec.finish();
    recordRules(nullptr);
    out.file = rec.bytes(gameVersion, rulesDigest(), "Tester");
    out.digest = rec.digest();
    out.points = rec.finalPoints();
    out.level = rec.finalLevel();
    return out;
}

}  // namespace replay
