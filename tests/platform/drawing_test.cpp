// The drawing layer on an 800 by 550 memory device context: fills, pictures
// written into a temporary folder, texts, and files that are not pictures;
// and what our layer keeps behind the GDI+ objects: shared decodes, scaled
// copies, rendered texts.
#include "platform/sdl/gdiplus.h"
#include "platform/utf8.h"
#include "render/widen.h"
#include "tests/support/pixels.h"
#include "tests/support/scratch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;
namespace fs = std::filesystem;

namespace {

// The tests draw through the GDI+ and GDI calls the game uses into an 800 by 550 memory bitmap,
// then read the pixels back and compare them with worked-out colours or with an earlier snapshot
// of the whole frame. The Drawing fixture starts GDI+, makes the device context and a scratch
// folder, and undoes it all after each test; Text adds a family and a 24 pixel font, which go
// before the shutdown. Where pixels cannot show what happened, as with shared decodes or reused
// texts, the tests compare the surface pointers kept behind the objects.
struct Rgb {
    int r, g, b;
};

// Drops the top byte, so alpha never takes part in a comparison: 0x800000FF gives (0, 0, 255).
Rgb rgb(std::uint32_t p) { return Rgb{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)}; }

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance) {
    // Each channel must lie within the tolerance on its own; the differences are not added up. A
    // tolerance of 0 asks for the exact colour.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ") within " << tolerance;
}

// widen makes one character of each byte, which suits the ASCII file names of these tests. A name
// with UTF-8 in it has to go through widePath instead.
std::wstring wide(const fs::path& p) { return widen(p.string()); }

TTF_Font* face(const Font& font) { return FontData::of(font).face; }
// Gives the surface the layer itself keeps for this text and colour, so callers must not free it.
// A later rendering may evict it: copy the pixels or the width first if they are needed after many
// more texts.
SDL_Surface* rendered(const Font& font, const std::wstring& text, std::uint32_t argb) {
    return FontData::of(font).rendered(text, argb);
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        // A failed ASSERT in here makes the test body be skipped, so the tests can count on a
        // running GDI+.
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        dc = CreateCompatibleDC(nullptr);
        frame = CreateCompatibleBitmap(nullptr, 800, 550);
        SelectObject(dc, frame);
        ASSERT_FALSE(readPixels(dc).empty());
        // A background that is neither black nor white, so both a stray drawing and a missing one
        // show up. Some tests expect exactly this colour where nothing was drawn, and the clone
        // test paints it again to compare whole frames.
        fill(RGB(40, 151, 151));
        dir = testsupport::newScratchFolder("draw");
    }
    void TearDown() override {
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // context goes first and the bitmap after it.
        DeleteDC(dc);
        DeleteObject(frame);
        GdiplusShutdown(token);
        testsupport::removeScratchFolder(dir);
    }
    void fill(COLORREF c) {
        // The right and bottom edges of a RECT are exclusive: 800 and 550 cover columns 0 to 799
        // and rows 0 to 549, the whole frame.
        RECT all{0, 0, 800, 550};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
    Pixels snapshot() const { return readPixels(dc); }
    Rgb rgbAt(int x, int y) const { return rgb(pixelAt(dc, x, y)); }
    // A w by h picture painted by paint(x, y) -> ARGB, saved as PNG or JPEG.
    template <class Paint>
    fs::path picture(const std::string& name, int w, int h, Paint paint) {
        // The colours are straight ARGB, not premultiplied, as PNG stores them. The pitch is in
        // bytes and may include padding, hence the step of pitch / 4 pixels from row to row rather
        // than w.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = paint(x, y);
        // The name may contain a folder, which must exist already. A name used before overwrites
        // the earlier file, which the test of changed files relies on.
        fs::path path = dir / name;
        // Any extension but .png gives a JPEG of quality 95. That is lossy, so tests that read
        // such a picture back allow a tolerance of 12.
        int rc = path.extension() == ".png" ? IMG_SavePNG(s, path.c_str()) : IMG_SaveJPG(s, path.c_str(), 95);
        SDL_FreeSurface(s);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_EQ(rc, 0) << SDL_GetError();
        return path;
    }

    ULONG_PTR token = 0;
    HDC dc = nullptr;
    HBITMAP frame = nullptr;
    fs::path dir;
};

