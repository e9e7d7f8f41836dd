// Every row of the leaderboard inside its columns, whatever a hand-edited
// table holds: the frame drawn with a row's name and without it must match
// everywhere past the name's column, pixel for pixel; and a name that fits
// is drawn exactly as a plain text at the row's place, as before. The same
// test on every system that reads pixels back: our drawing layer over SDL
// here, the system's GDI+ under Wine.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "leaderboard/board.h"
#include "leaderboard/screen.h"
#include "platform/gdiplus.h"
#include "render/assets.h"
#include "render/widen.h"
#include "tests/support/pixels.h"

namespace {

class Columns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
        createFonts();
        ASSERT_EQ(font3->GetLastStatus(), Gdiplus::Ok);
    }
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(GetDC(nullptr), WIDTH, HEIGHT);
        ASSERT_NE(bitmap, nullptr);
        SelectObject(dc, bitmap);
        black = CreateSolidBrush(RGB(0, 0, 0));
        for (int i = 0; i < TOP_ROWS; ++i) {
            board.names[i] = "Row" + std::to_string(i + 1);
            board.scores[i] = 1000 - 10 * i;
        }
        board.placed = true;
    }
    void TearDown() override {
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(black);
    }

    // The leaderboard over a black frame, without its panel picture.
    Pixels frame() {
        const RECT all{0, 0, WIDTH, HEIGHT};
        FillRect(dc, &all, black);
        Gdiplus::Graphics gf(dc);
        classifica(board, &gf);
        return readPixels(dc);
    }

    static inline ULONG_PTR token = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HBRUSH black = nullptr;
    Leaderboard board;
};

// The first pixel of [x0, x1) by [y0, y1) where two frames differ, or "".
std::string difference(const Pixels& a, const Pixels& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return "";
}

// The rightmost column of [x0, x1) by [y0, y1) holding a lit pixel, or -1.
int rightmostInk(const Pixels& p, int x0, int y0, int x1, int y1) {
    int right = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((p.at(x, y) & 0xFFFFFF) != 0) right = std::max(right, x);
    return right;
}

// A name's pixels stay before its column's edge, two pixels short of its
// points; the points two short of the next column, or at the panel's right
// edge. In
// the row of the player naming himself too (red), and in both columns.
TEST_F(Columns, EveryRowKeepsInsideItsColumns) {
    std::string huge;
    while (huge.size() < 65536) huge += "Hand-edited WWW \xd0\x9a\xd0\xb8\xd1\x80 ";
    struct Case {
        const char* what;
        std::string name;
        int score;
        bool wide;  // too wide for the column: it fills it nearly to its edge
    };
    const Case cases[] = {
        {"twelve of the widest letters", std::string(12, 'W'), 1000, true},
        {"twelve capital M's", std::string(12, 'M'), 1000, true},
        {"a name of 65 KB", huge, 1000, true},
        {"Chinese, Cyrillic and Greek in UTF-8", "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87 "
                                                 "\xd0\x9a\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb "
                                                 "\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9", 1000, true},
        {"the lowest score there is", "Low", -2147483647 - 1, false},
    };
    for (const Case& c : cases) {
        for (int row : {0, 9, 10, 19}) {
            for (bool naming : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", rank " + std::to_string(row + 1) + (naming ? ", being named" : ""));
                board.highlighted[row] = naming;
                board.confirmed = !naming;
                const int x = row < 10 ? 160 : 450, y = 130 + 25 * (row % 10);
                const int nameEdge = x + 148, pointsEdge = row < 10 ? 448 : 700;
                board.scores[row] = 500;
                board.names[row] = "";
                const Pixels nameless = frame();
                board.names[row] = c.name;
                const Pixels named = frame();
                EXPECT_EQ(difference(named, nameless, nameEdge, y, WIDTH, y + 25), "") << "the name reaches past its column";
                const int ink = rightmostInk(named, x, y, nameEdge, y + 25);
                EXPECT_GT(ink, x + 30) << "the name does not show";
                if (c.wide) {
                    EXPECT_GE(ink, x + (nameEdge - x) * 2 / 3) << "the name stops well short of its column's edge";
                }

                board.scores[row] = c.score;
                const Pixels scored = frame();
                EXPECT_EQ(difference(scored, named, 0, y, x, y + 25), "") << "the points reach into the name's column";
                EXPECT_EQ(difference(scored, named, pointsEdge, y, WIDTH, y + 25), "") << "the points reach past their column";
                board.highlighted[row] = false;
                board.names[row] = "Row" + std::to_string(row + 1);
                board.scores[row] = 1000 - 10 * row;
            }
        }
    }
}

// What fits is drawn as the row's text at its place and nothing more: the
// screen a keyboard player has always seen. Twelve letters of a typed name
// fit, and so do twelve underscores at the lowest rank.
TEST_F(Columns, ARowThatFitsIsTheTextAtItsPlace) {
    const std::string names[] = {"Bob", "Ann         ", std::string(12, '_'), "\xc3\x89lo\xc3\xafse"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const int row = 19, x = 450, y = 355;
        board.names[row] = name;
        board.scores[row] = 2147483647;
        const Pixels drawn = frame();
        const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        const RECT all{0, 0, WIDTH, HEIGHT};
        FillRect(dc, &all, black);
        {
            Gdiplus::Graphics gf(dc);
            const std::wstring text = L" 20. " + widen(name);
            gf.DrawString(text.c_str(), -1, font3, Gdiplus::PointF(x, y), &white);
            gf.DrawString(L"2147483647", -1, font3, Gdiplus::PointF(x + 150, y), &white);
        }
        const Pixels plain = readPixels(dc);
        EXPECT_EQ(difference(drawn, plain, x, y, WIDTH, y + 25), "");
    }
}

}  // namespace
