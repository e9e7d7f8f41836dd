// What a player sees in one frame of the game: the customers and the number
// of beers on their badges, the mugs in flight, the counter the bartender
// stands at, the lives left and the full-screen pictures. The player knows
// the pictures (it has seen them: they are read from media/) and the bars'
// layouts, as someone who has played the six levels would.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sight {

constexpr int FRAME_W = 800;
constexpr int FRAME_H = 550;
constexpr int COUNTERS = 4;

// A frame as 0xRRGGBB pixels, row after row.
struct Frame {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// One counter of a bar: which way it runs, its length and where the
// bartender stands at it.
struct Counter {
    int posizione;  // 0: customers come from the left, 1: from the right
    int l;
    int heroX, heroY;
};
using Bar = std::array<Counter, COUNTERS>;

// The bar of a level; levels past the last one keep the last bar.
const Bar& barOf(int level);
// How far the customer at x still has to walk before he reaches the bartender.
int distanceToBartender(const Counter& c, int x);

// Opaque pixels of a picture, as offsets from its top-left corner.
struct Pattern {
    int w = 0, h = 0;
    std::vector<int> dx, dy;
    std::vector<std::uint32_t> rgb;
};

enum class Overlay { Play, Start, Countdown, LevelPassed, Leaderboard };

struct Looks {
    Pattern badge[2][5];  // [posizione][beers 1..4]
    Pattern mug;
    Pattern hero[2];      // [posizione]
    Pattern levelPassed, start, countdown[3], leaderboard;
    bool loaded = false;
};

// Reads the pictures a player learns to recognise from a media folder;
// false (and a reason) when one is missing.
bool learn(const std::string& mediaDir, Looks& looks, std::string& why);

struct Customer {
    int x;
    int beers;
    // Filled in by follow(): where and when he was first seen, and his
    // walking speed in pixels per second (0 until he has walked a while).
    int firstX = 0;
    double firstSeen = -1;
    double speed = 0;
};

struct Seen {
    Overlay overlay = Overlay::Play;
    std::array<std::vector<Customer>, COUNTERS> customers;
    std::array<std::vector<int>, COUNTERS> mugs;  // x of each mug seen in flight
    int hero = -1;  // counter the bartender is seen at, -1 when not seen
    int lives = 0;
    std::uint32_t fingerprint = 0;  // changes whenever the picture does
    double seenAt = 0;              // seconds, set by follow()
};

Seen look(const Frame& f, const Looks& looks, int level);
// A number that changes whenever the picture does, cheap beside look().
std::uint32_t fingerprintOf(const Frame& f);

// The fastest walk of a level, pixels per second: the top base speed times
// the level's difficulty.
double fastestWalk(int level);

// Follows the customers of `now` (seen at `at` seconds) from the frame before:
// each is the customer of `before` nearest behind him within a frame's walk,
// and his speed is the way walked since first seen over the time taken.
void follow(const Seen& before, Seen& now, const Bar& bar, double at, double maxSpeed);

// Beers still wanted on a counter, as its badges show.
int beersOn(const Seen& s, int counter);

// The next burst: the counter whose customer will reach the bartender first
// (at his speed when known, else at the level's fastest `maxSpeed`), among
// those with no mug in flight, and the keys that go there and serve it.
struct Serve {
    int counter = -1;
    std::vector<std::string> keys;
};
Serve nextServe(const Seen& s, const Bar& bar, int here, double maxSpeed);

}  // namespace sight