TEST_F(Drawing, FillRectPaintsItsRectangleClippedAndNothingElse) {
    // Each case names one pixel that must be painted and one just past the rectangle that must
    // keep its black. For {790, 540, 900, 900} these are (799, 549), the last pixel of the frame,
    // and (789, 549), one column to the left.
    struct Case {
        RECT rect;
        int insideX, insideY, outsideX, outsideY;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 10, 20, 30, 40},     // right and bottom edges are outside
        {{-50, -50, 5, 5}, 0, 0, 5, 5},         // off the top-left corner
        {{790, 540, 900, 900}, 799, 549, 789, 549},  // off the bottom-right corner
    };
    HBRUSH red = CreateSolidBrush(RGB(200, 10, 20));
    for (const Case& c : cases) {
        // Painted black again for each case, so that red left by the one before cannot pass for a
        // result.
        fill(RGB(0, 0, 0));
        FillRect(dc, &c.rect, red);
        EXPECT_TRUE(near(rgbAt(c.insideX, c.insideY), {200, 10, 20}, 0)) << c.rect.left;
        EXPECT_TRUE(near(rgbAt(c.outsideX, c.outsideY), {0, 0, 0}, 0)) << c.rect.left;
    }
    DeleteObject(red);

    // A system colour index + 1 as the brush, as a window class gives it.
    RECT r{0, 0, 4, 4};
    // The index travels in the handle itself, with no brush object behind it, so there is nothing
    // to delete here. The added one keeps index 0 from looking like a null handle.
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_MENU + 1}));
    EXPECT_TRUE(near(rgbAt(1, 1), {240, 240, 240}, 0));
}

// A 4 by 4 picture's quadrants: transparent, red, green, half-transparent blue.
Uint32 quadrants(int x, int y) {
    if (x < 2 && y < 2) return 0x00000000;
    if (y < 2) return 0xFFFF0000;
    if (x < 2) return 0xFF00FF00;
    return 0x800000FF;
}

TEST_F(Drawing, PngLandsScaledInItsRectangleAndItsTransparencyLeavesTheBackground) {
    fs::path png = picture("quad.png", 4, 4, quadrants);
    fill(RGB(100, 100, 100));
    Bitmap bmp(wide(png).c_str());
    ASSERT_EQ(bmp.GetLastStatus(), Ok);
    EXPECT_EQ(bmp.GetWidth(), 4u);
    Graphics g(dc);
    // Each source pixel becomes 20 by 15 pixels, so the quadrants meet at x 140 and y 230. The
    // points read below for the plain colours lie well away from those seams, where smoothing has
    // only one colour to work with.
    ASSERT_EQ(g.DrawImage(&bmp, 100, 200, 80, 60), Ok);

    EXPECT_TRUE(near(rgbAt(110, 210), {100, 100, 100}, 0));  // transparent
    EXPECT_TRUE(near(rgbAt(170, 210), {255, 0, 0}, 0));
    EXPECT_TRUE(near(rgbAt(110, 250), {0, 255, 0}, 0));
    // Alpha 0x80 is 128 of 255, about 0.502. The grey 100 keeps 0.498 of itself, about 50, in red
    // and green; blue gets 128 + 50 = 178.
    EXPECT_TRUE(near(rgbAt(170, 250), {50, 50, 178}, 3));     // blended half and half
    // The corners of the rectangle are the picture's, the pixels just past it are not.
    EXPECT_TRUE(near(rgbAt(179, 200), {255, 0, 0}, 0));
    EXPECT_TRUE(near(rgbAt(100, 259), {0, 255, 0}, 0));
    EXPECT_TRUE(near(rgbAt(180, 200), {100, 100, 100}, 0));
    EXPECT_TRUE(near(rgbAt(100, 260), {100, 100, 100}, 0));
    EXPECT_TRUE(near(rgbAt(99, 230), {100, 100, 100}, 0));
    EXPECT_TRUE(near(rgbAt(140, 199), {100, 100, 100}, 0));
    // Scaled up smoothly: between red and transparent there is a blend, not a step.
    Rgb edge = rgbAt(140, 205);
    // x 140 is where the transparent and the red quadrant meet. A hard step would leave exactly
    // 100 or exactly 255 here, so both limits are strict.
    EXPECT_GT(edge.r, 100);
    EXPECT_LT(edge.r, 255);
}

