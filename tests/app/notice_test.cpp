// The sound notice over every bar's real picture: it must stand on a card of
// its own, readable whatever the bar shows there, and keep clear of the status
// texts and of the play.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "game/game.h"
#include "render/card.h"
#include "render/render.h"
#include "platform/utf8.h"
#include "source_dir.h"
#include "tests/app/game_window.h"
#include "tests/game/fixture.h"
#include "tests/support/pixels.h"

namespace {

struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// Where two frames differ.
Box differing(const Pixels& a, const Pixels& b) {
    Box box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }
std::uint32_t rgbOf(const Gdiplus::Color& c) {
    return (std::uint32_t(c.GetR()) << 16) | (std::uint32_t(c.GetG()) << 8) | c.GetB();
}

// A pixel of the card: its frame, its parchment, or ink between parchment
// and the text's colour. Anything else is the bar showing through.
bool ofTheCard(std::uint32_t p) {
    const std::uint32_t paper = rgbOf(card::PARCHMENT), ink = rgbOf(card::INK);
    if (p == rgbOf(card::FRAME)) return true;
    // How far from paper to ink, by the green channel, which differs most.
    const double t = double(channel(p, 8) - channel(paper, 8)) / (channel(ink, 8) - channel(paper, 8));
    if (t < -0.03 || t > 1.03) return false;
    for (int shift : {0, 8, 16}) {
        const double expected = channel(paper, shift) + t * (channel(ink, shift) - channel(paper, shift));
        if (std::abs(channel(p, shift) - expected) > 8) return false;
    }
    return true;
}

double luminance(std::uint32_t p) {
    double sum = 0;
    const double weight[] = {0.0722, 0.7152, 0.2126};  // blue, green, red
    for (int i = 0; i < 3; ++i) {
        const double c = channel(p, 8 * i) / 255.0;
        sum += weight[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

class SoundNotice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mediaFolder = widePath(std::string(MUGSLEY_SOURCE_DIR) + "/media");
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr);
    }
    void SetUp() override { saved = std::cout.rdbuf(log.rdbuf()); }
    void TearDown() override {
        notice = {};
        std::cout.rdbuf(saved);
    }
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

TEST_F(SoundNotice, StandsOnACardClearOfTheStatusAndThePlayOnEveryBar) {
    for (int lvl = 1; lvl <= 6; ++lvl) {
        for (const wchar_t* text : {L"Sound off", L"Sound on"}) {
            SCOPED_TRACE("level " + std::to_string(lvl) + ", " + (text[7] == L'f' ? "off" : "on"));
            gametest::resetGame();
            gametest::playLevel(lvl);
            hero.points = 12345;  // a long score, so the status reaches as far as it can
            milliseconds2 = 16;
            render();
            const Pixels without = readPixels(backbufferDC);
            notice = Notice{text, gametest::T0 + std::chrono::seconds(1)};
            render();
            const Pixels with = readPixels(backbufferDC);
            const Box box = differing(without, with);
            ASSERT_FALSE(box.empty()) << "no notice drawn";

            // Clear of the level, lives and score (left) and the frame time
            // (top right), and above the first counter's customers and bartender.
            EXPECT_GT(box.left, 360) << "over the status texts";
            EXPECT_GE(box.top, 22) << "over the frame time";
            EXPECT_LT(box.bottom, 100) << "over the play";

            int foreign = 0;
            std::uint32_t darkest = rgbOf(card::PARCHMENT);
            for (int y = box.top; y <= box.bottom; ++y)
                for (int x = box.left; x <= box.right; ++x) {
                    const std::uint32_t p = with.at(x, y);
                    foreign += !ofTheCard(p);
                    if (luminance(p) < luminance(darkest)) darkest = p;
                }
            EXPECT_EQ(foreign, 0) << "pixels of the bar show among the notice's";
            const double contrast = (luminance(rgbOf(card::PARCHMENT)) + 0.05) / (luminance(darkest) + 0.05);
            EXPECT_GE(contrast, 7.0) << "the text does not stand out from its card";

            // Gone when its time is up.
            gametest::fakeNow = gametest::T0 + std::chrono::seconds(1);
            EXPECT_FALSE(noticeShowing(adesso()));
            render();
            EXPECT_TRUE(readPixels(backbufferDC) == without) << "still drawn after its time";
            notice = {};
        }
    }
}

}  // namespace
