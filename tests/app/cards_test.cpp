// The screens the inputs bring, as drawn: read back from the back buffer on
// SDL's dummy driver, with the game's own pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/menus.h"
#include "app/prompts.h"
#include "app/shell.h"
#include "game/game.h"
#include "render/card.h"
#include "render/cards.h"
#include "render/render.h"
#include "render/start_layout.h"
#include "render/widen.h"
#include "source_dir.h"
#include "tests/app/game_window.h"
#include "tests/app/phases.h"
#include "tests/support/pixels.h"

namespace {

using namespace apptest;

std::string narrowed(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class Drawn : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch.enter("cards");
        mediaFolder = widen(MUGSLEY_SOURCE_DIR "/media");
        ASSERT_NE(openGameWindowWithPictures(), nullptr);
    }
    static void TearDownTestSuite() { scratch.leave(); }
    void SetUp() override {
        saved = std::cout.rdbuf(log.rdbuf());
        bindings = defaultBindings();
    }
    void TearDown() override {
        bindings = defaultBindings();
        std::cout.rdbuf(saved);
    }
    // The frame as the loop draws it, after its step.
    static Pixels drawn() {
        frameStep();
        describeScreens(comfort.view);
        render(comfort.view);
        return readPixels(backbufferDC);
    }
    static int differing(const Pixels& a, const Pixels& b, const RECT& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += a.at(x, y) != b.at(x, y);
        return n;
    }
    static inline Scratch scratch;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

int red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int blue(std::uint32_t p) { return p & 0xFF; }

TEST_F(Drawn, TheLettersShowBesideTheTableForAPadOrAPointerOnly) {
    naming();
    drawn();  // the first leaderboard frame reads and merges the table
    const Pixels keyboard = drawn();
    comfort.input.last = Source::pad;
    comfort.input.padLetter = 2;  // C
    const Pixels pad = drawn();
    const RECT a = letterKey(0), c = letterKey(2), table{100, 50, 700, 450};
    EXPECT_EQ(differing(keyboard, pad, table), 0) << "the table itself stays as it is";
    EXPECT_GT(differing(keyboard, pad, a), (a.right - a.left) * (a.bottom - a.top) / 2) << "a key where the bar was";
    // The keys in the table's deep purple, the pad's letter framed in yellow.
    const std::uint32_t face = pad.at(a.left + 8, a.top + 8);
    EXPECT_LT(red(face) + green(face) + blue(face), 200);
    const std::uint32_t edge = pad.at(c.left + 4, (c.top + c.bottom) / 2);
    EXPECT_EQ(edge, 0xFFFF00u);
    comfort.input.last = Source::pointer;
    const Pixels pointer = drawn();
    EXPECT_NE(pointer.at(c.left + 4, (c.top + c.bottom) / 2), 0xFFFF00u) << "no letter offered to a pointer";
    comfort.input.last = Source::keyboard;
    EXPECT_EQ(differing(drawn(), keyboard, RECT{0, 0, WIDTH, HEIGHT}), 0) << "a key brings the design's screen back";
}

TEST_F(Drawn, TheStartCardNamesTheKeysInForce) {
    waiting();
    const Pixels own = drawn();
    const RECT keys{212, 228, 472, 368}, ribbon{300, 388, 500, 426}, picture{100, 50, 700, 450};
    bindings.key[bindingIndex(Action::pause)] = 'Q';
    const Pixels q = drawn();
    EXPECT_GT(differing(own, q, keys), 300) << "the keys are named anew";
    // Over the same picture: its title and its people stay.
    EXPECT_LT(differing(own, q, RECT{180, 70, 620, 210}), 200);
    EXPECT_LT(differing(own, q, RECT{480, 240, 600, 330}), 400);
    bindings = defaultBindings();
    EXPECT_EQ(differing(drawn(), own, picture), 0) << "the game's own keys: the picture as it is";
    comfort.input.last = Source::pointer;
    EXPECT_GT(differing(drawn(), own, ribbon), 200) << "a pointer is asked to tap";
}

TEST_F(Drawn, ThePauseMenuMarksTheLineTheKeysAreOn) {
    playing();
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    const RECT resume = cardLine(CardView::Kind::pauseMenu, 0), sound = cardLine(CardView::Kind::pauseMenu, 2);
    Pixels p = drawn();
    EXPECT_EQ(p.at(resume.left + 2, resume.top + 2), 0xA3202Au) << "the marked line in the cards' red";
    EXPECT_EQ(p.at(sound.left + 2, sound.top + 2), 0xF6E7C1u);
    WindowProcessMessages(window, WM_KEYDOWN, VK_DOWN, 0);
    WindowProcessMessages(window, WM_KEYDOWN, VK_DOWN, 0);
    p = drawn();
    EXPECT_EQ(p.at(resume.left + 2, resume.top + 2), 0xF6E7C1u);
    EXPECT_EQ(p.at(sound.left + 2, sound.top + 2), 0xA3202Au);
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);