// The premultiplied copy the game draws from: the whole picture draws exactly
// as the original, a part draws that part, and a rectangle outside the
// picture or a format we do not keep gives no copy.
TEST_F(Drawing, CloneDrawsLikeTheOriginalOrItsPart) {
    fs::path png = picture("quad.png", 4, 4, quadrants);
    Bitmap original(wide(png).c_str());
    Graphics g(dc);
    ASSERT_EQ(g.DrawImage(&original, 100, 200, 80, 60), Ok);
    const Pixels expected = snapshot();

    // The snapshot holds the whole frame, background included. The same colour as at the start has
    // to be under the clone, or the frames would differ outside the picture.
    fill(RGB(40, 151, 151));
    // Clone hands back an object the caller must delete, and null when it refuses, so each result
    // that should exist goes into a unique_ptr.
    std::unique_ptr<Bitmap> whole(original.Clone(0, 0, 4, 4, PixelFormat32bppPARGB));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetLastStatus(), Ok);
    ASSERT_EQ(g.DrawImage(whole.get(), 100, 200, 80, 60), Ok);
    EXPECT_EQ(snapshot(), expected);

    // Columns 0 and 1 of rows 2 and 3 are the green quadrant. The corners read below must be pure
    // green: a copy that still took in its old neighbours would mix in transparency or blue at its
    // edges.
    std::unique_ptr<Bitmap> green(original.Clone(0, 2, 2, 2, PixelFormat32bppPARGB));
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->GetWidth(), 2u);
    ASSERT_EQ(g.DrawImage(green.get(), 0, 0, 10, 10), Ok);
    EXPECT_TRUE(near(rgbAt(0, 0), {0, 255, 0}, 0));
    EXPECT_TRUE(near(rgbAt(9, 9), {0, 255, 0}, 0));

    // The refusals in turn: a part reaching column 5 of a picture 4 wide (3 + 2), a width of zero,
    // another pixel format, and a picture that never loaded.
    EXPECT_EQ(original.Clone(3, 3, 2, 2, PixelFormat32bppPARGB), nullptr);
    EXPECT_EQ(original.Clone(0, 0, 0, 4, PixelFormat32bppPARGB), nullptr);
    EXPECT_EQ(original.Clone(0, 0, 4, 4, 0x00021808 /* 24-bit RGB */), nullptr);
    Bitmap missing(wide(dir / "none.png").c_str());
    EXPECT_EQ(missing.Clone(0, 0, 1, 1, PixelFormat32bppPARGB), nullptr);
}

