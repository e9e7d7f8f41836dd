// A scripted player for the real game in an X server: it reads each frame of
// the game's window (customers and their badges, mugs, the bartender, the
// full-screen pictures) and the game's log, and answers with key presses
// through XTest, as a player at the keyboard would.
//   player --window WID --pid PID --dir FOLDER --media DIR [options]
//     --mode win          serve to win, game after game (default)
//     --mode playthrough  one game from the start screen to level 7, a while
//                         there, then let the customers through, type a name
//                         on the leaderboard and check the saved file
//     --endgame L         playthrough: the level played a while and then lost
//                         (7, the first past the last bar; lower for a short try)
//     --minutes N         stop after N minutes (0: no limit)
//     --random P          P per cent of the keys are random presses
//     --seed S            for the random presses
// It prints the levels reached and the time spent in each, and exits 0 when
// its game went as expected, 1 when the game stalled, looped or died.
#include "tests/e2e/sight.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using sight::Overlay;

bool windowGone = false;
int onXError(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) windowGone = true;
    return 0;
}

// Frames through shared memory: a grab costs about a millisecond.
struct GameWindow {
    Display* d = nullptr;
    Window w = 0;
    XImage* img = nullptr;
    XShmSegmentInfo shm{};

    bool open(Window id) {
        d = XOpenDisplay(nullptr);
        if (!d) return false;
        XSetErrorHandler(onXError);
        w = id;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a) || !XShmQueryExtension(d)) return false;
        img = XShmCreateImage(d, a.visual, a.depth, ZPixmap, nullptr, &shm, sight::FRAME_W, sight::FRAME_H);
        if (!img) return false;
        shm.shmid = shmget(IPC_PRIVATE, std::size_t(img->bytes_per_line) * img->height, IPC_CREAT | 0600);
        if (shm.shmid < 0) return false;
        shm.shmaddr = img->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        const bool ok = XShmAttach(d, &shm);
        XSync(d, False);
        shmctl(shm.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        return ok && !windowGone;
    }
    bool grab(sight::Frame& f) {
        if (!XShmGetImage(d, w, img, 0, 0, AllPlanes)) return false;
        XSync(d, False);
        if (windowGone) return false;
        f.w = sight::FRAME_W, f.h = sight::FRAME_H;
        f.px.resize(std::size_t(f.w) * f.h);
        for (int y = 0; y < f.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(img->data + std::size_t(y) * img->bytes_per_line);
            for (int x = 0; x < f.w; ++x) f.px[std::size_t(y) * f.w + x] = row[x] & 0xFFFFFF;
        }
        return true;
    }
    void keys(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            const KeyCode k = XKeysymToKeycode(d, XStringToKeysym(n.c_str()));
            if (k == 0) continue;
            XTestFakeKeyEvent(d, k, True, 0);
            XTestFakeKeyEvent(d, k, False, 0);
        }
        XFlush(d);
    }
};

// The game's log, read as it grows: the advances name the difficulty of the
// level reached, and every game over reads the top scores.
struct Log {
    std::string path;
    std::size_t read = 0;
    int level = 1;
    int gamesOver = 0;
    int advances = 0;
    void poll() {
        std::ifstream in(path);
        if (!in) return;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() < read) read = 0;
        std::size_t at = read;
        while (true) {
            const std::size_t end = text.find('\n', at);
            if (end == std::string::npos) break;
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.rfind("difficolta: ", 0) == 0) {
                const double d = std::atof(line.c_str() + 12);
                level = int(std::lround((d - 1.0) * 10.0)) + 1;
                ++advances;
            } else if (line == "reading topscores") {
                ++gamesOver;
            }
        }
        read = at;
    }
};

struct Options {
    Window window = 0;
    pid_t pid = 0;
    std::string dir, media, mode = "win", name = "robo";
    double minutes = 0;
    int randomShare = 0;
    unsigned seed = 1;
    bool verbose = false;
    int endgame = 7;
};

