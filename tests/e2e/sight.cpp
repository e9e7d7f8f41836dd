#include "tests/e2e/sight.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sight {

namespace {

// Where the pictures stand: customers' and mugs' rows per counter, the life
// icons, the full-screen pictures.
constexpr int CUSTOMER_Y[COUNTERS] = {103, 214, 326, 436};
constexpr int MUG_Y[COUNTERS] = {120, 228, 340, 450};
constexpr int CUSTOMER_W = 43;
constexpr int MUG_W = 27;
constexpr int LIFE_X = 200, LIFE_STEP = 50, LIFE_Y = 10;
constexpr int SCREEN_X = 100, SCREEN_Y = 50;   // start, countdown, leaderboard
constexpr int PASSED_X = 150, PASSED_Y = 100;  // level passed
// The face drawn over the level-passed picture is left out of its pattern.
constexpr int FACE_X = 320, FACE_Y = 170, FACE_W = 150, FACE_H = 199;

const Bar BARS[6] = {
    {{{0, 560, 626, 100}, {0, 590, 660, 212}, {0, 620, 690, 322}, {0, 650, 720, 431}}},
    {{{1, 660, 70, 100}, {1, 690, 60, 212}, {0, 620, 690, 322}, {0, 650, 720, 431}}},
    {{{1, 660, 80, 100}, {0, 595, 660, 212}, {1, 660, 80, 322}, {0, 600, 670, 431}}},
    {{{1, 423, 330, 100}, {1, 520, 231, 212}, {1, 620, 135, 322}, {1, 700, 55, 430}}},
    {{{1, 607, 145, 100}, {0, 405, 468, 212}, {0, 405, 468, 322}, {0, 660, 720, 430}}},
    {{{1, 485, 265, 100}, {1, 512, 233, 212}, {1, 542, 200, 322}, {1, 572, 172, 431}}},
};

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;
};

bool load(const std::string& path, Picture& p) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    p.w = s->w, p.h = s->h;
    p.argb.resize(std::size_t(p.w) * p.h);
    for (int y = 0; y < p.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < p.w; ++x) p.argb[std::size_t(y) * p.w + x] = row[x];
    }
    SDL_FreeSurface(s);
    return true;
}

// The opaque pixels of a picture for which keep(x, y) holds.
template <class Keep>
Pattern patternOf(const Picture& p, Keep keep) {
    Pattern out;
    out.w = p.w, out.h = p.h;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const std::uint32_t c = p.argb[std::size_t(y) * p.w + x];
            if ((c >> 24) != 0xFF || !keep(x, y)) continue;
            out.dx.push_back(x), out.dy.push_back(y), out.rgb.push_back(c & 0xFFFFFF);
        }
    return out;
}

int channelDiff(std::uint32_t a, std::uint32_t b) {
    return std::abs(int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF)) + std::abs(int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF)) +
           std::abs(int(a & 0xFF) - int(b & 0xFF));
}

// Whether a pattern stands at (x, y): the mean difference of its pixels
// inside the frame stays under `tolerance` (summed over the three channels).
// Gives up as soon as the budget is spent, so a miss costs a few pixels.
bool matches(const Frame& f, const Pattern& p, int x, int y, int tolerance) {
    const std::size_t n = p.dx.size();
    if (n == 0) return false;
    long budget = long(tolerance) * long(n);
    std::size_t inside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int fx = x + p.dx[i], fy = y + p.dy[i];
        if (fx < 0 || fy < 0 || fx >= f.w || fy >= f.h) continue;
        ++inside;
        budget -= channelDiff(f.at(fx, fy), p.rgb[i]);
        if (budget < 0) return false;
    }
    return inside * 2 >= n;
}

// Share of a pattern's pixels found nearly unchanged at (x, y): for the
// full-screen pictures, which texts and sprites partly cover.
double share(const Frame& f, const Pattern& p, int x, int y) {
    if (p.dx.empty()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < p.dx.size(); ++i) {
        const int fx = x + p.dx[i], fy = y + p.dy[i];
        if (fx < f.w && fy < f.h && channelDiff(f.at(fx, fy), p.rgb[i]) < 40) ++same;
    }
    return double(same) / double(p.dx.size());
}