// Every alpha from 0 to 255 in runs of all lengths, over a background of
// every shade: the blend of four pixels at a time must give exactly the
// rounded premultiplied "over" of each pixel alone.
TEST_F(Drawing, EveryAlphaBlendsToTheRoundedOverOfEachPixel) {
    auto colourAt = [](int x, int y) -> Uint32 {
        // 7 has no factor in common with 256, so the 256 columns of each row run through all 256
        // alphas once. The 31 shifts every row, so an alpha lands at different places within a
        // group of four pixels.
        const Uint32 a = (x * 7 + y * 31) % 256;
        return (a << 24) | Uint32((x * 13) % 256) << 16 | Uint32((y * 29) % 256) << 8 | Uint32((x + y) % 256);
    };
    auto path = picture("alphas.png", 256, 8, colourAt);
    // An opaque picture at its own size is copied as it is.
    auto underAt = [](int x, int y) -> Uint32 {
        return 0xFF000000u | Uint32((x * 3) % 256) << 16 | Uint32(255 - x) << 8 | Uint32((x * y) % 256);
    };
    Bitmap background(wide(picture("under.png", 256, 8, underAt)).c_str()), alphas(wide(path).c_str());
    Graphics g(dc);
    ASSERT_EQ(g.DrawImage(&background, 50, 100, 256, 8), Ok);
    const Pixels before = snapshot();
    // The expected blend is worked out from this snapshot, so first make sure the background
    // arrived unchanged. At (255, 7) it is red 253, green 0, blue 249.
    ASSERT_EQ(before.at(50 + 255, 100 + 7), underAt(255, 7) & 0xFFFFFF);
    // Drawn at its own size, so that no scaling changes the colours before they are blended.
    ASSERT_EQ(g.DrawImage(&alphas, 50, 100, 256, 8), Ok);
    const Pixels after = snapshot();

    // Adding 255 before dividing by 510 rounds to the nearest: 3 * 128 / 255 is 1.506, and (768 +
    // 255) / 510 gives 2. An exact half cannot occur, since 255 is odd.
    auto rounded = [](int v, int k) { return (2 * v * k + 255) / 510; };  // v * k / 255, rounded
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 256; ++x) {
            const Uint32 s = colourAt(x, y), d = before.at(50 + x, 100 + y);
            const int a = int(s >> 24);
            Uint32 want = 0;
            for (int shift : {0, 8, 16}) {
                // Source and background are rounded separately and then added; rounding the sum
                // once could differ by one. The parts are at most a and 255 - a, so a channel
                // never passes 255 and carries into the next. Here dc is the background's channel
                // and hides the fixture's device context.
                const int sc = rounded(int((s >> shift) & 0xFF), a), dc = int((d >> shift) & 0xFF);
                want |= Uint32(sc + rounded(dc, 255 - a)) << shift;
            }
            const Uint32 got = after.at(50 + x, 100 + y);
            // Every wrong pixel is counted, but only the first five are printed, so a broken blend
            // does not flood the output with up to 2048 messages.
            if ((got & 0xFFFFFF) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " alpha " << a << std::hex << ": got 0x"
                              << (got & 0xFFFFFF) << " want 0x" << want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Drawing, JpegIsDrawnScaledWithItsColours) {
    fs::path jpg = picture("halves.jpg", 32, 16, [](int x, int) -> Uint32 { return x < 16 ? 0xFFF0E010 : 0xFF6010A0; });
    // FromFile returns an object the caller owns; it is deleted below while GDI+ is still running.
    // The colours change at x 400 of the frame, and the points read are far from it on either
    // side.
    Bitmap* bmp = Bitmap::FromFile(wide(jpg).c_str(), FALSE);
    ASSERT_EQ(bmp->GetLastStatus(), Ok);
    Graphics g(dc);
    g.DrawImage(bmp, 0, 0, 800, 550);
    EXPECT_TRUE(near(rgbAt(100, 275), {0xF0, 0xE0, 0x10}, 12));
    EXPECT_TRUE(near(rgbAt(700, 275), {0x60, 0x10, 0xA0}, 12));
    EXPECT_TRUE(near(rgbAt(799, 549), {0x60, 0x10, 0xA0}, 12));
    delete bmp;
}

// An installed game may be moved into a folder whose name is not ASCII.
TEST_F(Drawing, PictureInAFolderNamedInUtf8Loads) {
    fs::create_directories(dir / "Jos\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\xBA");
    fs::path png = picture("Jos\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\xBA/red.png", 4, 4, [](int, int) -> Uint32 { return 0xFFFF0000; });
    // widePath decodes the UTF-8 into characters. widen would make a separate character of each
    // byte of the accented letter, the euro sign and the beer mug.
    Bitmap bmp(widePath(png.string()).c_str());
    EXPECT_EQ(bmp.GetLastStatus(), Ok);
    EXPECT_EQ(bmp.GetWidth(), 4u);
}

TEST(WidePath, DecodesUtf8AndMarksWhatIsNot) {
    // Each byte that cannot be decoded gives one U+FFFD, and decoding resumes at the very next
    // byte. So "\xE2\x82z" gives two marks and keeps its z, and the three bytes of a surrogate
    // give three marks.
    const struct {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"/usr/share/games", L"/usr/share/games"},
        {"Jos\xC3\xA9/\xE2\x82\xAC/\xF0\x9F\x8D\xBA", L"Jos\u00E9/\u20AC/\U0001F37A"},
        {"a\xE9z", L"a\uFFFDz"},                       // Latin-1, not UTF-8
        {"a\xC3", L"a\uFFFD"},                          // cut short at the end
        {"\xE2\x82z", L"\uFFFD\uFFFDz"},                // cut short before a plain byte
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                  // an overlong '/'
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},        // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(widePath(c.utf8), c.wide) << c.utf8;
}

