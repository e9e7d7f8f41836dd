// The pictures the game loads: present, decodable, at the size they are drawn,
// sprites cut out, backgrounds that match the game's own counter layouts, and
// the places where the game writes text kept readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "pictures.h"

using namespace mediatest;

namespace {

class MediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
};

std::string magicOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    char b[8] = {};
    f.read(b, 8);
    if (static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) return "jpeg";
    if (std::string(b + 1, 3) == "PNG") return "png";
    return "other";
}

// Relative luminance (0 black .. 1 white) of an sRGB colour.
double luminance(Rgba c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// Share of the pixels in a rectangle whose text in colour `ink` would read
// (contrast of at least `minContrast`).
double readableShare(const Picture& p, int x0, int y0, int x1, int y1, Rgba ink, double minContrast) {
    const double li = luminance(ink);
    int good = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (contrast(luminance(p.at(x, y)), li) >= minContrast) ++good;
    return static_cast<double>(good) / all;
}

TEST_F(MediaTest, EveryPictureDecodesAtItsDrawnSizeInItsFormat) {
    for (const PictureFile& f : PICTURES) {
        SCOPED_TRACE(f.name);
        const std::string path = mediaPath(f.name);
        const Picture p(path);
        ASSERT_GT(p.w, 0) << "missing or undecodable: " << IMG_GetError();
        EXPECT_EQ(p.w, f.w);
        EXPECT_EQ(p.h, f.h);
        EXPECT_EQ(magicOf(path), f.sprite ? "png" : "jpeg");
        EXPECT_EQ(p.hasAlpha, f.sprite);
    }
}

// A sprite is a figure on a see-through background: its corners are clear,
// a good part of it is clear, and a good part is solid.
TEST_F(MediaTest, SpritesAreCutOutFigures) {
    for (const PictureFile& f : PICTURES) {
        if (!f.sprite || !f.figure) continue;
        SCOPED_TRACE(f.name);
        const Picture p(mediaPath(f.name));
        ASSERT_EQ(p.w, f.w);
        EXPECT_EQ(p.at(0, 0).a, 0);
        EXPECT_EQ(p.at(p.w - 1, 0).a, 0);
        EXPECT_EQ(p.at(0, p.h - 1).a, 0);
        EXPECT_EQ(p.at(p.w - 1, p.h - 1).a, 0);
        int clear = 0, solid = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const int a = p.at(x, y).a;
                clear += a == 0;
                solid += a == 255;
            }
        const double n = p.w * p.h;
        EXPECT_GT(clear / n, 0.1);
        EXPECT_GT(solid / n, 0.3);
    }
}

// The eight customers are eight different pictures, so the number of beers
// and the direction can be told apart on screen.
// The theme folder an icon goes to is named after its size, so the PNG must be
// exactly that square, with see-through corners round an opaque tile.
TEST_F(MediaTest, IconsAreSquareTilesAtTheSizeInTheirName) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = "icons/mugsley-" + std::to_string(size) + ".png";
        SCOPED_TRACE(name);
        const Picture p(mediaPath(name));
        ASSERT_EQ(p.w, size);
        ASSERT_EQ(p.h, size);
        EXPECT_TRUE(p.hasAlpha);
        EXPECT_EQ(p.at(0, 0).a, 0);
        EXPECT_EQ(p.at(size - 1, size - 1).a, 0);
        EXPECT_EQ(p.at(size / 2, size / 2).a, 255);
    }
    std::ifstream svg(mediaPath("icons/mugsley.svg"));
    std::string head(300, '\0');
    svg.read(head.data(), 300);
    EXPECT_NE(head.find("<svg"), std::string::npos);
    EXPECT_NE(head.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST_F(MediaTest, CustomerPicturesAreAllDifferent) {
    const char* names[] = {"cliente1.png", "cliente2.png", "cliente3.png", "cliente4.png",
                           "cliente01.png", "cliente02.png", "cliente03.png", "cliente04.png"};
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) {
            const Picture a(mediaPath(names[i])), b(mediaPath(names[j]));
            ASSERT_EQ(a.px.size(), b.px.size());
            EXPECT_NE(a.px, b.px) << names[i] << " and " << names[j];
        }
}