// Customers' badges: the disc on the back shoulder, without its rim, whose
// colour and digit tell the beers still wanted.
constexpr double BADGE_CX[2] = {7.8, CUSTOMER_W - 7.8};
constexpr double BADGE_CY = 7.8, BADGE_R = 5.6;

void findCustomers(const Frame& f, const Looks& k, int counter, const Counter& c, std::vector<Customer>& out) {
    const int y = CUSTOMER_Y[counter];
    for (int x = 0; x + CUSTOMER_W <= f.w; ++x) {
        for (int beers = 1; beers <= 4; ++beers) {
            if (!matches(f, k.badge[c.posizione][beers], x, y, 24)) continue;
            out.push_back({x, beers});
            x += 12;  // the next badge starts no nearer
            break;
        }
    }
}

void findMugs(const Frame& f, const Looks& k, int counter, std::vector<int>& out) {
    for (int x = -2; x + 4 < f.w; ++x) {
        if (!matches(f, k.mug, x, MUG_Y[counter], 30)) continue;
        out.push_back(x);
        x += MUG_W / 2;
    }
}

}  // namespace

const Bar& barOf(int level) { return BARS[std::clamp(level, 1, 6) - 1]; }

int distanceToBartender(const Counter& c, int x) { return c.posizione == 0 ? c.l - x : x - (800 - c.l); }

bool learn(const std::string& mediaDir, Looks& looks, std::string& why) {
    if (SDL_WasInit(0) == 0) SDL_SetMainReady();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    auto get = [&](const std::string& name, Picture& p) {
        if (load(mediaDir + "/" + name, p)) return true;
        why = mediaDir + "/" + name + ": " + IMG_GetError();
        return false;
    };
    Picture p;
    for (int beers = 1; beers <= 4; ++beers)
        for (int o = 0; o < 2; ++o) {
            if (!get((o == 0 ? "cliente" : "cliente0") + std::to_string(beers) + ".png", p)) return false;
            looks.badge[o][beers] = patternOf(p, [o](int x, int y) {
                return std::hypot(x + 0.5 - BADGE_CX[o], y + 0.5 - BADGE_CY) <= BADGE_R;
            });
        }
    if (!get("boccale.png", p)) return false;
    looks.mug = patternOf(p, [](int x, int y) { return (x + y) % 2 == 0; });
    const char* heroes[2] = {"mugsleyLeft.png", "mugsley.png"};
    for (int o = 0; o < 2; ++o) {
        if (!get(heroes[o], p)) return false;
        looks.hero[o] = patternOf(p, [](int x, int y) { return (x + y) % 3 == 0; });
    }
    auto grid = [](int step) { return [step](int x, int y) { return x % step == 7 && y % step == 7; }; };
    if (!get("levelPassed.jpg", p)) return false;
    looks.levelPassed = patternOf(p, [](int x, int y) {
        const int fx = PASSED_X + x, fy = PASSED_Y + y;
        const bool onFace = fx >= FACE_X && fx < FACE_X + FACE_W && fy >= FACE_Y && fy < FACE_Y + FACE_H;
        return !onFace && x % 10 == 7 && y % 10 == 7;
    });
    if (!get("startFrame.jpg", p)) return false;
    looks.start = patternOf(p, grid(10));
    const char* counts[3] = {"startFrame1.jpg", "startFrame2.jpg", "startFrame3.jpg"};
    for (int i = 0; i < 3; ++i) {
        if (!get(counts[i], p)) return false;
        looks.countdown[i] = patternOf(p, grid(10));
    }
    if (!get("classifica.jpg", p)) return false;
    looks.leaderboard = patternOf(p, grid(10));
    looks.loaded = true;
    return true;
}

std::uint32_t fingerprintOf(const Frame& f) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < f.px.size(); i += 97) h = (h ^ f.px[i]) * 16777619u;
    return h;
}