TEST_F(Drawing, JpegWithBytesAfterItsEndIsDrawnAndOneCutShortIsNot) {
    const fs::path whole = picture("whole.jpg", 64, 48, [](int x, int) -> Uint32 { return x < 32 ? 0xFFF0E010 : 0xFF6010A0; });
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 300u);
    struct Case {
        const char* what;
        std::string bytes;
        bool drawn;
    };
    // A JPEG ends with a two-byte marker, so taking off the last two bytes leaves all the picture
    // data and removes only the marker. Even that must count as cut short, while anything after
    // the marker is ignored.
    const Case cases[] = {
        {"100 bytes of padding after the end", bytes + std::string(100, '\0'), true},
        {"a tool's trailer after the end", bytes + "TRAILER" + std::string(200, '\xFF') + "written by a camera", true},
        {"cut in the middle of its data", bytes.substr(0, bytes.size() / 2), false},
        {"cut just before its end marker", bytes.substr(0, bytes.size() - 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = dir / "case.jpg";
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the time is changed and the picture loaded.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        // All cases reuse one path, and a decoded picture is shared until its file changes. Moving
        // the write time ahead by 1 to 4 seconds, one more for each case, keeps files written
        // within the same clock tick apart.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(&c - cases + 1));
        fill(RGB(0, 0, 0));
        Bitmap bmp(wide(path).c_str());
        EXPECT_EQ(bmp.GetLastStatus() == Ok, c.drawn);
        Graphics g(dc);
        g.DrawImage(&bmp, 0, 0, 800, 550);
        if (c.drawn) {
            EXPECT_TRUE(near(rgbAt(100, 275), {0xF0, 0xE0, 0x10}, 12));
            EXPECT_TRUE(near(rgbAt(700, 275), {0x60, 0x10, 0xA0}, 12));
        } else {
            EXPECT_TRUE(near(rgbAt(100, 275), {0, 0, 0}, 0)) << "a cut picture drew something";
        }
    }
}

TEST_F(Drawing, LargePictureDrawnSmallIsAveragedNotSampled) {
    // One-pixel stripes: any point sampling gives black or white, a filter gives grey.
    fs::path png = picture("stripes.png", 400, 300, [](int x, int) -> Uint32 { return x % 2 ? 0xFFFFFFFF : 0xFF000000; });
    Bitmap bmp(wide(png).c_str());
    Graphics g(dc);
    // 400 columns shrink to 43, so each one drawn covers about 9.3 stripes. It can hold a little
    // more white than black or the reverse, hence grey 128 with a tolerance of 30.
    g.DrawImage(&bmp, 300, 300, 43, 31);
    for (int y = 300; y < 331; y += 5)
        for (int x = 300; x < 343; ++x) EXPECT_TRUE(near(rgbAt(x, y), {128, 128, 128}, 30)) << x << "," << y;
}

TEST_F(Drawing, MissingOrUndecodablePictureDrawsNothing) {
    {
        std::ofstream garbage(dir / "garbage.png", std::ios::binary);
        garbage << "\x89PNG not really a picture";
    }
    std::ofstream(dir / "empty.jpg").close();
    fs::create_directories(dir / "folder.png");
    // Four ways to fail: no file, a PNG's first bytes followed by text, a file of no bytes, and a
    // folder with a picture's name.
    const fs::path paths[] = {dir / "missing.png", dir / "garbage.png", dir / "empty.jpg", dir / "folder.png"};
    const Pixels before = snapshot();
    Graphics g(dc);
    for (const fs::path& p : paths) {
        Bitmap bmp(wide(p).c_str());
        EXPECT_NE(bmp.GetLastStatus(), Ok) << p;
        EXPECT_EQ(bmp.GetWidth(), 0u) << p;
        EXPECT_NE(g.DrawImage(&bmp, 0, 0, 800, 550), Ok) << p;
        Bitmap* fromFile = Bitmap::FromFile(wide(p).c_str(), FALSE);
        // A failed load still gives an object, never null here; its status tells of the failure.
        // Drawing it, or drawing a null picture as below, must leave the frame alone.
        ASSERT_NE(fromFile, nullptr);
        g.DrawImage(fromFile, 10, 10, 43, 31);
        delete fromFile;
    }
    g.DrawImage(nullptr, 0, 0, 10, 10);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Drawing, PictureOffTheEdgesIsClippedAndOddRectanglesAreHarmless) {
    fs::path png = picture("red.png", 8, 8, [](int, int) -> Uint32 { return 0xFFFF0000; });
    Bitmap bmp(wide(png).c_str());
    Graphics g(dc);
    // From -20, 30 pixels end before column 10, so (9, 9) is the last one painted. The second
    // drawing starts at 790 and would run to 819, but stops at the frame's edge.
    g.DrawImage(&bmp, -20, -20, 30, 30);
    g.DrawImage(&bmp, 790, 540, 30, 30);
    EXPECT_TRUE(near(rgbAt(9, 9), {255, 0, 0}, 0));
    EXPECT_TRUE(near(rgbAt(10, 10), {40, 151, 151}, 0));
    EXPECT_TRUE(near(rgbAt(799, 549), {255, 0, 0}, 0));
    EXPECT_TRUE(near(rgbAt(789, 549), {40, 151, 151}, 0));

    const Pixels before = snapshot();
    // None of these may change a pixel: zero width, negative width, wholly right of the frame,
    // wholly above it (-100 + 50 is still negative), and a size of 100000 each way, which covers
    // the frame but must be turned down rather than scaled.
    for (auto [x, y, w, h] : {std::array{0, 0, 0, 10}, std::array{0, 0, -5, 10}, std::array{900, 0, 10, 10},
                              std::array{0, -100, 10, 50}, std::array{0, 0, 100000, 100000}})
        g.DrawImage(&bmp, x, y, w, h);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Drawing, SameFileIsDecodedOnceAndReadAgainWhenItChanges) {
    fs::path png = picture("sprite.png", 8, 8, [](int, int) -> Uint32 { return 0xFF0000FF; });
    Bitmap first(wide(png).c_str()), second(wide(png).c_str());
    // Equal pointers are the proof of sharing: two objects made from the same file give the very
    // same scaled surface, and asking again does not make another.
    SDL_Surface* a = Picture::of(first).scaled(43, 31);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Picture::of(second).scaled(43, 31), a);  // one decode, one scaling, shared
    EXPECT_EQ(Picture::of(first).scaled(43, 31), a);

    picture("sprite.png", 9, 9, [](int, int) -> Uint32 { return 0xFFFFFF00; });
    Bitmap third(wide(png).c_str());
    EXPECT_EQ(third.GetWidth(), 9u);
    Graphics g(dc);
    g.DrawImage(&third, 0, 0, 10, 10);
    EXPECT_TRUE(near(rgbAt(5, 5), {255, 255, 0}, 0));
    g.DrawImage(&first, 20, 0, 10, 10);  // an older object keeps the picture it was made with
    EXPECT_TRUE(near(rgbAt(25, 5), {0, 0, 255}, 0));
}

