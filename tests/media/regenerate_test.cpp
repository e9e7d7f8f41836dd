// media/ holds exactly what the generator draws: every picture, byte for byte,
// so the committed files never drift from their sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "pictures.h"

namespace fs = std::filesystem;
using namespace mediatest;

namespace {

// A file that cannot be opened yields an empty string rather than an error, so callers must check
// for emptiness themselves.
std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(MediaGenerator, RedrawsTheCommittedPicturesByteForByte) {
    const fs::path out = fs::temp_directory_path() / ("mugsley-media-" + std::to_string(::getpid()));
    // A process id can come round again, so leftovers from an earlier run are cleared first; a
    // stale file would otherwise count as made.
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string cmd = std::string("\"") + MEDIA_GENERATOR + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::set<std::string> made;
    // Names are taken relative to the output folder with forward slashes, the form in which they
    // are compared with the lists.
    for (const auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) made.insert(fs::relative(e.path(), out).generic_string());
    std::set<std::string> expected;
    for (const PictureFile& f : PICTURES) expected.insert(f.name);
    for (const std::string& icon : ICONS) expected.insert(icon);
    EXPECT_EQ(made, expected);

    for (const std::string& name : expected) {
        const std::string fresh = bytesOf(out / name);
        // Two unreadable files would compare equal as empty strings, so the fresh one must have
        // content.
        EXPECT_FALSE(fresh.empty()) << name;
        EXPECT_TRUE(fresh == bytesOf(mediaPath(name))) << name << " differs from a fresh drawing: run make media";
    }
    fs::remove_all(out);
}

}  // namespace