    // A pad's menu opens with no line marked.
    padDown(padbutton::BACK);
    p = drawn();
    EXPECT_EQ(p.at(resume.left + 2, resume.top + 2), 0xF6E7C1u);
    padDown(padbutton::BACK);
}

TEST_F(Drawn, TheControlsCardSaysWhatWaits) {
    waiting();
    WindowProcessMessages(window, WM_KEYDOWN, 'C', 0);
    const Pixels still = drawn();
    WindowProcessMessages(window, WM_KEYDOWN, VK_RETURN, 0);
    const Pixels waits = drawn();
    const RECT line = cardLine(CardView::Kind::controls, 0);
    EXPECT_GT(differing(still, waits, RECT{415, line.top, line.right, line.bottom}), 100) << "its key and button ask";
    EXPECT_EQ(differing(still, waits, RECT{line.left, line.top, 400, line.bottom}), 0) << "its name stays";
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(comfort.input.controls);
}

}  // namespace

namespace {

// A pause menu line as the system sets its texts where the menu puts them:
// the words inside the line and clear of the keys, the keys (condensed, but
// readable) inside it too.
void expectFits(Gdiplus::Graphics* gf, int i, const CardLine& line) {
    const RECT r = cardLine(CardView::Kind::pauseMenu, i);
    const MenuLineLayout at = menuLineLayout(gf, i, line);
    Gdiplus::RectF label, key;
    gf->MeasureString(line.label.c_str(), -1, font4, Gdiplus::PointF(at.labelX, at.labelY), &label);
    gf->MeasureString(line.key.c_str(), -1, font3, Gdiplus::PointF(at.keyX, at.keyY), &key);
    key.Width *= at.keyScale;
    EXPECT_GE(label.X, r.left);
    EXPECT_LE(label.X + label.Width, line.key.empty() ? r.right : key.X) << "the words run into the keys";
    EXPECT_LE(key.X + key.Width, r.right + 0.5f);
    EXPECT_LE(label.Y + label.Height, r.bottom + 2.0f);
    EXPECT_GE(at.keyScale, 0.6f) << "still readable";
}

// In full screen the pause menu's longest words ("Back to the window") and
// their keys ("F11, Alt+Enter") keep apart, inside the card, whatever the
// screen: measured as the text boxes the system sets them in, and in the
// pixels, where the words' ink ends before the keys' begins.
TEST_F(Drawn, FullScreenPauseMenuLinesKeepClearOfTheirKeys) {
    const struct {
        int w, h;
    } screens[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        playing();
        SetWindowPos(window, nullptr, 0, 0, s.w, s.h, SWP_NOMOVE | SWP_NOZORDER);
        comfort.view.fullscreen = true;
        comfort.view.paused = true;
        pauseMenuOpened();
        comfort.input.menuMarked = false;  // every line in its own inks
        const Pixels p = drawn();
        const CardView& card = comfort.view.card;
        ASSERT_EQ(card.kind, CardView::Kind::pauseMenu);
        EXPECT_EQ(card.lines[3].label, L"Back to the window");
        Gdiplus::Graphics gf(backbufferDC);
        const RECT area = cardArea(CardView::Kind::pauseMenu);
        for (int i = 0; i < static_cast<int>(card.lines.size()); ++i) {
            SCOPED_TRACE(i);
            const CardLine& line = card.lines[i];
            const RECT r = cardLine(CardView::Kind::pauseMenu, i);
            expectFits(&gf, i, line);
            EXPECT_LE(r.right, area.right);
            // The ink: the words' dark brown, the keys' soft brown.
            int wordsEnd = -1, keysBegin = WIDTH;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    if (p.at(x, y) == 0x5A3210u) wordsEnd = std::max(wordsEnd, x);
                    if (p.at(x, y) == 0x8A623Au) keysBegin = std::min(keysBegin, x);
                }
            EXPECT_GT(wordsEnd, r.left);
            if (!line.key.empty()) {
                EXPECT_LT(wordsEnd, keysBegin);
            }
        }
    }
    SetWindowPos(window, nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    comfort = Comfort{};
}

// Every menu's lines, for each controller's names of the keys, in full
// screen and in the window: the words clear of the keys, both on the line.
TEST_F(Drawn, EveryMenuLineFitsItsCard) {
    Gdiplus::Graphics gf(backbufferDC);
    CardState state;
    for (Menu menu : {Menu::pause, Menu::start, Menu::record})
        for (Source last : {Source::keyboard, Source::pad, Source::pointer})
            for (bool full : {false, true}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(menu)) + "/" + std::to_string(static_cast<int>(last)) +
                             (full ? " full screen" : " window"));
                const CardView card = cardView(state, menu, defaultBindings(), CardFacts{last, false, full});
                ASSERT_FALSE(card.lines.empty());
                for (int i = 0; i < static_cast<int>(card.lines.size()); ++i) {
                    SCOPED_TRACE(narrowed(card.lines[i].label));
                    expectFits(&gf, i, card.lines[i]);
                    EXPECT_LE(cardLine(CardView::Kind::pauseMenu, i).bottom, cardArea(CardView::Kind::pauseMenu).bottom);
                }
            }
}

