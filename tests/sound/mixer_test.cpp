// The mixer without a device: reading our WAV files, the soft limiter, voices
// sharing the mix, the trigger queue and the mute.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "media/src/wav.h"
#include "sound/mixer.h"

namespace {

// Sample i is (i + 1) * step, so ramp(50, 100) runs 100, 200 up to 5000. Starting at step, not 0,
// makes a clip's first sample differ from silence, and each value tells its place in the clip.
std::vector<std::int16_t> ramp(int n, int step) {
    std::vector<std::int16_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i + 1) * step);
    return v;
}

// Low byte first, as WAV stores numbers: 44100 is 0xAC44 and becomes 44 AC 00 00. It overwrites in
// place without a bounds check, so b must already hold four bytes from at.
void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct WavCase {
    const char* what;
    std::function<std::string()> bytes;
    bool ok;
};

const std::string GOOD = wavBytes(ramp(100, 7));

// Each bad case changes one thing in a copy of GOOD, or cuts it, so the refusal can be traced to
// that one field.
const WavCase WAVS[] = {
    {"our own file", [] { return GOOD; }, true},
    {"an unknown chunk before the data, odd-sized and padded",
     [] {
         std::string b = GOOD;
         // Offset 36 is where the data chunk begins, after 12 bytes of RIFF header and 24 of the
         // fmt chunk. The new chunk gives its size as 3, and one pad byte follows "abc". The
         // length 12 is passed because the literal has zero bytes inside, where a plain C string
         // would end.
         b.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
         return b;
     },
     true},
    {"empty", [] { return std::string(); }, false},
    {"text", [] { return std::string("these are not the sounds you are looking for"); }, false},
    {"cut inside the header", [] { return GOOD.substr(0, 30); }, false},
    {"cut inside the data", [] { return GOOD.substr(0, GOOD.size() - 10); }, false},
    {"stereo", [] { std::string b = GOOD; b[22] = 2; return b; }, false},
    {"8-bit", [] { std::string b = GOOD; b[34] = 8; return b; }, false},
    {"44100 Hz", [] { std::string b = GOOD; put32(b, 24, 44100); return b; }, false},
    {"not PCM", [] { std::string b = GOOD; b[20] = 3; return b; }, false},
    {"a data size of 4 GB", [] { std::string b = GOOD; put32(b, 40, 0xFFFFFFFFu); return b; }, false},
    {"no data chunk", [] { return GOOD.substr(0, 36); }, false},
    {"no samples", [] { return wavBytes({}); }, false},
};

TEST(Wav, ReadsOurFilesAndRefusesEverythingElseWithAReason) {
    for (const WavCase& c : WAVS) {
        SCOPED_TRACE(c.what);
        Clip clip;
        std::string error;
        EXPECT_EQ(parseWav(c.bytes(), clip, error), c.ok) << error;
        if (c.ok) EXPECT_EQ(clip.samples, ramp(100, 7));
        else {
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(clip.samples.empty());
        }
    }
}

TEST(SoftLimit, PassesQuietMixesAndBendsLoudOnesInsideFullScale) {
    struct { int in, out; } cases[] = {
        {0, 0}, {1234, 1234}, {-1234, -1234}, {LIMITER_KNEE, LIMITER_KNEE}, {-LIMITER_KNEE, -LIMITER_KNEE},
    };
    for (auto c : cases) EXPECT_EQ(softLimit(c.in), c.out) << c.in;
    // Sixteen voices at full scale is the loudest sum there can be.
    int previous = softLimit(-16 * 32768);
    EXPECT_GE(previous, -32767);
    // Every sum in the range is tried. As the output never falls, the lower bound checked on the
    // first value holds for all the rest.
    for (int x = -16 * 32768 + 1; x <= 16 * 32767; ++x) {
        const int y = softLimit(x);
        ASSERT_GE(y, previous) << "not monotonic at " << x;
        ASSERT_LE(y, 32767);
        ASSERT_EQ(y < 0, x < 0) << "wrapped at " << x;
        previous = y;
    }
    EXPECT_GT(softLimit(32767), 28000) << "a single loud voice is squashed too much";
}

class MixerTest : public ::testing::Test {
protected:
    Mixer m;
    std::vector<std::int16_t> out;
    void SetUp() override {
        // Clip 0 is long and quiet (1 to 300), clip 1 short and louder (100 to 5000), clip 2 has
        // no samples. The tests work out their expected sums from these values.
        m.clips = {Clip{ramp(300, 1)}, Clip{ramp(50, 100)}, Clip{}};
    }
    void mix(int frames) {
        out.assign(static_cast<std::size_t>(frames), 0);
        mixInto(m, out.data(), frames);
    }
};

TEST_F(MixerTest, ASoundStartsWithTheNextBlockAndRunsToItsEnd) {
    mix(64);
    EXPECT_EQ(out, std::vector<std::int16_t>(64, 0));
    triggerClip(m, 0);
    mix(256);
    mix(256);  // the clip ends inside this block
    // The block before took samples 1 to 256 of 300, so this one opens with 257 and has 44 left.
    for (int i = 0; i < 44; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], 257 + i);
    for (int i = 44; i < 256; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(m.framesMixed.load(), 64 + 512);
}

