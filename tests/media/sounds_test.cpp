// media/sounds holds exactly what the sound generator makes: every sound,
// byte for byte, in the one format both builds play, and short.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "sound/sound.h"
#include "source_dir.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

const fs::path COMMITTED = fs::path(MUGSLEY_SOURCE_DIR) / "media" / "sounds";

TEST(Sounds, RemadeByteForByteFromTheirRecipes) {
    const fs::path out = testsupport::newScratchFolder("sounds");
    const std::string cmd = std::string("\"") + SOUND_GENERATOR + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::set<std::string> made, committed, expected;
    for (const auto& e : fs::directory_iterator(out)) made.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(COMMITTED)) committed.insert(e.path().filename().string());
    for (int i = 0; i < SOUND_COUNT; ++i) expected.insert(std::string(soundName(static_cast<Sound>(i))) + ".wav");
    EXPECT_EQ(made, expected);
    EXPECT_EQ(committed, expected);

    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const std::string fresh = bytesOf(out / name);
        EXPECT_TRUE(fresh == bytesOf(COMMITTED / name)) << "differs from a fresh one: run make media";
        Clip clip;
        std::string error;
        ASSERT_TRUE(parseWav(fresh, clip, error)) << error;
        // Short and clear: never longer than two seconds, and two together
        // still below the mixer's limiter.
        EXPECT_LE(clip.samples.size(), static_cast<std::size_t>(2 * SOUND_RATE));
        int peak = 0;
        for (auto s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000);
        EXPECT_LE(2 * peak, LIMITER_KNEE);
    }
    testsupport::removeScratchFolder(out);
}

}  // namespace