// The Controls card's bottom line, whatever it says (why a rebinding was
// refused, for each action, key or button; the waiting line for each
// controller), is set whole inside the card, never cut short.
TEST_F(Drawn, EveryControlsHintFitsItsCard) {
    Gdiplus::Graphics gf(backbufferDC);
    const RECT area = cardArea(CardView::Kind::controls);
    const float room = static_cast<float>(area.right - area.left) - 24.0f;
    std::vector<CardState> states;
    for (int i = 0; i < BINDABLE; ++i)
        for (bool button : {false, true}) {
            CardState s;
            openControlsCard(s, Menu::none);
            s.refused = DEFAULT_BINDINGS[i].action;
            s.refusedButton = button;
            states.push_back(s);
        }
    CardState waiting;
    openControlsCard(waiting, Menu::none);
    waiting.waiting = true;
    states.push_back(waiting);
    for (const CardState& s : states)
        for (Source last : {Source::keyboard, Source::pad, Source::pointer}) {
            const CardView card = cardView(s, Menu::none, defaultBindings(), CardFacts{last, false, false});
            SCOPED_TRACE(narrowed(card.hint));
            Gdiplus::RectF box;
            gf.MeasureString(card.hint.c_str(), -1, font3, Gdiplus::PointF(0, 0), &box);
            EXPECT_LE(box.Width, room) << "the hint is cut short";
        }
}

LPARAM at(long x, long y) { return static_cast<LPARAM>(static_cast<std::uint32_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16))); }

// A mouse's press and a finger's are told apart as the window gets them.
TEST_F(Drawn, AMouseClicksAndAFingerTaps) {
    playing();
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);  // the pause menu
    WindowProcessMessages(window, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));  // on no line
    describeScreens(comfort.view);
    EXPECT_EQ(comfort.view.card.hint, L"click a line");
    POINT origin{0, 0};
    ASSERT_TRUE(ScreenToClient(window, &origin));
    const WPARAM touch = 1 | (WPARAM{POINTER_MESSAGE_FLAG_NEW | POINTER_MESSAGE_FLAG_INCONTACT} << 16);
    WindowProcessMessages(window, WM_POINTERDOWN, touch, at(20 - origin.x, 20 - origin.y));
    describeScreens(comfort.view);
    EXPECT_EQ(comfort.view.card.hint, L"tap a line");
    comfort = Comfort{};
}