// How far a rectangle strays from a calm backdrop: the largest distance of a
// pixel from the rectangle's median colour, and the largest step between two
// neighbouring pixels. A soft gradient or a faint texture keeps both small; a
// flag, a sign, a bird or a ridge line does not.
struct Calm {
    int spread = 0, step = 0;
};

Calm calmOf(const Picture& p, int x0, int y0, int x1, int y1) {
    std::vector<int> ch[3];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba c = p.at(x, y);
            ch[0].push_back(c.r), ch[1].push_back(c.g), ch[2].push_back(c.b);
        }
    int med[3];
    for (int i = 0; i < 3; ++i) {
        std::nth_element(ch[i].begin(), ch[i].begin() + ch[i].size() / 2, ch[i].end());
        med[i] = ch[i][ch[i].size() / 2];
    }
    const Rgba median{med[0], med[1], med[2], 255};
    Calm k;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            k.spread = std::max(k.spread, distance(p.at(x, y), median));
            if (x + 1 < x1) k.step = std::max(k.step, distance(p.at(x, y), p.at(x + 1, y)));
            if (y + 1 < y1) k.step = std::max(k.step, distance(p.at(x, y), p.at(x, y + 1)));
        }
    return k;
}

// The status texts are drawn straight onto every background, in blue: the
// 24 px level, lives and score texts with the life icons at the top left and
// the small frame-time text at the top right. Under each text's box the
// picture stays light and calm, whatever the level.
TEST_F(MediaTest, StatusLineAreasStayLightAndCalmOnEveryLevel) {
    const Rgba blue{0, 0, 255, 255};
    const struct {
        const char* what;
        int x0, y0, x1, y1;
    } boxes[] = {
        {"level", 10, 20, 130, 48},
        {"lives and their icons", 130, 10, 330, 48},
        {"score", 10, 50, 230, 78},
        {"frame time", 730, 5, 800, 21},
    };
    for (int lev = 1; lev <= 6; ++lev) {
        SCOPED_TRACE(LEVEL_FILES[lev]);
        const Picture p(mediaPath(LEVEL_FILES[lev]));
        ASSERT_EQ(p.w, WIDTH);
        EXPECT_GT(readableShare(p, 0, 0, 360, 80, blue, 4.5), 0.99);  // level, lives, score
        EXPECT_GT(readableShare(p, 725, 0, 800, 22, blue, 4.5), 0.99);  // frame time
        for (const auto& b : boxes) {
            const Calm k = calmOf(p, b.x0, b.y0, b.x1, b.y1);
            EXPECT_LE(k.spread, 40) << b.what;
            EXPECT_LE(k.step, 32) << b.what;
        }
    }
}

// The leaderboard rows and message are white, red or yellow on this panel.
TEST_F(MediaTest, LeaderboardPanelIsDarkUnderRowsAndMessage) {
    const Picture p(mediaPath("classifica.jpg"));
    ASSERT_EQ(p.w, 600);
    const Rgba red{255, 0, 0, 255};
    // In panel coordinates: rows from y 80 to 330 at x 60..290 and 350..580,
    // the message line at y 350..376.
    EXPECT_GT(readableShare(p, 60, 80, 290, 330, red, 3.0), 0.98);
    EXPECT_GT(readableShare(p, 350, 80, 580, 330, red, 3.0), 0.98);
    EXPECT_GT(readableShare(p, 30, 350, 580, 376, red, 3.0), 0.98);
}

// ---------------------------------------------------------------- counters

// The counter top is one colour along its whole length, row by row. On each
// level the rows just under the customers' feet and just above a mug's base
// must show that colour from the entry edge to the mug's starting place, must
// not go on far past the bartender's end, and the wall the customers stand
// against must not be counter-coloured.
struct CounterCheck {
    int level, counter;
    int spanX0, spanX1;  // where customers walk and mugs slide, mug included
    int beyondX0, beyondX1;
    int rows[2];
    int wallRow;
};