class Text : public Drawing {
protected:
    void SetUp() override {
        // The base goes first, since a font can only be opened once GDI+ has started. TearDown
        // runs in the opposite order.
        Drawing::SetUp();
        family = std::make_unique<FontFamily>(L"Times New Roman", nullptr);
        font = std::make_unique<Font>(family.get(), 24.0f, FontStyleRegular, UnitPixel);
        ASSERT_EQ(font->GetLastStatus(), Ok);
    }
    void TearDown() override {
        font.reset();  // before the shutdown, as the game must
        family.reset();
        Drawing::TearDown();
    }
    // Bounding box of the pixels that differ from the background colour.
    SDL_Rect changed(Rgb background) {
        const Pixels shot = snapshot();
        // The box starts inside out, so the first differing pixel sets all four edges. If nothing
        // differs the result is {800, 550, -800, -550}, with a negative size. The comparison is
        // exact, so even the faintest smoothed edge counts.
        int x0 = 800, y0 = 550, x1 = -1, y1 = -1;
        for (int y = 0; y < 550; ++y)
            for (int x = 0; x < 800; ++x) {
                Rgb p = rgb(shot.at(x, y));
                if (p.r != background.r || p.g != background.g || p.b != background.b) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    std::unique_ptr<FontFamily> family;
    std::unique_ptr<Font> font;
};

TEST_F(Text, TimesNewRomanIsTheMetricCompatibleLiberationSerif) {
    EXPECT_EQ(family->GetLastStatus(), Ok);
    const std::string& file = FamilyData::of(*family).path;
    EXPECT_NE(file.find("LiberationSerif-Regular"), std::string::npos) << file;
    // The size is the em in pixels: Liberation Serif's line is about 1.15 em.
    EXPECT_NEAR(TTF_FontHeight(face(*font)), 24 * 1.15, 2);
    // A second font from the same family, to show that the size belongs to the font. Its line
    // should be about 13.8 pixels high against 27.6 for the 24 pixel one, so a tolerance of 2
    // still tells them apart.
    Font small(family.get(), 12.0f, FontStyleRegular, UnitPixel);
    EXPECT_NEAR(TTF_FontHeight(face(small)), 12 * 1.15, 2);
}

TEST_F(Text, TextLandsAtItsPointInTheBrushColourAndNowhereElse) {
    fill(RGB(255, 255, 255));
    SolidBrush red(Color(255, 255, 0, 0));
    Graphics g(dc);
    ASSERT_EQ(g.DrawString(L"score: 120", -1, font.get(), PointF(200, 300), &red), Ok);
    SDL_Rect box = changed({255, 255, 255});
    // The glyphs may start a little right of and below the point, for their side bearing and the
    // space above the capitals, but never left of it or above it.
    EXPECT_GE(box.x, 200);
    EXPECT_LE(box.x, 204);
    EXPECT_GE(box.y, 300);
    EXPECT_LE(box.y, 310);
    EXPECT_GT(box.w, 60);
    EXPECT_LT(box.w, 160);
    EXPECT_LE(box.y + box.h, 300 + 30);
    // Anti-aliased red over white: red stays full, green and blue fade together.
    int solid = 0, partial = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            Rgb p = rgbAt(x, y);
            EXPECT_EQ(p.r, 255);
            EXPECT_NEAR(p.g, p.b, 1);
            // Green falls from 255 as the letter covers more of the pixel: below 30 is as good as
            // solid, 30 to 224 is a smoothed edge, and anything lighter counts as neither.
            if (p.g < 30) ++solid;
            else if (p.g < 225) ++partial;
        }
    EXPECT_GT(solid, 50);
    EXPECT_GT(partial, 20);
}

TEST_F(Text, LengthLimitsTheTextAndTransparentOrEmptyTextDrawsNothing) {
    fill(RGB(255, 255, 255));
    Graphics g(dc);
    SolidBrush black(Color(255, 0, 0, 0));
    // The first five characters of "lives: 3" are "lives", so the box must be as wide as that of
    // the word drawn whole with -1, which means up to the terminating null.
    g.DrawString(L"lives: 3", 5, font.get(), PointF(10, 20), &black);
    int limited = changed({255, 255, 255}).w;
    fill(RGB(255, 255, 255));
    g.DrawString(L"lives", -1, font.get(), PointF(10, 20), &black);
    EXPECT_EQ(changed({255, 255, 255}).w, limited);

    fill(RGB(255, 255, 255));
    const Pixels before = snapshot();
    SolidBrush clear(Color(0, 0, 0, 0));
    g.DrawString(L"invisible", -1, font.get(), PointF(10, 20), &clear);
    g.DrawString(L"", -1, font.get(), PointF(10, 20), &black);
    g.DrawString(L"far away", -1, font.get(), PointF(5000, -5000), &black);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Text, FontThatDidNotOpenDrawsNoText) {
    fill(RGB(255, 255, 255));
    const Pixels before = snapshot();
    FontFamily none(L"", nullptr);
    EXPECT_EQ(none.GetLastStatus(), FontFamilyNotFound);
    Font noFamily(&none, 24.0f, FontStyleRegular, UnitPixel);
    Font noSize(family.get(), 0.0f, FontStyleRegular, UnitPixel);
    Font nullFamily(nullptr, 24.0f, FontStyleRegular, UnitPixel);
    Graphics g(dc);
    SolidBrush black(Color(255, 0, 0, 0));
    // A family that was not found, a size of zero and a null family: building the font only sets a
    // status, and drawing with it must report an error too.
    for (const Font* f : {&noFamily, &noSize, &nullFamily}) {
        EXPECT_NE(f->GetLastStatus(), Ok);
        EXPECT_NE(g.DrawString(L"score: 0", -1, f, PointF(10, 10), &black), Ok);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Text, RenderedTextsAreReusedAndTheirNumberStaysBounded) {
    SDL_Surface* once = rendered(*font, L"f-rate: 16", 0xFF0000FF);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(rendered(*font, L"f-rate: 16", 0xFF0000FF), once);
    EXPECT_NE(rendered(*font, L"f-rate: 16", 0xFFFF0000), once);  // another colour is another text

    Graphics g(dc);
    SolidBrush blue(Color(255, 0, 0, 255));
    // A hundred different texts, from 0 to 990, as a rising score makes them. Surfaces fetched
    // before this loop may be gone after it, so they are not looked at again.
    for (int score = 0; score < 1000; score += 10)
        g.DrawString((L"score: " + std::to_wstring(score)).c_str(), -1, font.get(), PointF(10, 50), &blue);
    EXPECT_LE(FontData::of(*font).cache.size(), FontData::cacheLimit);
    // The one just drawn is still there, and an evicted one renders again.
    SDL_Surface* last = rendered(*font, L"score: 990", 0xFF0000FF);
    EXPECT_EQ(rendered(*font, L"score: 990", 0xFF0000FF), last);
    EXPECT_NE(rendered(*font, L"score: 0", 0xFF0000FF), nullptr);
}

TEST_F(Text, BytesAboveAsciiShowAsTheirLatin1Characters) {
    EXPECT_EQ(widen("Ren\xE9 \xC0"), L"Ren\u00E9 \u00C0");
    // The length is given because a plain literal would end at its null byte; widen must carry
    // that byte through.
    EXPECT_EQ(widen(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    // Three e-acute glyphs, not replacement boxes: the width matches the UTF-8 text.
    SDL_Surface* s = rendered(*font, widen("\xE9\xE9\xE9"), 0xFF000000);
    ASSERT_NE(s, nullptr);
    int w = 0, h = 0;
    // The same face measures the same three letters given as UTF-8, so the expected width follows
    // whatever font version is installed.
    ASSERT_EQ(TTF_SizeUTF8(face(*font), "\xC3\xA9\xC3\xA9\xC3\xA9", &w, &h), 0);
    EXPECT_EQ(s->w, w);
    // Beyond the font, and not characters at all: no crash.
    EXPECT_NO_FATAL_FAILURE(rendered(*font, std::wstring{L'x', wchar_t(0x1F37A), wchar_t(0xD800), wchar_t(0x7FFFFFFF)}, 0xFF000000));
}

// A character the family's face has no glyph for (a Georgian name, in a
// table edited by hand) comes from a face that has one, at the same size and
// on the same baseline; the rest of the text stays in the family's own face.
TEST_F(Text, ACharacterTheFaceLacksIsDrawnInAFaceThatHasIt) {
    // The test means nothing if the family's own face can draw this letter, so that is made sure
    // of first.
    ASSERT_FALSE(TTF_GlyphIsProvided32(face(*font), 0x10D0)) << "Liberation Serif has Georgian now: pick another script";
    // Copies the first w columns into a vector, so that the comparison no longer depends on the
    // surface, and so that the start of a wider text can be compared with a narrower one.
    const auto pixelsOf = [](SDL_Surface* s, int w) {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < w; ++x) px.push_back(static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x]);
        return px;
    };
    SDL_Surface* an = rendered(*font, L"\u10D0", 0xFF000000);
    ASSERT_NE(an, nullptr);
    const auto anPixels = pixelsOf(an, an->w);
    // The second letter tells real glyphs from placeholders: two missing-glyph marks would have
    // equal width and equal pixels.
    SDL_Surface* ban = rendered(*font, L"\u10D1", 0xFF000000);
    ASSERT_NE(ban, nullptr);
    // Two letters, not twice the mark of a missing glyph.
    EXPECT_TRUE(an->w != ban->w || anPixels != pixelsOf(ban, ban->w));
    SDL_Surface* b = rendered(*font, L"B", 0xFF000000);
    ASSERT_NE(b, nullptr);
    const int bWidth = b->w;
    const auto bPixels = pixelsOf(b, bWidth);
    SDL_Surface* both = rendered(*font, L"B\u10D0", 0xFF000000);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->h, b->h) << "the line keeps the family's height";
    EXPECT_EQ(both->w, bWidth + an->w);
    EXPECT_EQ(pixelsOf(both, bWidth), bPixels) << "the family's letters stay where they were";
    RectF box;
    Graphics g(dc);
    ASSERT_EQ(g.MeasureString(L"B\u10D0", -1, font.get(), PointF(0, 0), &box), Ok);
    EXPECT_EQ(box.Width, static_cast<REAL>(both->w)) << "measured as drawn";
}

TEST(GdiplusLifetime, FontsOutlivingShutdownAreHarmless) {
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    auto family = std::make_unique<FontFamily>(L"Times New Roman", nullptr);
    auto font = std::make_unique<Font>(family.get(), 18.0f, FontStyleRegular, UnitPixel);
    ASSERT_NE(rendered(*font, L"Bob", 0xFFFFFFFF), nullptr);
    GdiplusShutdown(token);
    // The font object is still there, but the shutdown has closed what it draws with, so asking
    // for a text gives null instead of using a closed face.
    EXPECT_EQ(rendered(*font, L"Alice", 0xFFFFFFFF), nullptr);
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    font.reset();  // opened by the previous start-up: must not touch the new one
    // The family dates from the first start-up and still serves to open a font in the second. This
    // font and the family are destroyed only after the last shutdown, which must be harmless as
    // well.
    Font again(family.get(), 18.0f, FontStyleRegular, UnitPixel);
    EXPECT_NE(rendered(again, L"Bob", 0xFFFFFFFF), nullptr);
    GdiplusShutdown(token);
}

}  // namespace
