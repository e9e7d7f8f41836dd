// Playback through SDL's disk audio driver, which writes what a sound card
// would play into a file: each sound where it was played, overlaps inside
// the format's range, silence when muted, and the game going on without a
// device or with damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound.h"
#include "source_dir.h"
#include "tests/reliability/child.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string SOUNDS = std::string(MUGSLEY_SOURCE_DIR) + "/media/sounds";
constexpr long long BLOCK = 256;  // frames the output pulls at a time

std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::int16_t> clipOf(Sound s) {
    Clip c;
    std::string error;
    EXPECT_TRUE(parseWav(bytesOf(SOUNDS + "/" + soundName(s) + ".wav"), c, error)) << soundName(s) << ": " << error;
    return c.samples;
}

// Waits, with a generous limit, until the output has been handed `frames`.
bool playedUpTo(long long frames) {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (soundFramesPlayed() < frames) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

class DiskSound : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = testsupport::newScratchFolder("sound");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    }
    void TearDown() override {
        stopSound();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        testsupport::removeScratchFolder(dir);
    }
    // What the "sound card" got, once the output is closed and the file whole.
    std::vector<std::int16_t> output() {
        stopSound();
        const std::string b = bytesOf(dir / "out.raw");
        // SDL plays silence of its own while the device is still paused after
        // opening, before the first block it asks us for; on a busy machine
        // that can be several blocks. Ours start after them.
        const std::size_t extra = b.size() / 2 - std::min<std::size_t>(b.size() / 2, static_cast<std::size_t>(soundFramesPlayed()));
        std::vector<std::int16_t> v(b.size() / 2 - extra);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::size_t at = 2 * (extra + i);
            v[i] = static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
        }
        return v;
    }
};

// Where `clip` starts in `out`, from `from` to one block past `to` (the output
// may have moved on between reading where it was and playing); -1 if not.
long long onset(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& clip, long long from,
                long long to = -1) {
    for (long long o = from; o <= std::max(from, to) + BLOCK; ++o) {
        if (o + static_cast<long long>(clip.size()) > static_cast<long long>(out.size())) return -1;
        if (std::equal(clip.begin(), clip.end(), out.begin() + o)) return o;
    }
    return -1;
}

TEST_F(DiskSound, EverySoundIsOutputWholeWithinOneBlockOfBeingPlayed) {
    startSound(SOUNDS, false);
    ASSERT_TRUE(playedUpTo(BLOCK));
    // Played between `at` and `upTo`: a busy machine may let the output mix a
    // block between reading where it is and the trigger.
    struct Played { Sound s; long long at, upTo; std::chrono::nanoseconds latency; };
    std::vector<Played> played;
    for (int i = 0; i < SOUND_COUNT; ++i) {
        const Sound s = static_cast<Sound>(i);
        const long long at = soundFramesPlayed();
        const auto t0 = std::chrono::steady_clock::now();
        playSound(s);
        const long long upTo = soundFramesPlayed();
        // Out when the block holding its start has been handed over.
        ASSERT_TRUE(playedUpTo(at + 1));
        const auto latency = std::chrono::steady_clock::now() - t0;
        ASSERT_TRUE(playedUpTo(upTo + BLOCK + static_cast<long long>(clipOf(s).size())));
        played.push_back({s, at, upTo, latency});
    }
    const std::vector<std::int16_t> out = output();
    double worst = 0, total = 0;
    for (const Played& p : played) {
        SCOPED_TRACE(soundName(p.s));
        const long long o = onset(out, clipOf(p.s), p.at, p.upTo);
        ASSERT_GE(o, 0) << "not found whole within one block (" << BLOCK << " frames) of where it was played";
        const double ms = std::chrono::duration<double, std::milli>(p.latency).count();
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf("event to output with the disk driver: mean %.1f ms, worst %.1f ms (block %lld frames = %.1f ms)\n",
                total / SOUND_COUNT, worst, BLOCK, 1000.0 * BLOCK / SOUND_RATE);
}

TEST_F(DiskSound, OverlappingSoundsStayInsideTheFormatsRange) {
    startSound(SOUNDS, false);
    ASSERT_TRUE(playedUpTo(BLOCK));
    // Every sound at once, the loudest twice: far past full scale as a plain sum.
    const Sound all[] = {Sound::served, Sound::caught,   Sound::left,      Sound::smashed,
                         Sound::reachedTap, Sound::tick, Sound::go,        Sound::levelComplete,
                         Sound::gameOver, Sound::newRecord, Sound::key,    Sound::smashed,
                         Sound::reachedTap, Sound::go,   Sound::newRecord, Sound::levelComplete};
    const long long at = soundFramesPlayed();
    for (Sound s : all) playSound(s);
    ASSERT_TRUE(playedUpTo(at + 2 * BLOCK + 2 * SOUND_RATE));
    const std::vector<std::int16_t> out = output();
    std::vector<int> sum(2 * SOUND_RATE, 0);
    for (Sound s : all) {
        const std::vector<std::int16_t> c = clipOf(s);
        for (std::size_t i = 0; i < c.size() && i < sum.size(); ++i) sum[i] += c[i];
    }
    // They start together with the block that took them: this one or the next.
    long long start = at;
    auto startsAt = [&](long long o) {
        for (std::size_t i = 0; i < 2000; ++i)
            if (out[static_cast<std::size_t>(o) + i] != softLimit(sum[i])) return false;
        return true;
    };
    if (!startsAt(start)) start += BLOCK;
    ASSERT_TRUE(startsAt(start)) << "the mix does not begin within one block of the trigger";
    int loudest = 0;
    for (int v : sum) loudest = std::max(loudest, std::abs(v));
    ASSERT_GT(loudest, 32767) << "the test needs a sum that would clip";
    int mismatches = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const std::int16_t got = out[static_cast<std::size_t>(start) + i];
        if (got != softLimit(sum[i])) ++mismatches;
        ASSERT_EQ(got < 0, sum[i] < 0) << "wrapped around at " << i;
    }
    EXPECT_EQ(mismatches, 0) << "the output is not the limited sum of the sounds";
}

