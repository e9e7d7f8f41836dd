// Tiny pictures that declare a huge size, loaded by the SDL backend as the
// game loads its pictures: each one is refused before any decoder allocates
// what it claims, draws nothing and is said once, while a picture of a size
// the game draws still loads. Each load runs in a child process killed past
// a memory limit, so a decoder that believes the header fails the case
// instead of filling the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdiplus.h"
#include "platform/picture_size.h"
#include "platform/utf8.h"
#include "tests/reliability/child.h"
#include "tests/support/picture_bombs.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Far above what a decoded picture of the game's takes, far below any bomb.
constexpr long MEMORY_LIMIT_MIB = 300;

std::wstring wide(const fs::path& p) {
    std::wstring w;
    for (char c : p.string()) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
}

TEST(PictureBombs, ARefusedPictureIsNeverDecodedAndDrawsNothing) {
    const fs::path dir = testsupport::newScratchFolder("bombs");
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"a PNG of 60000 by 60000", "bomb.png", bombs::png(60000, 60000), false},
        {"a PNG of 20000 by 20000", "big.png", bombs::png(20000, 20000), false},
        {"a JPEG of 65000 by 65000", "bomb.jpg", bombs::jpeg(65000, 65000, true), false},
        {"a JPEG of 20000 by 20000 cut short", "cut.jpg", bombs::jpeg(20000, 20000, false), false},
        {"a JPEG of the panel's size", "panel.jpg", bombs::jpeg(600, 400, true), true},
        {"a PNG as wide as the game draws", "wide.png", bombs::wholePng(LARGEST_SIDE, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        const ChildResult r = inChild(
            [&] {
                Gdiplus::GdiplusStartupInput input;
                ULONG_PTR token = 0;
                Gdiplus::GdiplusStartup(&token, &input, nullptr);
                testing::internal::CaptureStderr();
                Gdiplus::Bitmap* picture = loadPicture(wide(file).c_str());
                const bool loaded = picture->GetLastStatus() == Gdiplus::Ok && picture->GetWidth() > 0;
                delete picture;
                delete loadPicture(wide(file).c_str());  // a level's background is loaded again and again
                const std::string err = testing::internal::GetCapturedStderr();
                Gdiplus::GdiplusShutdown(token);
                return std::string(loaded ? "loaded" : "refused") + "|" + err;
            },
            std::chrono::seconds(60), MEMORY_LIMIT_MIB);
        EXPECT_FALSE(r.grewTooLarge) << "decoded past " << MEMORY_LIMIT_MIB << " MiB";
        if (!r.finished) {
            ADD_FAILURE() << "the load did not end by itself";
            continue;
        }
        const std::string said = r.report.substr(r.report.find('|') + 1);
        if (c.loads) {
            EXPECT_EQ(r.report.substr(0, r.report.find('|')), "loaded");
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(r.report.substr(0, r.report.find('|')), "refused");
            // Said once, naming the file and what it claims.
            EXPECT_EQ(said.find("mugsley: the picture " + file.string() + " says it is "), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
    testsupport::removeScratchFolder(dir);
}

}  // namespace
