// What a picture file declares, read before any decoder sees it, and what is
// then refused: the same code on every backend, so the same tests on every
// system.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/picture_size.h"
#include "tests/support/picture_bombs.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The JPEG with `segment` put in right after its start marker.
std::string withSegmentFirst(const std::string& jpeg, const std::string& segment) { return jpeg.substr(0, 2) + segment + jpeg.substr(2); }

// The length field of a JPEG segment has 16 bits and counts itself, so a body of 60000 bytes still
// fits in one segment (60002).
std::string appSegment(std::size_t body) {
    std::string s;
    bombs::jpegSegment(s, 0xE1, std::string(body, 'x'));
    return s;
}

// Each segment is valid and tiny, so only their number can stop a reader. With 5000 of them in
// front, the test expects 0 by 0 although an intact frame header follows.
std::string manySegments(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) bombs::jpegSegment(s, 0xFE, "c");  // comments
    return s;
}

// The JPEG's frame header marker made another kind (C2: progressive).
std::string withFrameMarker(std::string jpeg, char marker) {
    // The first FF C0 pair is taken as the frame header, and the byte after FF is replaced. The
    // JPEG must contain that pair: without it, npos + 1 wraps to 0 and the first byte of the file
    // is overwritten.
    jpeg[jpeg.find("\xFF\xC0") + 1] = marker;
    return jpeg;
}

// Each case is read from memory and checked twice: what the header declares, and whether that size
// may be drawn. The kind is kept even when the size can't be read, which then comes back as 0 by
// 0. Drawable needs both sides from 1 to LARGEST_SIDE, so 8192 passes while 8193 and 0 don't.
TEST(PictureHeader, TellsTheDeclaredSizeAndWhetherTheGameCouldDrawIt) {
    const std::string jpeg = bombs::jpeg(640, 480, true);
    struct Case {
        const char* what;
        std::string bytes;
        PictureKind kind;
        std::uint32_t width, height;
        bool drawable;
    };
    // Offsets in the PNG cases: 8 signature bytes, 4 of length, 4 of chunk type, then width and
    // height. Cutting at 20 leaves the width whole but no height, and neither is reported; offset
    // 12 is the chunk type. Among the JPEGs, a segment length below 2 is impossible because it
    // counts its own two bytes. Strings holding a zero byte are given their length, 4, or they
    // would end at that byte.
    const Case cases[] = {
        {"a PNG of 60000 by 60000", bombs::png(60000, 60000), PictureKind::png, 60000, 60000, false},
        {"a PNG as large as the game draws", bombs::png(LARGEST_SIDE, LARGEST_SIDE), PictureKind::png, 8192, 8192, true},
        {"a PNG a pixel too wide", bombs::png(LARGEST_SIDE + 1, 1), PictureKind::png, 8193, 1, false},
        {"a PNG a pixel too high", bombs::png(1, LARGEST_SIDE + 1), PictureKind::png, 1, 8193, false},
        {"a PNG of no width", bombs::png(0, 10), PictureKind::png, 0, 10, false},
        {"a PNG of 2^32-1 a side", bombs::png(0xFFFFFFFFu, 0xFFFFFFFFu), PictureKind::png, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
        {"a PNG cut inside its header", bombs::png(100, 100).substr(0, 20), PictureKind::png, 0, 0, false},
        {"a PNG whose first chunk is not IHDR", bombs::png(100, 100).replace(12, 4, "IDAT"), PictureKind::png, 0, 0, false},
        {"a JPEG of 65000 by 65000", bombs::jpeg(65000, 65000, true), PictureKind::jpeg, 65000, 65000, false},
        {"a JPEG of 65000 by 65000 cut short", bombs::jpeg(65000, 65000, false), PictureKind::jpeg, 65000, 65000, false},
        {"a JPEG as large as the game draws", bombs::jpeg(8192, 8192, true), PictureKind::jpeg, 8192, 8192, true},
        {"a JPEG of 640 by 480", jpeg, PictureKind::jpeg, 640, 480, true},
        {"a progressive JPEG", withFrameMarker(jpeg, '\xC2'), PictureKind::jpeg, 640, 480, true},
        {"a JPEG behind a 60000-byte segment", withSegmentFirst(jpeg, appSegment(60000)), PictureKind::jpeg, 640, 480, true},
        {"a JPEG with fill bytes before a marker", withSegmentFirst(jpeg, "\xFF\xFF\xFF"), PictureKind::jpeg, 640, 480, true},
        {"a JPEG whose height comes after its data", bombs::jpeg(640, 0, true), PictureKind::jpeg, 640, 0, false},
        {"a JPEG cut before its frame header", jpeg.substr(0, jpeg.find("\xFF\xC0") + 3), PictureKind::jpeg, 0, 0, false},
        {"a JPEG whose data starts before any frame header",
         withSegmentFirst(jpeg, std::string("\xFF\xDA\x00\x02", 4)), PictureKind::jpeg, 0, 0, false},
        {"a JPEG of nothing but segments", withSegmentFirst(jpeg, manySegments(5000)), PictureKind::jpeg, 0, 0, false},
        {"a JPEG whose segment says it is shorter than its length", withSegmentFirst(jpeg, std::string("\xFF\xE1\x00\x01", 4)),
         PictureKind::jpeg, 0, 0, false},
        {"a text", "this is not a picture", PictureKind::other, 0, 0, false},
        {"nothing", "", PictureKind::other, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.bytes);
        const PictureHeader h = readPictureHeader(in);
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(drawableSize(h), c.drawable);
    }
}

// From a file, reading only its headers: a refused picture is said once on
// standard error for each file, with its declared size.
TEST(PictureHeader, APictureLargerThanTheGameDrawsIsRefusedAndSaidOncePerFile) {
    const fs::path dir = testsupport::newScratchFolder("picture-size");
    const auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    const fs::path bomb = write("bomb.png", bombs::png(60000, 60000));
    const fs::path other = write("other.jpg", bombs::jpeg(65000, 65000, false));
    const fs::path fine = write("fine.jpg", bombs::jpeg(600, 400, true));
    // The name ends in .png but the content is text, so a refusal here shows that the extension
    // isn't trusted.
    const fs::path text = write("text.png", "not a picture");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(mayDecode(bomb));
    // The second call must refuse again without adding a second line to the captured output.
    EXPECT_FALSE(mayDecode(bomb));
    EXPECT_FALSE(mayDecode(other));
    EXPECT_TRUE(mayDecode(fine));
    EXPECT_FALSE(mayDecode(text));
    EXPECT_FALSE(mayDecode(dir / "missing.png"));
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string bombLine = "mugsley: the picture " + bomb.generic_string() +
                                 " says it is 60000 by 60000 pixels, more than the 8192 a side the game can draw; it is not drawn\n";
    // The whole output is compared, so this also shows that the drawable picture, the text and the
    // missing file print nothing.
    EXPECT_EQ(err, bombLine + "mugsley: the picture " + other.generic_string() +
                       " says it is 65000 by 65000 pixels, more than the 8192 a side the game can draw; it is not drawn\n");
    testsupport::removeScratchFolder(dir);
}

}  // namespace