Seen look(const Frame& f, const Looks& k, int level) {
    Seen s;
    s.fingerprint = fingerprintOf(f);

    // The full-screen pictures cover the play: the best match above a share
    // that texts and sprites drawn over a picture cannot spoil.
    double best = 0.75;
    auto consider = [&](Overlay o, const Pattern& p, int x, int y) {
        const double v = share(f, p, x, y);
        if (v > best) best = v, s.overlay = o;
    };
    consider(Overlay::LevelPassed, k.levelPassed, PASSED_X, PASSED_Y);
    consider(Overlay::Start, k.start, SCREEN_X, SCREEN_Y);
    for (const Pattern& p : k.countdown) consider(Overlay::Countdown, p, SCREEN_X, SCREEN_Y);
    // The leaderboard's rows and messages cover much of its picture.
    const double board = share(f, k.leaderboard, SCREEN_X, SCREEN_Y);
    if (board > 0.5 && board > best - 0.25) s.overlay = Overlay::Leaderboard;

    for (int i = 0; i < 3; ++i) s.lives += matches(f, k.mug, LIFE_X + LIFE_STEP * i, LIFE_Y, 30);

    const Bar& bar = barOf(level);
    for (int c = 0; c < COUNTERS; ++c) {
        if (matches(f, k.hero[bar[c].posizione], bar[c].heroX, bar[c].heroY, 30)) s.hero = c;
        findCustomers(f, k, c, bar[c], s.customers[c]);
        findMugs(f, k, c, s.mugs[c]);
    }
    return s;
}

double fastestWalk(int level) { return 199.0 * (1.0 + 0.1 * std::max(level - 1, 0)); }

int beersOn(const Seen& s, int counter) {
    int beers = 0;
    for (const Customer& k : s.customers[counter]) beers += k.beers;
    return beers;
}

void follow(const Seen& before, Seen& now, const Bar& bar, double at, double maxSpeed) {
    for (int c = 0; c < COUNTERS; ++c) {
        const std::vector<Customer>& was = before.customers[c];
        std::vector<bool> taken(was.size(), false);
        const double dt = std::max(at - before.seenAt, 0.0);
        // A frame may come late: a few pixels more than the fastest walk.
        const double reach = maxSpeed * dt + 6;
        for (Customer& k : now.customers[c]) {
            int best = -1;
            double bestMiss = 1e9;
            for (std::size_t i = 0; i < was.size(); ++i) {
                if (taken[i]) continue;
                const int walked = bar[c].posizione == 0 ? k.x - was[i].x : was[i].x - k.x;
                if (walked < -2 || walked > reach) continue;
                const double miss = std::abs(walked - was[i].speed * dt);
                if (miss < bestMiss) best = int(i), bestMiss = miss;
            }
            if (best < 0) {
                k.firstX = k.x, k.firstSeen = at, k.speed = 0;
                continue;
            }
            taken[std::size_t(best)] = true;
            const Customer& p = was[std::size_t(best)];
            k.firstX = p.firstX, k.firstSeen = p.firstSeen;
            // Positions are whole pixels and frames jitter: a speed only
            // after a fifth of a second of walking.
            const double walkedFor = at - k.firstSeen;
            k.speed = walkedFor >= 0.2 ? std::abs(k.x - k.firstX) / walkedFor : 0;
        }
    }
    now.seenAt = at;
}

Serve nextServe(const Seen& s, const Bar& bar, int here, double maxSpeed) {
    Serve out;
    double soonest = 1e9;
    int bestBeers = 0;
    for (int c = 0; c < COUNTERS; ++c) {
        if (!s.mugs[c].empty() || s.customers[c].empty()) continue;
        double first = 1e9;
        for (const Customer& k : s.customers[c]) {
            // The slowest walk is a quarter of the fastest; a speed read
            // lower than that is a misreading.
            const double v = k.speed > 0 ? std::max(k.speed, maxSpeed / 4) : maxSpeed;
            first = std::min(first, distanceToBartender(bar[c], k.x) / v);
        }
        if (first < soonest) out.counter = c, soonest = first, bestBeers = beersOn(s, c);
    }
    if (out.counter < 0) return out;
    // The arrows wrap round: the shorter way.
    const int down = (out.counter - here + COUNTERS) % COUNTERS, up = (here - out.counter + COUNTERS) % COUNTERS;
    for (int i = 0; i < std::min(down, up); ++i) out.keys.push_back(down <= up ? "Down" : "Up");
    // Every mug of a burst meets a customer: never more than the beers
    // wanted on the counter, and at most the four mugs a counter has.
    for (int i = 0; i < std::min(bestBeers, 4); ++i) out.keys.push_back("space");
    return out;
}

}  // namespace sight
