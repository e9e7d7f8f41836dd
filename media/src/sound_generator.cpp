// Makes every sound of media/sounds from the recipes below, in one style: a
// lively bar, with wood, glass, a bell and a small brass band.
//   sound_generator <sounds folder>
// Fixed seeds and the same arithmetic on every run: the same bytes each time.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "media/src/wav.h"
#include "sound/sound.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = SOUND_RATE;
// Every sound peaks here: two together still pass the mixer's limiter untouched.
constexpr double PEAK = 0.4 * 32767.0;

using Wave = std::vector<double>;

// A fixed-seed generator of our own, so the noise is the same everywhere.
struct Noise {
    std::uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

std::size_t at(double seconds) { return static_cast<std::size_t>(seconds * RATE); }

// A decaying sine, with a short attack so it starts without a click.
void tone(Wave& w, double start, double freq, double amp, double tau, double attack = 0.002) {
    for (std::size_t i = at(start); i < w.size(); ++i) {
        const double t = static_cast<double>(i - at(start)) / RATE;
        const double env = std::min(1.0, t / attack) * std::exp(-t / tau);
        if (env < 1e-5 && t > attack) break;
        w[i] += amp * env * std::sin(2.0 * PI * freq * t);
    }
}

// A bar bell: a few inharmonic partials, the high ones dying first.
void bell(Wave& w, double start, double freq, double amp) {
    const double ratio[] = {1.0, 2.0, 2.76, 4.2, 5.4};
    const double gain[] = {1.0, 0.5, 0.35, 0.2, 0.1};
    const double tau[] = {0.35, 0.22, 0.15, 0.09, 0.06};
    for (int k = 0; k < 5; ++k) tone(w, start, freq * ratio[k], amp * gain[k], tau[k]);
}

// A glass meeting glass: bright partials, gone in a tenth of a second.
void clink(Wave& w, double start, double freq, double amp) {
    tone(w, start, freq, amp, 0.06, 0.0005);
    tone(w, start, freq * 1.58, amp * 0.6, 0.04, 0.0005);
    tone(w, start, freq * 2.17, amp * 0.35, 0.03, 0.0005);
}

// Wood: a low hollow knock with a short click on top.
void knock(Wave& w, double start, double freq, double amp) {
    tone(w, start, freq, amp, 0.025, 0.0008);
    tone(w, start, freq * 2.9, amp * 0.4, 0.01, 0.0008);
}

// Noise through a one-pole filter: `smooth` near 1 is dull, near 0 bright.
// A bright hiss is the noise minus its dull part.
void hiss(Wave& w, double start, double len, double amp, double tau, double smooth, bool bright,
          std::uint32_t seed, double rise = 0.002) {
    Noise n{seed};
    double low = 0.0;
    for (std::size_t i = at(start); i < at(start + len) && i < w.size(); ++i) {
        const double t = static_cast<double>(i - at(start)) / RATE;
        const double x = n.next();
        low = smooth * low + (1.0 - smooth) * x;
        const double env = std::min(1.0, t / rise) * std::exp(-t / tau);
        w[i] += amp * env * (bright ? x - low : low);
    }
}

// A brass note: harmonics falling off as 1/k, a soft attack, a little
// vibrato, and a release at the end of `len`.
void brass(Wave& w, double start, double len, double freq, double amp, double droop = 0.0) {
    double phase = 0.0;
    const std::size_t end = std::min(w.size(), at(start + len + 0.08));
    for (std::size_t i = at(start); i < end; ++i) {
        const double t = static_cast<double>(i - at(start)) / RATE;
        const double f = freq * (1.0 - droop * t / len) * (1.0 + 0.006 * std::sin(2.0 * PI * 5.5 * t));
        phase += 2.0 * PI * f / RATE;
        double env = std::min(1.0, t / 0.02);
        if (t > len) env *= std::max(0.0, 1.0 - (t - len) / 0.08);
        double s = 0.0;
        for (int k = 1; k <= 8; ++k) s += std::sin(phase * k) / k;
        w[i] += amp * env * s;
    }
}

Wave served() {  // a mug knocked off and sliding along the wood
    Wave w(at(0.30));
    knock(w, 0.0, 210.0, 0.8);
    hiss(w, 0.01, 0.29, 0.9, 0.09, 0.92, false, 11, 0.04);
    return w;
}

Wave caught() {  // a customer's hand stops the mug: glass on a ring
    Wave w(at(0.22));
    clink(w, 0.0, 2350.0, 0.8);
    knock(w, 0.0, 320.0, 0.3);
    clink(w, 0.045, 3100.0, 0.35);
    return w;
}

Wave left() {  // satisfied: two rising dings of the bar bell
    Wave w(at(0.60));
    bell(w, 0.0, 1046.5, 0.6);
    bell(w, 0.11, 1318.5, 0.7);
    return w;
}

Wave smashed() {  // glass breaking on the floor past the counter
    Wave w(at(0.70));
    tone(w, 0.0, 90.0, 0.5, 0.05);
    hiss(w, 0.0, 0.7, 0.9, 0.12, 0.5, true, 23);
    Noise n{37};
    for (int k = 0; k < 14; ++k) {
        const double when = 0.01 + 0.35 * (n.next() + 1.0) / 2.0 * (n.next() + 1.0) / 2.0;
        const double freq = 2500.0 + 4500.0 * (n.next() + 1.0) / 2.0;
        clink(w, when, freq, 0.25 + 0.2 * (n.next() + 1.0) / 2.0);
    }
    return w;
}

Wave reachedTap() {  // a fist on the counter and the band's sour "wah-wah"
    Wave w(at(0.80));
    knock(w, 0.0, 150.0, 0.9);
    brass(w, 0.05, 0.2, 233.1, 0.35);
    brass(w, 0.30, 0.40, 220.0, 0.35, 0.06);
    return w;
}

Wave tick() {  // a wood block
    Wave w(at(0.09));
    knock(w, 0.0, 900.0, 0.9);
    hiss(w, 0.0, 0.004, 0.3, 0.002, 0.2, true, 5, 0.0005);
    return w;
}

Wave go() {  // wood block, bell and a brass stab together
    Wave w(at(0.50));
    knock(w, 0.0, 900.0, 0.6);
    bell(w, 0.0, 1568.0, 0.5);
    brass(w, 0.0, 0.28, 523.25, 0.3);
    return w;
}

Wave levelComplete() {  // the band runs up to the octave, the bell rings it in
    Wave w(at(1.05));
    const double notes[] = {523.25, 659.25, 783.99};
    for (int k = 0; k < 3; ++k) brass(w, 0.12 * k, 0.11, notes[k], 0.3);
    brass(w, 0.36, 0.5, 1046.5, 0.3);
    brass(w, 0.36, 0.5, 659.25, 0.18);
    bell(w, 0.36, 2093.0, 0.3);
    return w;
}

Wave gameOver() {  // three falling notes and a low held one
    Wave w(at(1.50));
    brass(w, 0.0, 0.26, 392.0, 0.3);
    brass(w, 0.30, 0.26, 311.13, 0.3);
    brass(w, 0.60, 0.70, 261.63, 0.3, 0.03);
    brass(w, 0.60, 0.70, 130.81, 0.25, 0.03);
    return w;
}

Wave newRecord() {  // a fanfare: three quick calls, then the chord with bells
    Wave w(at(1.40));
    for (int k = 0; k < 3; ++k) brass(w, 0.1 * k, 0.07, 392.0, 0.3);
    brass(w, 0.3, 0.75, 523.25, 0.25);
    brass(w, 0.3, 0.75, 659.25, 0.18);
    brass(w, 0.3, 0.75, 783.99, 0.15);
    bell(w, 0.3, 2093.0, 0.25);
    bell(w, 0.5, 2637.0, 0.2);
    return w;
}

Wave key() {  // a light tap, like a pencil on the menu board
    Wave w(at(0.05));
    hiss(w, 0.0, 0.005, 0.4, 0.0015, 0.3, true, 3, 0.0003);
    tone(w, 0.0, 2800.0, 0.5, 0.008, 0.0005);
    return w;
}

// To 16 bits at PEAK, with a few milliseconds' fade so no sound ends in a click.
std::vector<std::int16_t> finish(Wave w) {
    double top = 0.0;
    for (double s : w) top = std::max(top, std::fabs(s));
    const std::size_t fade = std::min(w.size(), at(0.005));
    for (std::size_t i = 0; i < fade; ++i) w[w.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    std::vector<std::int16_t> out(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(top > 0.0 ? w[i] / top * PEAK : 0.0));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <sounds folder>\n", argv[0]);
        return 2;
    }
    Wave (*const recipe[SOUND_COUNT])() = {served, caught, left, smashed, reachedTap, tick,
                                           go,     levelComplete, gameOver, newRecord, key};
    for (int i = 0; i < SOUND_COUNT; ++i) {
        const std::string path = std::string(argv[1]) + "/" + soundName(static_cast<Sound>(i)) + ".wav";
        std::ofstream f(path, std::ios::binary);
        f << wavBytes(finish(recipe[i]()));
        if (!f.flush()) {
            std::fprintf(stderr, "sound_generator: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