TEST_F(MixerTest, OverlappingSoundsAdd) {
    triggerClip(m, 0);
    triggerClip(m, 1);
    triggerClip(m, 1);
    mix(100);
    for (int i = 0; i < 100; ++i) {
        // The voices are summed first and limited once: at i = 49 that is 50 + 2 * 5000 = 10050,
        // and from i = 50 only clip 0 is left.
        const int expected = (i + 1) + (i < 50 ? 2 * (i + 1) * 100 : 0);
        ASSERT_EQ(out[static_cast<std::size_t>(i)], softLimit(expected)) << i;
    }
}

TEST_F(MixerTest, UnknownEmptyOrTooManyTriggersAreDroppedSafely) {
    triggerClip(m, -1);
    triggerClip(m, 2);  // a sound whose file was damaged
    triggerClip(m, 3);
    mix(16);
    EXPECT_EQ(out, std::vector<std::int16_t>(16, 0));
    for (int i = 0; i < TRIGGER_QUEUE + 10; ++i) triggerClip(m, 1);
    mix(1);
    // Clip 1 opens with 100, so after one frame each busy voice adds exactly 100.
    EXPECT_EQ(out[0], softLimit(MAX_VOICES * 100)) << "every voice busy, the rest dropped";
}

TEST_F(MixerTest, WithEveryVoiceBusyTheOldestMakesWayForTheNewest) {
    for (int i = 0; i < MAX_VOICES; ++i) triggerClip(m, 0);
    mix(10);
    triggerClip(m, 1);
    mix(1);
    // Ten frames in, the remaining clip 0 voices are at their 11th sample, worth 11 each, and the
    // new voice adds its first, 100.
    EXPECT_EQ(out[0], softLimit((MAX_VOICES - 1) * 11 + 100));
}

TEST_F(MixerTest, MutedThereIsSilenceAndNothingResumesAfter) {
    triggerClip(m, 0);
    mix(10);
    m.muted = true;
    // A trigger during the mute must be used up in silence too, not kept until the mute is lifted.
    triggerClip(m, 1);
    mix(10);
    EXPECT_EQ(out, std::vector<std::int16_t>(10, 0));
    m.muted = false;
    mix(10);
    EXPECT_EQ(out, std::vector<std::int16_t>(10, 0)) << "a sound cut by the mute came back";
    EXPECT_EQ(m.framesMixed.load(), 30) << "the output's clock runs on while muted";
}

// The game's thread and the audio thread at once, as in play. Each round
// mutes, lets the output mix a muted block, lifts the mute and triggers a
// sound at once: however the two threads' steps fall, the sound plays.
TEST(MixerThreads, ASoundTriggeredRightAfterTheMuteIsLiftedAlwaysPlays) {
    constexpr int ROUNDS = 5000;
    constexpr int BLOCK = 2;
    Mixer m;
    // Four samples, so a sound lasts two blocks.
    m.clips = {Clip{std::vector<std::int16_t>(2 * BLOCK, 1000)}};
    std::atomic<bool> stop{false};
    std::atomic<long long> heard{0};  // blocks that were not silence
    std::thread audio([&] {
        std::int16_t out[BLOCK];
        while (!stop.load(std::memory_order_relaxed)) {
            mixInto(m, out, BLOCK);
            // Counted only after mixInto returns, so framesMixed can already include a block that
            // heard does not yet.
            if (out[0] != 0 || out[1] != 0) heard.fetch_add(1, std::memory_order_release);
        }
    });
    // Until the output has mixed `blocks` whole blocks after this call.
    auto mixed = [&m](int blocks) {
        // The wait is for one block more than asked, since a block may be under way when from is
        // read. With blocks = 1 and from = 100 it ends at 104: the block ending there began after
        // the call, and the one before it has been counted in heard.
        const long long from = m.framesMixed.load(std::memory_order_acquire);
        while (m.framesMixed.load(std::memory_order_acquire) < from + (blocks + 1) * BLOCK) std::this_thread::yield();
    };
    int dropped = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        m.muted = true;
        mixed(1);
        const long long before = heard.load(std::memory_order_acquire);
        m.muted = false;
        triggerClip(m, 0);
        while (m.head.load(std::memory_order_acquire) != m.tail.load(std::memory_order_relaxed)) std::this_thread::yield();
        // The trigger has left the queue by now; this wait lets the block that took it be counted
        // in heard.
        mixed(1);
        // One sound may raise heard by one or two, so any change counts as played.
        if (heard.load(std::memory_order_acquire) == before) ++dropped;
    }
    stop = true;
    // The thread uses m, stop and heard by reference, so it must end before they go out of scope.
    audio.join();
    EXPECT_EQ(dropped, 0) << "of " << ROUNDS << " sounds triggered right after the mute was lifted";
}

}  // namespace
