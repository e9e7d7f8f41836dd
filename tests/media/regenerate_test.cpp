// media/ holds exactly what the generator draws: every picture, byte for byte,
// so the committed files never drift from their sources; and the Windows
// icon file, entry by entry, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "pictures.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using namespace mediatest;

namespace {

// A file that cannot be opened yields an empty string rather than an error, so callers must check
// for emptiness themselves.
std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The generator run once for the suite, into a folder of its own.
class MediaGenerator : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out = testsupport::newScratchFolder("media");
        const std::string cmd = std::string("\"") + MEDIA_GENERATOR + "\" \"" + out.string() + "\"";
        status = std::system(cmd.c_str());
    }
    static void TearDownTestSuite() { testsupport::removeScratchFolder(out); }
    void SetUp() override { ASSERT_EQ(status, 0) << "the generator failed"; }

    static inline fs::path out;
    static inline int status = -1;
};

// The .ico's own bytes follow the PNG writer of whatever cairo and zlib a
// machine has, so it is compared by what it shows instead.
const std::string ICO = "icons/mugsley.ico";

TEST_F(MediaGenerator, RedrawsTheCommittedPicturesByteForByte) {
    std::set<std::string> made;
    for (const auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) made.insert(fs::relative(e.path(), out).generic_string());
    std::set<std::string> expected;
    for (const PictureFile& f : PICTURES) expected.insert(f.name);
    for (const std::string& icon : ICONS) expected.insert(icon);
    EXPECT_EQ(made, expected);

    for (const std::string& name : expected) {
        if (name == ICO) continue;
        const std::string fresh = bytesOf(out / name);
        EXPECT_FALSE(fresh.empty()) << name;
        EXPECT_TRUE(fresh == bytesOf(mediaPath(name))) << name << " differs from a fresh drawing: run make media";
    }
}

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

struct IcoEntry {
    int width, height, bits;
    std::string bytes;
};

// The directory of an .ico file and the bytes of each of its pictures.
std::vector<IcoEntry> readIco(const std::string& b) {
    std::vector<IcoEntry> entries;
    if (b.size() < 6 || le(b, 0, 2) != 0 || le(b, 2, 2) != 1) return entries;
    for (std::uint32_t i = 0; i < le(b, 4, 2); ++i) {
        const std::size_t at = 6 + 16 * i;
        const int w = static_cast<unsigned char>(b.at(at)), h = static_cast<unsigned char>(b.at(at + 1));
        const std::uint32_t size = le(b, at + 8, 4), offset = le(b, at + 12, 4);
        if (offset > b.size() || size > b.size() - offset) return {};
        entries.push_back({w == 0 ? 256 : w, h == 0 ? 256 : h, static_cast<int>(le(b, at + 6, 2)), b.substr(offset, size)});
    }
    return entries;
}

bool isPng(const std::string& b) { return b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

// A bitmap entry read as Windows reads it: its header says twice the height,
// the 32-bit BGRA rows go bottom up, then a 1-bit mask (set: transparent),
// each of its rows padded to four bytes. Empty when it is not such a bitmap.
Picture bitmapEntry(const std::string& b, std::string& trouble) {
    if (b.size() < 40 || le(b, 0, 4) != 40 || le(b, 14, 2) != 32 || le(b, 16, 4) != 0) {
        trouble = "not a 32-bit uncompressed bitmap";
        return Picture(0, 0);
    }
    const int w = static_cast<int>(le(b, 4, 4)), h = static_cast<int>(le(b, 8, 4)) / 2;
    const std::size_t maskStride = static_cast<std::size_t>((w + 31) / 32 * 4);
    if (b.size() != 40 + static_cast<std::size_t>(w) * h * 4 + maskStride * h) {
        trouble = "the pixels and mask do not fill the entry";
        return Picture(0, 0);
    }
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = 40 + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
            std::uint8_t* px = &p.px[(static_cast<std::size_t>(y) * w + x) * 4];
            px[0] = static_cast<std::uint8_t>(b[at + 2]);
            px[1] = static_cast<std::uint8_t>(b[at + 1]);
            px[2] = static_cast<std::uint8_t>(b[at]);
            px[3] = static_cast<std::uint8_t>(b[at + 3]);
            const auto mask = static_cast<unsigned char>(b[40 + static_cast<std::size_t>(w) * h * 4 +
                                                           static_cast<std::size_t>(h - 1 - y) * maskStride + x / 8]);
            const bool clear = (mask & (0x80 >> (x % 8))) != 0;
            if (clear != (px[3] == 0)) trouble = "the mask disagrees with the alpha at " + std::to_string(x) + "," + std::to_string(y);
        }
    return p;
}

// Where two pictures differ: the first pixel, or empty. Colour counts only
// where a pixel shows.
std::string firstDifference(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return "size " + std::to_string(a.w) + "x" + std::to_string(a.h);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const Rgba p = a.at(x, y), q = b.at(x, y);
            if (p.a != q.a || (p.a != 0 && (p.r != q.r || p.g != q.g || p.b != q.b)))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// Every size small first, up to 128 pixels as bitmaps, the 256-pixel one a
// PNG (as Windows takes it): each shows what the sources draw at that size.
TEST_F(MediaGenerator, TheWindowsIconHoldsEverySizeAsDrawn) {
    const std::vector<IcoEntry> committed = readIco(bytesOf(mediaPath(ICO)));
    ASSERT_EQ(committed.size(), std::size(ICON_SIZES)) << ICO << " does not list every size";
    const std::vector<IcoEntry> fresh = readIco(bytesOf(out / ICO));
    ASSERT_EQ(fresh.size(), committed.size());
    for (std::size_t i = 0; i < committed.size(); ++i) {
        const int size = ICON_SIZES[i];
        SCOPED_TRACE(std::to_string(size) + " pixels");
        const IcoEntry& e = committed[i];
        EXPECT_EQ(e.width, size);
        EXPECT_EQ(e.height, size);
        EXPECT_EQ(e.bits, 32);
        EXPECT_EQ(isPng(e.bytes), size == 256);
        std::string trouble;
        const Picture shown = isPng(e.bytes) ? Picture(e.bytes.data(), e.bytes.size()) : bitmapEntry(e.bytes, trouble);
        EXPECT_EQ(trouble, "");
        const Picture drawn(fs::path(out / ("icons/mugsley-" + std::to_string(size) + ".png")).string());
        ASSERT_EQ(drawn.w, size);
        EXPECT_EQ(firstDifference(shown, drawn), "") << "differs from a fresh drawing: run make media";
        // The bitmaps are our own bytes: a fresh drawing makes them again exactly.
        if (!isPng(e.bytes)) {
            EXPECT_TRUE(e.bytes == fresh[i].bytes);
        }
    }
}

}  // namespace