constexpr int MUG_W = 27, MUG_H = 35, CUSTOMER_H = 31;
constexpr int MATCH = 30;       // JPEG noise and the counter's own shading stay inside this
constexpr int PAST_END = 28;    // room past the mug's start for the tap and the counter's end

CounterCheck checkFor(int lev, int c) {
    level = lev;
    init();
    const table& t = tavoli[c];
    CounterCheck k{};
    k.level = lev;
    k.counter = c;
    if (t.posizione == 0) {
        k.spanX0 = 0;
        k.spanX1 = t.l + MUG_W;
        k.beyondX0 = t.l + MUG_W + PAST_END;
        k.beyondX1 = WIDTH;
    } else {
        k.spanX0 = WIDTH - t.l;
        k.spanX1 = WIDTH;
        k.beyondX0 = 0;
        k.beyondX1 = WIDTH - t.l - PAST_END;
    }
    k.rows[0] = POSY_CLIENTS[c] + CUSTOMER_H + 3;
    k.rows[1] = POSY_DRINKS[c] + MUG_H - 3;
    k.wallRow = POSY_CLIENTS[c] + 12;
    return k;
}

double matchingShare(const Picture& p, int y, int x0, int x1, Rgba ref) {
    int match = 0, all = 0;
    for (int x = std::max(0, x0); x < std::min(p.w, x1); x += 2, ++all)
        if (distance(p.at(x, y), ref) <= MATCH) ++match;
    return all ? static_cast<double>(match) / all : 0.0;
}

TEST_F(MediaTest, CountersLieUnderTheCustomerAndMugRowsOfEveryLevel) {
    for (int lev = 1; lev <= 6; ++lev) {
        const Picture p(mediaPath(LEVEL_FILES[lev]));
        ASSERT_EQ(p.w, WIDTH) << LEVEL_FILES[lev];
        for (int c = 0; c < NUM_TABLES; ++c) {
            const CounterCheck k = checkFor(lev, c);
            SCOPED_TRACE(std::string(LEVEL_FILES[lev]) + " counter " + std::to_string(c));
            const int mid = (k.spanX0 + k.spanX1) / 2;
            for (int y : k.rows) {
                const Rgba ref = p.at(mid, y);
                // the whole way along, bar a few pixels at the picture's edge
                EXPECT_EQ(matchingShare(p, y, k.spanX0 + 3, k.spanX1 - 3, ref), 1.0) << "row " << y;
                if (k.beyondX1 - k.beyondX0 >= 20) {
                    EXPECT_LT(matchingShare(p, y, k.beyondX0, k.beyondX1, ref), 0.15) << "row " << y;
                }
                EXPECT_LT(matchingShare(p, k.wallRow, k.spanX0, k.spanX1, ref), 0.3) << "row " << y;
            }
        }
    }
}

// The check above must fail for a background drawn for another layout: the
// level-1 picture does not fit the level-4 counters, and so on round the six.
TEST_F(MediaTest, CounterCheckRejectsAnotherLevelsBackground) {
    for (int lev = 1; lev <= 6; ++lev) {
        const int other = lev % 6 + 1;
        const Picture p(mediaPath(LEVEL_FILES[other]));
        ASSERT_EQ(p.w, WIDTH);
        bool fits = true;
        for (int c = 0; c < NUM_TABLES && fits; ++c) {
            const CounterCheck k = checkFor(lev, c);
            const int mid = (k.spanX0 + k.spanX1) / 2;
            for (int y : k.rows) {
                const Rgba ref = p.at(mid, y);
                if (matchingShare(p, y, k.spanX0 + 3, k.spanX1 - 3, ref) < 1.0) fits = false;
                if (k.beyondX1 - k.beyondX0 >= 20 && matchingShare(p, y, k.beyondX0, k.beyondX1, ref) >= 0.15)
                    fits = false;
            }
        }
        EXPECT_FALSE(fits) << LEVEL_FILES[other] << " passes for the layout of level " << lev;
    }
}

}  // namespace
