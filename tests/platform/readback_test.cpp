// What is drawn into a memory device context reads back the same through the
// pixel helper on every system: our layers over SDL here, Windows' own GDI and
// GDI+ under Wine. Every other test that checks pixels stands on this.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gdiplus.h"
#include "tests/support/pixels.h"

namespace {

class Readback : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(GetDC(nullptr), 40, 30);
        ASSERT_NE(bitmap, nullptr);
        SelectObject(dc, bitmap);
    }
    void TearDown() override {
        DeleteDC(dc);
        DeleteObject(bitmap);
        Gdiplus::GdiplusShutdown(token);
    }
    void fill(const RECT& r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }

    ULONG_PTR token = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
};

TEST_F(Readback, PixelsComeBackAsRgbAtTheirPlace) {
    fill({0, 0, 40, 30}, RGB(40, 151, 151));
    fill({10, 5, 12, 8}, RGB(200, 10, 20));  // right and bottom edges are outside
    const Pixels p = readPixels(dc);
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 30);
    ASSERT_EQ(p.rgb.size(), 40u * 30u);
    const struct {
        int x, y;
        std::uint32_t rgb;
    } cases[] = {
        {0, 0, 0x289797}, {39, 29, 0x289797}, {10, 5, 0xC80A14}, {11, 7, 0xC80A14},
        {12, 5, 0x289797}, {10, 8, 0x289797}, {9, 6, 0x289797},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.at(c.x, c.y), c.rgb) << c.x << "," << c.y;
        EXPECT_EQ(pixelAt(dc, c.x, c.y), c.rgb) << c.x << "," << c.y;
    }
}

TEST_F(Readback, DrawingThroughGdiplusShowsInTheSamePixels) {
    fill({0, 0, 40, 30}, RGB(255, 255, 255));
    Gdiplus::Graphics g(dc);
    const Gdiplus::SolidBrush half(Gdiplus::Color(128, 0, 0, 0));
    ASSERT_EQ(g.FillRectangle(&half, 20, 0, 20, 30), Gdiplus::Ok);
    const Pixels p = readPixels(dc);
    EXPECT_EQ(p.at(19, 15), 0xFFFFFFu);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int((p.at(20, 15) >> shift) & 0xFF), 127, 2);
    EXPECT_EQ(p.at(20, 15), pixelAt(dc, 20, 15));
}

TEST_F(Readback, AContextWithoutABitmapHasNoPixels) {
    HDC bare = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(readPixels(bare).empty());
    DeleteDC(bare);
    fill({0, 0, 40, 30}, RGB(1, 2, 3));
    EXPECT_EQ(pixelAt(dc, 40, 0), 0u) << "outside the bitmap";
    EXPECT_EQ(pixelAt(dc, -1, 0), 0u);
}

}  // namespace