// Ink in a band of the frame, the message's colour: where it begins and ends.
struct Ink {
    int left = WIDTH, right = -1;
};
Ink inkOf(const Pixels& p, std::uint32_t rgb, int top, int bottom) {
    Ink k;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (p.at(x, y) == rgb) {
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x);
            }
    return k;
}

// The mouse player's message as drawn: the whole sentence where the
// keyboard's stands, as wide as its text box; the keyboard's is the design's.
TEST_F(Drawn, TheTableAsksAMousePlayerToClick) {
    notInTable();
    drawn();  // the first leaderboard frame reads and merges the table
    const Pixels keyboard = drawn();
    comfort.input.last = Source::pointer;
    comfort.input.mouse = true;
    const Pixels mouse = drawn();
    Gdiplus::Graphics gf(backbufferDC);
    for (const auto& [pixels, text] : {std::pair{&keyboard, L"Sorry you didn't enter topscores, press space to restart"},
                                       std::pair{&mouse, L"Sorry you didn't enter topscores, click to restart"}}) {
        SCOPED_TRACE(pixels == &keyboard ? "keyboard" : "mouse");
        const Ink k = inkOf(*pixels, 0xFFFFFF, 398, 428);
        const float width = textWidth(&gf, text, font4);
        EXPECT_NEAR(k.left, 161, 3);
        EXPECT_NEAR(k.right, 160 + width, 4);
    }
    comfort = Comfort{};
}

}  // namespace

namespace {

// The start card the game draws for keys of the player's own, drawn for the
// game's own keys, beside the picture `make media` paints: the same caps and
// arrows in the same places, the same faces and inks, as near as two ways of
// setting a text and a JPEG's noise allow.
struct Difference {
    double mean = 0;    // per channel, 0 to 255
    double share = 0;   // of the pixels off by more than a JPEG's noise
};
Difference differenceIn(const Pixels& a, const Pixels& b, const RECT& r) {
    Difference d;
    long n = 0, off = 0;
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = a.at(x, y), q = b.at(x, y);
            int worst = 0;
            for (int shift : {0, 8, 16}) {
                const int e = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
                sum += e;
                worst = std::max(worst, e);
            }
            off += worst > 40;
            ++n;
        }
    d.mean = sum / (3.0 * static_cast<double>(n));
    d.share = static_cast<double>(off) / static_cast<double>(n);
    return d;
}

TEST_F(Drawn, TheStartCardTheGameDrawsLooksLikeItsPicture) {
    waiting();
    const Pixels picture = drawn();
    StartCardView own;
    own.redrawn = true;
    for (const KeyHelp& k : KEYS) {
        if (!k.card) continue;
        StartCardView::Line line;
        for (const std::string& name : startcard::keyNames(k.keys)) line.keys.push_back(widen(name));
        line.words = widen(k.card);
        own.lines.push_back(line);
    }
    own.call = L"press space to start";
    comfort.view.startCard = own;
    render(comfort.view);
    const Pixels game = readPixels(backbufferDC);
    const struct {
        const char* what;
        RECT r;
        double mean, share;
    } parts[] = {
        // The shapes: both arrows' caps, as near as the JPEG's noise allows
        // and the cap picture's outline, drawn a quarter pixel off the card's.
        {"the arrows", {210, 226, 288, 262}, 12, 0.15},
        {"the large lines", {212, 228, 472, 290}, 8, 0.08},
        // Texts set by another renderer: a small line's words a pixel aside.
        {"the small lines", {212, 290, 472, 368}, 16, 0.14},
        {"the ribbon's call", {300, 392, 500, 424}, 20, 0.22},
        {"the whole card", {100, 50, 700, 450}, 2.6, 0.025},
    };
    for (const auto& p : parts) {
        const Difference d = differenceIn(picture, game, p.r);
        EXPECT_LT(d.mean, p.mean) << p.what;
        EXPECT_LT(d.share, p.share) << p.what;
    }
    comfort = Comfort{};
}

}  // namespace