// The score a game has reached once it has passed a level.
int targetOf(int level) {
    const int targets[6] = {200, 500, 900, 1300, 1800, 10000};
    return targets[std::clamp(level, 1, 6) - 1];
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Time spent in each level, over all games.
struct Levels {
    std::map<int, double> time;
    std::map<int, int> visits;
    std::map<int, int> livesLost;
    int current = 0;
    Clock::time_point since;
    int highest = 0;
    void enter(int level, Clock::time_point now) {
        leave(now);
        current = level, since = now;
        ++visits[level];
        highest = std::max(highest, level);
        std::printf("player: %.0f s: level %d\n", seconds(started, now), level);
        std::fflush(stdout);
    }
    void leave(Clock::time_point now) {
        if (current) time[current] += seconds(since, now);
        current = 0;
    }
    void report() const {
        std::printf("player: highest level reached: %d\n", highest);
        for (const auto& [level, t] : time)
            std::printf("player: level %d: %.0f s in %d visit(s), %d life(s) lost\n", level, t, visits.at(level),
                        livesLost.count(level) ? livesLost.at(level) : 0);
    }
    Clock::time_point started = Clock::now();
};

int usage() {
    std::fprintf(stderr,
                 "usage: player --window WID --pid PID --dir FOLDER --media DIR [--mode win|playthrough]"
                 " [--minutes N] [--random PERCENT] [--seed S] [--name LETTERS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--window") o.window = Window(std::strtoul(v.c_str(), nullptr, 0));
        else if (k == "--pid") o.pid = pid_t(std::atoi(v.c_str()));
        else if (k == "--dir") o.dir = v;
        else if (k == "--media") o.media = v;
        else if (k == "--mode") o.mode = v;
        else if (k == "--minutes") o.minutes = std::atof(v.c_str());
        else if (k == "--random") o.randomShare = std::clamp(std::atoi(v.c_str()), 0, 90);
        else if (k == "--seed") o.seed = unsigned(std::strtoul(v.c_str(), nullptr, 0));
        else if (k == "--name") o.name = v;
        else if (k == "--verbose") o.verbose = v == "1";
        else if (k == "--endgame") o.endgame = std::max(2, std::atoi(v.c_str()));
        else return usage();
    }
    if (!o.window || !o.pid || o.dir.empty() || o.media.empty()) return usage();
    const bool playthrough = o.mode == "playthrough";

    sight::Looks looks;
    std::string why;
    if (!sight::learn(o.media, looks, why)) {
        std::fprintf(stderr, "player: %s\n", why.c_str());
        return 2;
    }
    GameWindow screen;
    if (!screen.open(o.window)) {
        std::fprintf(stderr, "player: cannot read the window 0x%lx\n", o.window);
        return 2;
    }
    Log log{o.dir + "/cout.txt"};
    Levels levels;
    std::mt19937 rng(o.seed);
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };

    int result = 0;
    auto fail = [&](const std::string& what) {
        std::printf("player: FAILED: %s\n", what.c_str());
        result = 1;
    };

    const Clock::time_point begin = Clock::now();
    Clock::time_point lastChange = begin, lastSpace = begin, levelSince = begin;
    std::uint32_t lastPrint = 0;
    // The last burst until the screen shows it served: the bartender at its
    // counter with a mug there. Keys sent meanwhile would start from where
    // he stood before it, and a late frame would have the burst sent twice.
    int pending = -1;
    Clock::time_point pendingSince = begin;
    int pendingBeers = 0;
    long pendingFrames = 0;
    long framesSeen = 0;
    sight::Seen before;
    int lastLives = -1;
    long ownKeys = 0, randomKeys = 0;
    int gamesSeen = 0;
    bool playing = false;      // between the start screen and the game over
    bool named = false;        // the name has been typed on this leaderboard
    Clock::time_point namedAt = begin;
    bool letThrough = false;   // playthrough: past level 6, the lives go
    Clock::time_point level7At{};
    bool customersAt7 = false;
    int passedPresses = 0;
    // What led to a lost life: the last frames read and the last keys sent.
    std::vector<std::string> recent;
    auto remember = [&](const std::string& line) {
        recent.push_back(line);
        if (recent.size() > 40) recent.erase(recent.begin());
    };
    Clock::time_point lastFrameChange = begin;
    double slowestFrame = 0;
    // Frames that came 60 ms or more after the one before: a mug and a
    // customer meeting meanwhile may pass through each other.
    long lateFrames = 0;

    auto send = [&](const std::vector<std::string>& keys) {
        screen.keys(keys);
        ownKeys += long(keys.size());
    };
    const char* randomPool[] = {"space", "Up", "Down", "a", "e", "m", "q", "z", "BackSpace", "Return"};
    auto randomKey = [&]() -> std::string {
        const int r = int(rng() % 100);
        if (r < 8) return "space";  // most random spaces cost a life: few of them
        return randomPool[1 + rng() % 9];
    };

    sight::Frame frame;
    while (result == 0) {
        const Clock::time_point now = Clock::now();
        if (o.minutes > 0 && seconds(begin, now) > o.minutes * 60) break;
        if (kill(o.pid, 0) != 0) {
            fail("the game died");
            break;
        }
        log.poll();
        if (!screen.grab(frame)) {
            if (kill(o.pid, 0) != 0 || windowGone) fail("the game's window went away");
            else fail("cannot grab the game's window");
            break;
        }
        // The same picture again tells nothing new (and reading it costs).
        sight::Seen s;
        if (sight::fingerprintOf(frame) == lastPrint && framesSeen > 0) {
            s = before;
        } else {
            s = sight::look(frame, looks, log.level);
            sight::follow(before, s, sight::barOf(log.level), seconds(begin, now), sight::fastestWalk(log.level));
        }
        before = s;
        if (s.fingerprint != lastPrint) {
            ++framesSeen;
            if (playing && s.overlay == Overlay::Play && seconds(lastFrameChange, now) < 1.5) {
                slowestFrame = std::max(slowestFrame, seconds(lastFrameChange, now));
                lateFrames += seconds(lastFrameChange, now) >= 0.06;
            }
            lastFrameChange = now;
            lastPrint = s.fingerprint, lastChange = now;
            if (o.verbose && s.overlay == Overlay::Play) {
                std::ostringstream line;
                line << std::fixed;
                line.precision(2);
                line << seconds(begin, now) << " s: hero " << s.hero << " lives " << s.lives;
                for (int c = 0; c < sight::COUNTERS; ++c) {
                    line << " | " << c << ":";
                    for (const auto& k : s.customers[c]) line << " " << k.x << "x" << k.beers << "@" << int(k.speed);
                    for (int x : s.mugs[c]) line << " m" << x;
                }
                remember(line.str());
            }
        }

        // A new game starts on the start screen; a level begins with its log line.
        if (log.gamesOver > gamesSeen) {
            gamesSeen = log.gamesOver;
            playing = false;
            levels.leave(now);
            std::printf("player: %.0f s: game over at level %d\n", seconds(begin, now), log.level);
            // The last life is never seen lost on the playfield: what led to it.
            for (const std::string& l : recent) std::printf("player:   %s\n", l.c_str());
            recent.clear();
            std::fflush(stdout);
        }
        if (playing && levels.current != log.level) {
            if (playthrough && levels.current && log.level != levels.current + 1) {
                fail("level " + std::to_string(levels.current) + " was followed by level " + std::to_string(log.level));
                break;
            }
            levels.enter(log.level, now);
            levelSince = now;
            passedPresses = 0;
        }

        // Stalls: play that shows the same picture for long, or a level that
        // never ends while it is played well.
        if (playing && s.overlay == Overlay::Play && seconds(lastChange, now) > 30) {
            fail("the picture stood still for 30 s at level " + std::to_string(log.level));
            break;
        }
        if (playthrough && playing && !letThrough && seconds(levelSince, now) > (log.level < 6 ? 600 : 3600)) {
            fail("level " + std::to_string(log.level) + " did not end in " +
                 std::to_string(int(seconds(levelSince, now))) + " s");
            break;
        }

        // Random presses as a share of all keys, one at a human pace or a
        // fast burst, whatever the screen shows.
        if (o.randomShare > 0 && randomKeys * (100 - o.randomShare) < ownKeys * o.randomShare && chance(3)) {
            std::vector<std::string> burst;
            const int n = chance(25) ? 3 + int(rng() % 8) : 1;
            for (int i = 0; i < n; ++i) burst.push_back(randomKey());
            screen.keys(burst);
            randomKeys += n;
        }

        switch (s.overlay) {
        case Overlay::Start:
            if (!playing && log.gamesOver > 0 && playthrough) break;
            if (seconds(lastSpace, now) > 1.0) {
                if (!playing) {
                    // A new game: the level count starts again.
                    playing = true;
                    named = false;
                    levels.enter(1, now);
                    levelSince = now;
                    log.level = 1;
                }
                send({"space"});
                lastSpace = now;
            }
            break;
        case Overlay::Countdown:
            break;
        case Overlay::LevelPassed:
            if (!playing) break;
            // The log names the new level a little before the window shows it:
            // the last bar's level-passed picture may still be up a moment.
            if (log.level > 6 && seconds(levelSince, now) > 2) {
                fail("level " + std::to_string(log.level) +
                     " shows the level-passed picture: past the last bar a level must never close");
                break;
            }
            if (log.level > 6) break;
            if (seconds(lastSpace, now) > 0.5) {
                if (++passedPresses > 20) {
                    fail("the level-passed picture stays at level " + std::to_string(log.level) + " after 20 spaces");
                    break;
                }
                send({"space"});
                lastSpace = now;
            }
            break;
        case Overlay::Leaderboard:
            if (log.gamesOver == 0) break;
            if (!named) {
                std::vector<std::string> keys;
                for (char c : o.name) keys.push_back(std::string(1, c));
                keys.push_back("Return");
                send(keys);
                named = true;
                namedAt = now;
            } else if (playthrough) {
                std::ifstream table(o.dir + "/classifica.txt");
                int score = 0;
                std::string first;
                if (table >> score >> first) {
                    std::string expected = o.name;
                    expected[0] = char(std::toupper(expected[0]));
                    if (first != expected) {
                        if (seconds(namedAt, now) > 10) {
                            fail("classifica.txt starts with '" + first + "', not the name typed");
                            break;
                        }
                    } else {
                        std::printf("player: classifica.txt: %d %s\n", score, first.c_str());
                        if (score < targetOf(o.endgame - 1))
                            fail("the saved score " + std::to_string(score) + " is below the target of level " +
                                 std::to_string(o.endgame - 1));
                        levels.report();
                        return result;
                    }
                } else if (seconds(namedAt, now) > 10) {
                    fail("classifica.txt was not saved within 10 s of Enter");
                    break;
                }
            } else if (seconds(namedAt, now) > 0.5 && seconds(lastSpace, now) > 1.0) {
                send({"space"});
                lastSpace = now;
            }
            break;
        case Overlay::Play: {
            if (!playing || log.gamesOver > gamesSeen) break;
            if (lastLives >= 0 && s.lives < lastLives && s.lives >= 0) {
                levels.livesLost[log.level] += lastLives - s.lives;
                std::printf("player: %.0f s: a life lost at level %d\n", seconds(begin, now), log.level);
                for (const std::string& l : recent) std::printf("player:   %s\n", l.c_str());
                std::fflush(stdout);
            }
            lastLives = s.lives;
            if (playthrough && log.level >= o.endgame) {
                if (level7At == Clock::time_point{}) level7At = now;
                bool any = false;
                for (const auto& c : s.customers) any = any || !c.empty();
                customersAt7 = customersAt7 || any;
                if (!letThrough && seconds(level7At, now) > 30) {
                    if (!customersAt7) {
                        fail("no customer came in 30 s of level " + std::to_string(log.level));
                        break;
                    }
                    letThrough = true;
                    std::printf("player: %.0f s: letting the customers through\n", seconds(begin, now));
                    std::fflush(stdout);
                }
            }
            if (letThrough) break;
            // A picture that has not changed for a while is a paused game
            // (a life just lost): keys now would act on the emptied counters.
            if (seconds(lastChange, now) > 0.1) break;

            if (pending >= 0) {
                // Served: a mug in flight there, or fewer beers wanted there
                // (a mug met a customer at once, before a frame showed it),
                // read on a frame drawn after the keys reached the game.
                const bool drawnSince = framesSeen - pendingFrames >= 2 && seconds(pendingSince, now) > 0.035;
                const bool served = s.hero == pending && drawnSince &&
                                    (!s.mugs[pending].empty() || sight::beersOn(s, pending) < pendingBeers);
                if (!served && seconds(pendingSince, now) < 0.6) break;
                pending = -1;
            }
            if (s.hero < 0) break;
            const int here = s.hero;
            const sight::Bar& bar = sight::barOf(log.level);
            const sight::Serve serve = sight::nextServe(s, bar, here, sight::fastestWalk(log.level));
            if (serve.counter < 0) break;
            const int best = serve.counter;
            const std::vector<std::string>& keys = serve.keys;
            send(keys);
            if (o.verbose) {
                std::string k;
                for (const auto& key : keys) k += " " + key;
                remember(std::to_string(seconds(begin, now)) + " s: from " + std::to_string(here) + ":" + k);
            }
            pending = best;
            pendingSince = now;
            pendingBeers = sight::beersOn(s, best);
            pendingFrames = framesSeen;
            break;
        }
        }
        if (result) break;
        std::this_thread::sleep_until(now + std::chrono::milliseconds(6));
    }

    levels.leave(Clock::now());
    std::printf("player: %ld keys of its own, %ld random; %d game(s) over; longest frame in play %.0f ms, %ld frames"
                " 60 ms or more late\n",
                ownKeys, randomKeys, log.gamesOver, slowestFrame * 1000, lateFrames);
    levels.report();
    if (playthrough && result == 0) fail("the playthrough did not reach the leaderboard in time");
    return result;
}