TEST_F(DiskSound, MutedTheOutputIsSilence) {
    startSound(SOUNDS, true);
    ASSERT_TRUE(playedUpTo(BLOCK));
    const long long at = soundFramesPlayed();
    for (int i = 0; i < SOUND_COUNT; ++i) playSound(static_cast<Sound>(i));
    ASSERT_TRUE(playedUpTo(at + SOUND_RATE / 2));
    setMuted(false);
    const long long unmuted = soundFramesPlayed();
    playSound(Sound::tick);  // and unmuted it plays again
    const long long tickUpTo = soundFramesPlayed();
    ASSERT_TRUE(playedUpTo(tickUpTo + 2 * BLOCK + static_cast<long long>(clipOf(Sound::tick).size())));
    setMuted(true);  // muting in the middle of a sound cuts it
    const long long cut = soundFramesPlayed();
    playSound(Sound::gameOver);
    ASSERT_TRUE(playedUpTo(cut + SOUND_RATE / 2));
    const std::vector<std::int16_t> out = output();
    for (long long i = 0; i < unmuted; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_GE(onset(out, clipOf(Sound::tick), unmuted, tickUpTo), 0);
    for (std::size_t i = static_cast<std::size_t>(cut + BLOCK); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(DiskSound, WithoutADeviceNothingPlaysAndNothingStops) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    startSound(SOUNDS, false);
    for (int i = 0; i < SOUND_COUNT; ++i) playSound(static_cast<Sound>(i));
    setMuted(true);
    setMuted(false);
    stopSound();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no sound"), std::string::npos) << err;
    EXPECT_EQ(soundFramesPlayed(), 0);
}

TEST_F(DiskSound, DamagedOrMissingFilesAreToldAndTheOthersPlay) {
    const fs::path damaged = dir / "sounds";
    fs::create_directories(damaged);
    for (int i = 0; i < SOUND_COUNT; ++i) {
        const std::string name = std::string(soundName(static_cast<Sound>(i))) + ".wav";
        fs::copy_file(SOUNDS + "/" + name, damaged / name);
    }
    const std::string caught = bytesOf(damaged / "caught.wav");
    std::ofstream(damaged / "caught.wav", std::ios::binary | std::ios::trunc) << caught.substr(0, caught.size() / 2);
    std::ofstream(damaged / "left.wav", std::ios::binary | std::ios::trunc) << "not a sound";
    fs::remove(damaged / "smashed.wav");
    fs::create_directory(damaged / "smashed.wav");  // a folder where the file should be
    fs::remove(damaged / "tick.wav");

    testing::internal::CaptureStderr();
    startSound(damaged.string(), false);
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* name : {"caught.wav", "left.wav", "smashed.wav", "tick.wav"})
        EXPECT_NE(err.find(name), std::string::npos) << name << " not named in: " << err;
    EXPECT_EQ(err.find("served.wav"), std::string::npos) << err;

    ASSERT_TRUE(playedUpTo(BLOCK));
    const long long before = soundFramesPlayed();
    for (Sound s : {Sound::caught, Sound::left, Sound::smashed, Sound::tick}) playSound(s);
    ASSERT_TRUE(playedUpTo(before + 4 * BLOCK));
    const long long at = soundFramesPlayed();
    playSound(Sound::served);
    const long long upTo = soundFramesPlayed();
    ASSERT_TRUE(playedUpTo(upTo + BLOCK + static_cast<long long>(clipOf(Sound::served).size())));
    const std::vector<std::int16_t> out = output();
    for (long long i = 0; i < at; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << "a damaged sound played";
    EXPECT_GE(onset(out, clipOf(Sound::served), at, upTo), 0);
}

// A RIFF WAVE header of 16-bit mono PCM at the game's rate whose data chunk
// says it holds `dataBytes`.
std::string wavHeader(std::uint32_t dataBytes) {
    std::string b;
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b += "RIFF";
    put(36 + dataBytes, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(SOUND_RATE, 4);
    put(SOUND_RATE * 2, 4);
    put(2, 2);
    put(16, 2);
    b += "data";
    put(dataBytes, 4);
    return b;
}

// A sound file longer than the longest sound of the game is refused without
// being read into memory: the start-up runs in a child watched for its
// memory, so a read of the whole file fails the case instead of the machine.
TEST_F(DiskSound, AFileLongerThanAnySoundIsRefusedUnread) {
    const std::uint32_t longest = std::uint32_t{LONGEST_SOUND_SECONDS} * SOUND_RATE;
    struct Case {
        const char* what;
        std::uint32_t samples;    // in the data chunk
        std::uintmax_t fileSize;  // the file made this long, sparse; 0: as written
        bool plays;
    };
    const Case cases[] = {
        {"a header before 4 GiB of nothing", 0xFFFFFF00u / 2, std::uintmax_t{4} << 30, false},
        {"the longest sound there is", longest, 0, true},
        {"one sample longer", longest + 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path sounds = dir / "sounds";
        fs::remove_all(sounds);
        fs::create_directories(sounds);
        for (int i = 0; i < SOUND_COUNT; ++i) {
            const std::string name = std::string(soundName(static_cast<Sound>(i))) + ".wav";
            fs::copy_file(SOUNDS + "/" + name, sounds / name);
        }
        {
            std::ofstream f(sounds / "served.wav", std::ios::binary | std::ios::trunc);
            f << wavHeader(c.samples * 2);
            if (c.fileSize == 0) f << std::string(std::size_t{c.samples} * 2, '\x10');
        }
        if (c.fileSize > 0) fs::resize_file(sounds / "served.wav", c.fileSize);

        const ChildResult r = inChild(
            [&] {
                ::setenv("SDL_AUDIODRIVER", "dummy", 1);
                testing::internal::CaptureStderr();
                startSound(sounds, false);
                stopSound();
                return testing::internal::GetCapturedStderr() + "|";
            },
            std::chrono::seconds(60), 200);
        EXPECT_FALSE(r.grewTooLarge) << "the file was read into memory";
        ASSERT_TRUE(r.finished) << "the start-up did not end";
        const std::string err = r.report.substr(0, r.report.size() - 1);
        if (c.plays) {
            EXPECT_EQ(err.find("served.wav"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find("served.wav is longer than the " + std::to_string(LONGEST_SOUND_SECONDS) + " seconds"),
                      std::string::npos) << err;
            EXPECT_EQ(err.find("caught.wav"), std::string::npos) << "the other sounds still load: " << err;
        }
    }
}

}  // namespace
