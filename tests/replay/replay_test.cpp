// A scripted game recorded and played back frame for frame; the file's
// damage (cut short, bits flipped, counts too large) and another program's
// replay refused with a clear reason; a game that goes another way on
// playback named by its frames.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game.h"
#include "replay/format.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "replay/scripted.h"

namespace {

using namespace replay;

const std::string VERSION = "1.0.0";

// A short game: a level passed from 190 points, a pause with an idle wait
// in it, then the bartender stops serving and the three lives go.
Script shortGame() {
    Script s;
    s.seed = 7;
    s.startPoints = 190;
    s.serveUntil = 260;
    s.pauseAt = 400;
    s.pauseFrames = 90;
    return s;
}

struct Outcome {
    Player::Result result;
    std::string error;
    std::vector<FrameValues> frames;
};

Outcome play(const std::vector<std::uint8_t>& file, const std::string& version = VERSION) {
    Outcome o;
    Player p;
    if (!p.open(file, version, rulesDigest(), &o.error)) return {Player::Result::failed, o.error, {}};
    p.start();
    for (;;) {
        o.result = p.playFrame();
        if (o.result != Player::Result::frame) break;
        o.frames.push_back(p.values());
    }
    o.error = p.error();
    p.stop();
    return o;
}

const Played& recorded() {
    static const Played game = playScript(shortGame(), VERSION);
    return game;
}

TEST(Replay, PlaysBackFrameForFrame) {
    const Played& g = recorded();
    RecordProperty("bytes", static_cast<int>(g.file.size()));
    // The game did what the script is for: a level passed, every life lost.
    ASSERT_FALSE(g.frames.empty());
    EXPECT_EQ(g.frames.back().v[2], 0);
    EXPECT_GE(g.level, 2);
    EXPECT_GE(g.points, 200);
    bool sawPause = false;
    for (const FrameValues& f : g.frames) sawPause = sawPause || f.v[7] == 1;
    EXPECT_TRUE(sawPause);

    const Outcome o = play(g.file);
    ASSERT_EQ(o.result, Player::Result::end) << o.error;
    ASSERT_EQ(o.frames.size(), g.frames.size());
    for (std::size_t i = 0; i < g.frames.size(); ++i)
        ASSERT_EQ(std::memcmp(o.frames[i].v, g.frames[i].v, sizeof g.frames[i].v), 0)
            << "frame " << i + 1 << ": " << describe(o.frames[i]) << "\nrecorded: " << describe(g.frames[i]);
}

TEST(Replay, HeaderKeepsTheGame) {
    const Played& g = recorded();
    Header h;
    std::size_t at = 0;
    std::string error;
    ASSERT_TRUE(readHeader(g.file.data(), g.file.size(), &h, &at, &error)) << error;
    EXPECT_EQ(h.gameVersion, VERSION);
    EXPECT_EQ(h.name, "Tester");
    EXPECT_EQ(h.finalPoints, g.points);
    EXPECT_EQ(h.frames, g.frames.size());
    EXPECT_EQ(h.finalDigest, g.digest);
    EXPECT_EQ(h.state.points, 190);
    EXPECT_EQ(h.state.start, 3);
    EXPECT_EQ(headerBytes(h).size(), at);
}

TEST(Replay, AnotherProgramsReplayIsRefusedNamingBoth) {
    const Outcome o = play(recorded().file, "1.1.0");
    EXPECT_EQ(o.result, Player::Result::failed);
    EXPECT_NE(o.error.find("recorded by Mugsley 1.0.0"), std::string::npos) << o.error;
    EXPECT_NE(o.error.find("this is Mugsley 1.1.0"), std::string::npos) << o.error;

    Player p;
    std::string error;
    EXPECT_FALSE(p.open(recorded().file, VERSION, rulesDigest() + 1, &error));
    EXPECT_NE(error.find("other rules"), std::string::npos) << error;
}

// Every cut of the file fails with a reason, none plays to the end.
TEST(Replay, CutShortAnywhereSaysSo) {
    const std::vector<std::uint8_t>& file = recorded().file;
    for (std::size_t n = 0; n < file.size(); n += (n < 200 ? 1 : 97)) {
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        const Outcome o = play(cut);
        ASSERT_EQ(o.result, Player::Result::failed) << n;
        ASSERT_TRUE(o.error.find("damaged") != std::string::npos || (n >= sizeof MAGIC && o.error.find("not a") == 0))
            << n << ": " << o.error;
    }
}

// A flipped bit anywhere is refused by the checksum. With the checksum made
// right again (as the fuzz target does), a flipped bit still never crashes
// nor runs away: it plays to the end or stops with a reason.
TEST(Replay, FlippedBitIsFound) {
    const std::vector<std::uint8_t>& file = recorded().file;
    int ended = 0, failed = 0;
    for (std::size_t byte = 0; byte < file.size(); byte += (byte < 160 ? 1 : 31)) {
        for (int bit = 0; bit < 8; bit += 3) {
            std::vector<std::uint8_t> bad = file;
            bad[byte] = static_cast<std::uint8_t>(bad[byte] ^ (1u << bit));
            const Outcome o = play(bad);
            ASSERT_EQ(o.result, Player::Result::failed) << "byte " << byte << " bit " << bit;
            // The first ten bytes say what the file is: not a replay, or one of another format.
            ASSERT_TRUE(o.error.find(byte < sizeof MAGIC ? "not a" : byte < 10 ? "format" : "damaged") != std::string::npos)
                << byte << ": " << o.error;
            seal(bad);
            const Outcome sealed = play(bad);
            if (sealed.result == Player::Result::end) {
                ++ended;
            } else {
                ASSERT_FALSE(sealed.error.empty());
                ++failed;
            }
        }
    }
    // Many flips change nothing the game uses (a draw of 700 for one of 500
    // brings nobody either); the others are found.
    EXPECT_GT(failed, 100);
    EXPECT_GT(ended, 0);
}

TEST(Replay, CountsTooLargeAreRefusedBeforeAnythingIsRead) {
    Header h;
    std::size_t bodyAt = 0;
    std::string error;
    ASSERT_TRUE(readHeader(recorded().file.data(), recorded().file.size(), &h, &bodyAt, &error));
    struct Case {
        const char* what;
        void (*spoil)(Header&);
        const char* says;
    } cases[] = {
        {"frames", [](Header& x) { x.frames = 0xFFFFFFFFu; }, "frames"},
        {"no frames", [](Header& x) { x.frames = 0; }, "frames"},
        {"body", [](Header& x) { x.bodyBytes = 0xFFFFFFF0u; }, "bytes of records"},
        {"body longer than the file", [](Header& x) { x.bodyBytes += 1; }, "cut short"},
        {"body shorter than the file", [](Header& x) { x.bodyBytes -= 1; }, "follow"},
        {"lives", [](Header& x) { x.state.lives = 1000; }, "cannot be"},
        {"counter", [](Header& x) { x.state.heroPos = -5; }, "cannot be"},
        {"format", [](Header& x) { x.format = 9; }, "format 9"},
    };
    for (const Case& c : cases) {
        Header bad = h;
        c.spoil(bad);
        std::vector<std::uint8_t> file = headerBytes(bad);
        file.insert(file.end(), recorded().file.begin() + static_cast<std::ptrdiff_t>(bodyAt), recorded().file.end());
        seal(file);
        const Outcome o = play(file);
        EXPECT_EQ(o.result, Player::Result::failed) << c.what;
        EXPECT_NE(o.error.find(c.says), std::string::npos) << c.what << ": " << o.error;
    }
}

// Rules that compute otherwise on playback (here: customers a little
// faster) are caught at the latest by the next checkpoint, which names the
// frames and what differed.
TEST(Replay, AGameThatGoesAnotherWayNamesItsFrames) {
    Player p;
    std::string error;
    ASSERT_TRUE(p.open(recorded().file, VERSION, rulesDigest(), &error));
    p.start();
    difficolta *= 1.5f;
    Player::Result r;
    while ((r = p.playFrame()) == Player::Result::frame) {}
    p.stop();
    ASSERT_EQ(r, Player::Result::failed);
    EXPECT_NE(p.error().find("frame"), std::string::npos) << p.error();
    EXPECT_LT(p.framesPlayed(), recorded().frames.size()) << p.error();
}

TEST(Replay, CodesRoundTripAtTheirLimits) {
    BitWriter w;
    const std::uint64_t values[] = {0, 1, 2, 1000, 0xFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull};
    const std::int64_t signedValues[] = {0, -1, 1, -16'666'667, INT64_MIN / 2, INT64_MAX / 2};
    for (int k : {1, 4, 14, 20})
        for (std::uint64_t v : values) w.unsignedCode(v, k);
    for (std::int64_t v : signedValues) w.signedCode(v, 10);
    BitReader r(w.bytes().data(), w.bytes().size());
    for (int k : {1, 4, 14, 20})
        for (std::uint64_t v : values) {
            std::uint64_t got = 0;
            ASSERT_TRUE(r.unsignedCode(k, &got));
            EXPECT_EQ(got, v) << k;
        }
    for (std::int64_t v : signedValues) {
        std::int64_t got = 0;
        ASSERT_TRUE(r.signedCode(10, &got));
        EXPECT_EQ(got, v);
    }
    EXPECT_TRUE(r.atPaddedEnd());
    // All zeros never end a code: read to the end, and no further.
    const std::uint8_t zeros[16] = {};
    BitReader z(zeros, sizeof zeros);
    std::uint64_t got = 0;
    EXPECT_FALSE(z.unsignedCode(1, &got));
}

}  // namespace
