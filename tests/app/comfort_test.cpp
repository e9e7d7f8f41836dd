// Pause, full screen and the gamepad: the new keys in every phase, the pause
// card, the scaled frame, and a virtual pad plugged into SDL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/options.h"
#include "app/shell.h"
#include "platform/sdl/win32.h"
#include "game/game.h"
#include "render/render.h"
#include "tests/app/game_window.h"
#include "tests/app/phases.h"
#include "tests/game/fixture.h"
#include "tests/support/pixels.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace apptest;

// The pause goes through the message handler like a player's key, so cases starting here get
// whatever state the real pause key leaves, not just a flag set by hand.
void paused() { playing(); WindowProcessMessages(nullptr, WM_KEYDOWN, VK_ESCAPE, 0); }

// A letter key's virtual key code is its capital ASCII letter; the Windows headers have no name
// for it.
constexpr WPARAM VK_P = 'P';

// A message with its parameters, as the window layer posts it.
struct Message {
    UINT msg;
    WPARAM wParam;
    // For a key message bit 29 tells that Alt is held; for WM_SIZE the low word is the width and
    // the high word the height. Messages that need neither leave it 0.
    LPARAM lParam = 0;
};
// With lParam left at 0 neither the Alt bit nor the "was already down" bit is set, so this is a
// plain, fresh press.
Message key(WPARAM vk) { return {WM_KEYDOWN, vk}; }

// One row of the table below: the setup brings the game to a phase, the messages are sent in
// order, then the pause state is compared and the extra check, if there is one, is run.
struct PhaseCase {
    // Also becomes the last part of the test's name, so it has to be unique within the suite and
    // made of letters, digits or underscores only.
    const char* name;
    std::function<void()> setup;
    std::vector<Message> messages;
    bool pausedAfter;
    // A nullptr in the table makes an empty function, which the test skips; such rows are judged
    // by the pause state alone.
    std::function<void()> check;
};
// ctest lists each case by its name, not by its bytes.
void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

class NewKeys : public ::testing::TestWithParam<PhaseCase> {
protected:
    void SetUp() override { saved = std::cout.rdbuf(log.rdbuf()); }
    // The stream must get its own buffer back before the fixture dies, or std::cout would go on
    // writing into the destroyed log.
    void TearDown() override { std::cout.rdbuf(saved); }
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

// The messages go straight to the handler with no window and no frame between them, so a row shows
// what the handler alone does. The game's state is global, and each row depends on its setup to
// put it in the right phase.
TEST_P(NewKeys, Apply) {
    const PhaseCase& c = GetParam();
    c.setup();
    for (const Message& m : c.messages) WindowProcessMessages(nullptr, m.msg, m.wParam, m.lParam);
    EXPECT_EQ(comfort.view.paused, c.pausedAfter);
    if (c.check) c.check();
}

// Constants in one file are initialised in the order they are written, so these stand above the
// suite whose rows copy them.
const Message ESC = key(VK_ESCAPE), P = key(VK_P), SPACE = key(VK_SPACE);
const Message INACTIVE{WM_ACTIVATE, WA_INACTIVE}, ACTIVE{WM_ACTIVATE, WA_ACTIVE};
const Message MINIMIZED{WM_SIZE, SIZE_MINIMIZED};

// Toggles are counted along the row: Esc, Esc, P, P pauses, resumes, pauses and resumes, hence
// false. In name entry P is a letter and Esc is nothing: B, P, P, Esc, O give "Bppo" and eight
// underscores, the first letter a capital, the later ones small, always twelve places. The
// Alt+Enter row sets bit 29 and must leave the name open, where a plain Enter would confirm it.
// The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Phases, NewKeys,
    ::testing::Values(
        PhaseCase{"EscPausesAGameInPlay", playing, {ESC}, true, nullptr},
        PhaseCase{"PPausesAGameInPlay", playing, {P}, true, nullptr},
        PhaseCase{"TheSameKeyResumes", playing, {ESC, ESC, P, P}, false, nullptr},
        PhaseCase{"EitherPauseKeyResumes", playing, {P, ESC}, false, nullptr},
        PhaseCase{"NoPauseOnTheStartScreen", waiting, {ESC, P}, false, [] { EXPECT_EQ(start, 4); }},
        PhaseCase{"NoPauseDuringTheCountdown", countdown, {ESC, P}, false, [] { EXPECT_EQ(start, 2); }},
        PhaseCase{"NoPauseWhenTheLevelIsPassed", levelPassed, {ESC, P}, false,
                  [] { EXPECT_TRUE(nuovoLivello); EXPECT_EQ(level, 1); }},
        PhaseCase{"NoPauseOnTheLeaderboard", notInTable, {ESC, P}, false, [] { EXPECT_TRUE(spaceToStart); }},
        PhaseCase{"PTypesALetterDuringNameEntry", naming, {key('B'), P, key('P'), ESC, key('O')}, false,
                  [] { EXPECT_EQ(hero.nick, "Bppo________"); }},
        PhaseCase{"SpaceAndArrowsDoNothingWhilePaused", paused,
                  {SPACE, key(VK_DOWN), key(VK_DOWN), key(VK_UP), key(VK_RETURN), key('A')}, true,
                  [] { EXPECT_EQ(mugsOn(0), 0); EXPECT_EQ(hero.pos, 0); EXPECT_EQ(hero.nick, "____________"); }},
        PhaseCase{"KeysWorkAgainAfterResuming", paused, {ESC, key(VK_DOWN), SPACE}, false,
                  [] { EXPECT_EQ(hero.pos, 1); EXPECT_EQ(mugsOn(1), 1); }},
        PhaseCase{"LosingFocusPausesAGameInPlay", playing, {INACTIVE}, true, nullptr},
        PhaseCase{"RegainingFocusDoesNotResume", playing, {INACTIVE, ACTIVE}, true, nullptr},
        PhaseCase{"LosingFocusTwiceStaysPaused", playing, {INACTIVE, INACTIVE}, true, nullptr},
        PhaseCase{"MinimisingPausesAGameInPlay", playing, {MINIMIZED}, true, nullptr},
        PhaseCase{"OtherSizesDoNotPause", playing, {{WM_SIZE, SIZE_RESTORED, (550 << 16) | 800}}, false, nullptr},
        PhaseCase{"FocusAndMinimisingOutsidePlayDoNotPause", countdown, {INACTIVE, MINIMIZED}, false, nullptr},
        PhaseCase{"FocusLostOnTheLeaderboardDoesNotPause", naming, {INACTIVE}, false, nullptr},
        PhaseCase{"AltEnterDuringNameEntryDoesNotConfirm", naming,
                  {key('A'), {WM_SYSKEYDOWN, VK_RETURN, LPARAM{1} << 29}}, false,
                  [] { EXPECT_TRUE(insertNick); EXPECT_EQ(hero.nick, "A___________"); }}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

// Ages are measured from start times, so a pause must push these on by its own length. The
// customer born at T0 - 1s is moved to T0 + 41s; at the resume, T0 + 42s, he is one second old,
// just as when the pause began.
TEST(Pause, ResumingMovesStartTimesByThePausedDuration) {
    playing();
    clients& c = gametest::customer(1, 0, 100.0f, 1s);
    drink& d = gametest::mug(2, 0, 200ms);
    // The fake clock moves only when it is set, so the pause lasts exactly 42 seconds; it has to
    // be set before the first Esc, which marks the pause's beginning.
    gametest::fakeNow = gametest::T0;
    WindowProcessMessages(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    gametest::fakeNow = gametest::T0 + 42s;
    WindowProcessMessages(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(c.tNascita, gametest::T0 - 1s + 42s);
    EXPECT_EQ(d.tNascita, gametest::T0 - 200ms + 42s);
}

struct FitCase {
    int w, h;
    // Edges, not a size: right and bottom lie one past the last pixel.
    RECT want;
};

// The smaller of the two ratios decides. For 1920x1080, 1080/550 is less than 1920/800, so the
// width is 800 * 1080 / 550 = 1570.9, rounded to 1571; the left bar is (1920 - 1571) / 2 = 174
// with the half dropped, and the right edge 174 + 1571 = 1745. For 1024x768 the width decides: the
// height is 704, with 32 above and below. A display with no width gives an empty rectangle.
TEST(FullScreen, FrameFitsTheDisplayCentredWithItsProportions) {
    const FitCase cases[] = {
        {800, 550, {0, 0, 800, 550}},          // the frame's own size
        {1920, 1080, {174, 0, 1745, 1080}},    // 16:9: bars left and right
        {1280, 720, {116, 0, 1163, 720}},
        {1920, 1200, {87, 0, 1832, 1200}},     // 16:10
        {1024, 768, {0, 32, 1024, 736}},       // 4:3: bars above and below
        {1600, 1200, {0, 50, 1600, 1150}},
        {1080, 1920, {0, 588, 1080, 1331}},    // portrait
        {1600, 1100, {0, 0, 1600, 1100}},      // exactly twice
        {3, 2, {0, 0, 3, 2}},                  // tiny
        {0, 768, {0, 0, 0, 0}},                // nothing to show
    };
    for (const FitCase& c : cases) {
        const RECT r = fitFrame(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
}

// The design's size shrinks in proportion: 150 % wants 1200x825, the room is 705 high, and 705 *
// 800 / 550 gives 1025. A size the player kept is cut side by side instead: 1000x600 at 200 % is
// 2000x1200, cut to 1920x1040 without keeping its shape.
TEST(Opening, WindowOpensAtTheDisplaysScaleOrTheSizeKeptWithinTheRoom) {
    struct Case {
        const char* what;
        double scale;
        // The kept size is counted at 100 %, the room and the result in real pixels. An empty kept
        // size means none was kept; an empty room means no limit.
        ClientSize kept, room, want;
    } cases[] = {
        {"100 %: the design's window", 1, {}, {1920, 1040}, {800, 550}},
        {"125 %, rounded", 1.25, {}, {1920, 1040}, {1000, 688}},
        {"150 %", 1.5, {}, {2560, 1400}, {1200, 825}},
        {"200 %", 2, {}, {3840, 2080}, {1600, 1100}},
        {"150 % on a small laptop: as large as fits", 1.5, {}, {1366, 705}, {1025, 705}},
        {"no room known", 3, {}, {0, 0}, {2400, 1650}},
        {"a size kept", 1, {1000, 600}, {1920, 1040}, {1000, 600}},
        {"a size kept, at 125 %", 1.25, {700, 500}, {1920, 1040}, {875, 625}},
        {"a size kept, too large at 200 %", 2, {1000, 600}, {1920, 1040}, {1920, 1040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClientSize got = openingSize(c.scale, c.kept, c.room);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
    // The scale is the dpi over 96, so 120 gives 1.25; 72 would give 0.75 and is raised to 1.
    EXPECT_EQ(scaleOfDpi(96), 1.0);
    EXPECT_EQ(scaleOfDpi(120), 1.25);
    EXPECT_EQ(scaleOfDpi(192), 2.0);
    EXPECT_EQ(scaleOfDpi(72), 1.0) << "never smaller than the design's window";
}

// Both ends of the range, 0.5 and 8, are accepted. A refused value leaves the scale at 0, the same
// as no option at all, and only badScale tells the two apart: it quotes the text, or says
// "nothing" when the value is absent.
TEST(Opening, ScaleOnTheCommandLine) {
    struct { const char* line; double scale; const char* bad; } cases[] = {
        {"--scale 2", 2, ""}, {"--scale=1.5", 1.5, ""}, {"--mute --scale 150%", 1.5, ""},
        {"--scale 0.5", 0.5, ""}, {"--scale 8", 8, ""},
        {"--scale 9", 0, "'9'"}, {"--scale 0.4", 0, "'0.4'"}, {"--scale two", 0, "'two'"},
        {"--scale 2x", 0, "'2x'"}, {"--scale", 0, "nothing"}, {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Options o = parseOptions(c.line);
        EXPECT_EQ(o.scale, c.scale);
        EXPECT_EQ(o.badScale, c.bad);
        // A refused value belongs to --scale, so it must not be reported a second time as an
        // unknown option.
        EXPECT_TRUE(o.unknown.empty());
    }
}

// ---- With a window on SDL's dummy driver ----

std::uint32_t at(const Pixels& p, int x, int y) { return p.at(x, y); }

// One window serves the whole suite while the game's state is set anew for each test. A test that
// changes the window's size therefore has to put 800 by 550 back before it ends, as the later ones
// count on it.
class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch.enter("comfort");  // no media/: pictures draw nothing, the frame is the fill colour
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr);
    }
    static void TearDownTestSuite() { scratch.leave(); }
    void SetUp() override {
        ASSERT_NE(window, nullptr);
        saved = std::cout.rdbuf(log.rdbuf());
        playing();
        // The countdown's wait is replaced by one that returns at once, so a test that starts a
        // countdown spends no real time in it.
        countdownSleep = [](DWORD) {};
    }
    void TearDown() override {
        // Full screen is left and play ended before the last frame, because that frame decides
        // from both whether the pointer shows; a pointer left hidden would upset the next test's
        // count.
        if (comfort.view.fullscreen) toggleFullscreen();
        hero.lives = 0;
        frames(1);  // the pointer shown again before the next test starts afresh
        std::cout.rdbuf(saved);
    }
    // The back buffer in the design's 800 by 550 coordinates, whatever the window's size; shown()
    // reads the window itself, after scaling and with its bars.
    static Pixels frame() { return readPixels(backbufferDC); }
    static SDL_Window* sdlWindowOf() { return sdlWindow(window); }
    static Pixels shown() { return readPixels(GetDC(window)); }
    static RECT client() {
        RECT r{};
        GetClientRect(window, &r);
        return r;
    }
    // Each turn is a whole pass of the game's loop, input included, so messages and pad presses
    // made before it are taken in as in play. The fake clock does not advance by itself.
    void frames(int n) {
        MSG msg{};
        for (int i = 0; i < n; ++i) frameIteration(&msg);
    }

    // Static because the suite's setup uses it before any fixture object exists.
    static inline apptest::Scratch scratch;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

// Pixels are read as 0xRRGGBB, so 40, 151, 151 is 28 97 97; a Windows COLORREF would have the
// bytes the other way round.
constexpr std::uint32_t FILL = 0x289797;  // the frame's own colour, RGB(40, 151, 151)

TEST_F(Window, PauseCardIsDrawnOverTheFrameAndGoesOnResume) {
    // A picture before the pause, at a point the card will cover, so that the same point can prove
    // at the end that the card has gone.
    render();
    ASSERT_EQ(at(frame(), 400, 275), FILL);

    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    // The key only changes the state; the card is there once the next frame is drawn.
    frames(1);
    const Pixels s = frame();
    // A point near the lower left corner, well outside the card. Its blue and green are compared
    // with the fill's, since the exact darkness is not fixed here.
    const std::uint32_t dimmed = at(s, 20, 530);
    EXPECT_LT(dimmed & 0xFF, FILL & 0xFF) << "the frame around the card is dimmed";
    EXPECT_LT((dimmed >> 8) & 0xFF, (FILL >> 8) & 0xFF);
    EXPECT_EQ(at(s, 248, 222), 0xF6E7C1u) << "the parchment inside the card";
    EXPECT_EQ(at(s, 242, 217), 0x8A5A2Au) << "its brown border";
    // Both lines of text are there: pixels other than parchment in each band.
    auto inked = [&s](int top, int bottom) {
        // Counts the pixels in the band, 300 wide, that are not parchment. The lower bound of 100
        // asks only that some text is there and does not depend on the exact shape of the letters.
        int k = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 250; x < 550; ++x) k += at(s, x, y) != 0xF6E7C1u;
        return k;
    };
    EXPECT_GT(inked(238, 270), 100) << "Paused";
    EXPECT_GT(inked(284, 310), 100) << "how to resume";

    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    frames(1);
    EXPECT_EQ(at(frame(), 20, 530), FILL);
    EXPECT_EQ(at(frame(), 400, 275), FILL);
}

TEST_F(Window, WhilePausedTheLoopDrawsButNothingMovesOrArrives) {
    nClienti = 2;  // someone arrives on every counter in every step
    clients& c = gametest::customer(0, 0, 100.0f, 1s);
    gametest::mug(1, 0, 100ms);
    // One frame first, so that the positions noted next are those the game itself works out for
    // this moment.
    frames(1);
    const int customers = gametest::activeCustomers(), at0 = c.posx, mugAt = tavoli[1].boccali[0].posx;
    WindowProcessMessages(window, WM_KEYDOWN, VK_P, 0);
    // cont goes up by one with each frame drawn, which tells a loop that still draws from one that
    // has stopped.
    const int drawn = cont;
    // Three seconds pass on the clock while paused; a game that ignored the pause would move
    // everybody on by that much.
    gametest::fakeNow += 3s;
    frames(30);
    EXPECT_EQ(cont, drawn + 30) << "the frame loop goes on";
    EXPECT_EQ(gametest::activeCustomers(), customers) << "no arrivals";
    EXPECT_EQ(c.posx, at0);
    WindowProcessMessages(window, WM_KEYDOWN, VK_P, 0);
    // The resume moves the start times by the same three seconds, so ages and places come out as
    // before; without that the customer and the mug would jump.
    frames(1);
    EXPECT_EQ(c.posx, at0) << "on resume he stands where he stood";
    EXPECT_EQ(tavoli[1].boccali[0].posx, mugAt);
    EXPECT_EQ(hero.lives, 3);
}

TEST_F(Window, F11AndAltEnterFillTheDisplayWithTheScaledFrameAndReturn) {
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    const std::pair<const char*, Message> ways[] = {{"F11", key(VK_F11)},
                                                     {"Alt+Enter", {WM_SYSKEYDOWN, VK_RETURN, LPARAM{1} << 29}}};
    for (const auto& [name, m] : ways) {
        SCOPED_TRACE(name);
        WindowProcessMessages(window, m.msg, m.wParam, m.lParam);
        ASSERT_TRUE(comfort.view.fullscreen);
        MSG msg{};
        // The change of size reaches the game through its messages, so they are taken in before
        // the client area is measured.
        processInput(&msg);
        RECT r = client();
        EXPECT_EQ(r.right, display.w);
        EXPECT_EQ(r.bottom, display.h);
        frames(1);
        const Pixels s = shown();
        ASSERT_FALSE(s.empty());
        ASSERT_EQ(s.width, display.w);
        const RECT f = fitFrame(display.w, display.h);
        // The display's shape decides which bars there are: a wider one has them beside the frame,
        // a taller one above and below. At most one of these two checks applies.
        if (f.top > 0) {
            EXPECT_EQ(at(s, display.w / 2, f.top - 1), 0u) << "a black bar above";
        }
        if (f.left > 0) {
            EXPECT_EQ(at(s, f.left - 1, display.h / 2), 0u) << "a black bar beside";
        }
        EXPECT_EQ(at(s, (f.left + f.right) / 2, (f.top + f.bottom) / 2), FILL) << "the frame scaled";
        EXPECT_EQ(at(s, f.left, f.top), FILL);
        // Right and bottom lie outside the frame, hence the - 1 for its last pixel.
        EXPECT_EQ(at(s, f.right - 1, f.bottom - 1), FILL);

        WindowProcessMessages(window, m.msg, m.wParam, m.lParam);
        EXPECT_FALSE(comfort.view.fullscreen);
        processInput(&msg);
        r = client();
        EXPECT_EQ(r.right, 800);
        EXPECT_EQ(r.bottom, 550);
    }
    // The same message as Alt+Enter but without bit 29.
    WindowProcessMessages(window, WM_SYSKEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(comfort.view.fullscreen) << "Enter without Alt";
}

TEST_F(Window, MovedToADisplayOfAnotherScaleTheWindowTakesTheSuggestedSize) {
    MSG msg{};
    // The window is shared and the real display's dpi may differ, so the starting point is fixed
    // at 100 %.
    comfort.dpi = 96;
    comfort.scale = 1;
    RECT frame{0, 0, 0, 0};
    // Adjusting an empty rectangle leaves just the borders' extent, with left and top negative.
    // The suggested rectangle is for the whole window, so the borders are added to the wanted
    // client area of 1200x825.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    RECT suggested{0, 0, 1200 + frame.right - frame.left, 825 + frame.bottom - frame.top};
    // The low word is the horizontal dpi, the high word the vertical one; 144 / 96 gives the 1.5
    // expected below.
    WindowProcessMessages(window, WM_DPICHANGED, 144 | (144 << 16), reinterpret_cast<LPARAM>(&suggested));
    processInput(&msg);
    EXPECT_EQ(client().right, 1200);
    EXPECT_EQ(client().bottom, 825);
    EXPECT_EQ(comfort.dpi, 144);
    EXPECT_DOUBLE_EQ(comfort.scale, 1.5);
    frames(1);
    const Pixels s = shown();
    ASSERT_EQ(s.width, 1200);
    // 1200 by 825 has the design's proportions, so no bar is left and even the last pixel is the
    // frame's.
    EXPECT_EQ(at(s, 1199, 824), FILL) << "the frame fills the larger window";

    // In full screen the display's size stands; back in the window it is 800 by 550 again.
    toggleFullscreen();
    processInput(&msg);
    const RECT before = client();
    WindowProcessMessages(window, WM_DPICHANGED, 96 | (96 << 16), reinterpret_cast<LPARAM>(&suggested));
    processInput(&msg);
    EXPECT_EQ(client().right, before.right);
    toggleFullscreen();
    SDL_SetWindowSize(sdlWindowOf(), 800, 550);
    processInput(&msg);
}

// The size the player gives the window is kept at 100 %; maximised and full
// screen sizes are not the window's.
TEST_F(Window, SizeThePlayerChoseIsKeptForTheNextStart) {
    MSG msg{};
    comfort.scale = 1.5;
    // The first is the size to compare with, the second the window's present one. While they are
    // equal there is nothing to keep, which is told by an empty size.
    comfort.openedClient = comfort.windowedClient = ClientSize{800, 550};
    EXPECT_EQ(windowSizeToKeep(), ClientSize{}) << "as it opened";
    SDL_SetWindowSize(sdlWindowOf(), 1500, 900);
    processInput(&msg);
    // 1500x900 at a scale of 1.5 is 1000x600 at 100 %, the unit openingSize() expects of a kept
    // size.
    EXPECT_EQ(windowSizeToKeep(), (ClientSize{1000, 600}));
    // Neither the maximised size, 1920x1040, nor the trip through full screen may replace the size
    // noted before.
    WindowProcessMessages(window, WM_SIZE, SIZE_MAXIMIZED, 1920 | (1040 << 16));
    toggleFullscreen();
    processInput(&msg);
    toggleFullscreen();
    processInput(&msg);
    EXPECT_EQ(windowSizeToKeep(), (ClientSize{1000, 600}));
    SDL_SetWindowSize(sdlWindowOf(), 800, 550);
    processInput(&msg);
    EXPECT_EQ(windowSizeToKeep(), ClientSize{}) << "back as it opened";
}

// The pointer's display count, as Windows keeps it: shown from 0 up.
int pointerCount() {
    // ShowCursor returns the new count, so going up one and down one reads it without changing it:
    // from -1 it goes to 0, and -1 is returned.
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

TEST_F(Window, PointerHidesOverPlayInFullScreenOnlyAndTheCountStaysBalanced) {
    frames(1);
    EXPECT_EQ(pointerCount(), 0) << "in the window";
    toggleFullscreen();
    // Several frames on purpose: hiding the pointer anew in each would bring the count to -3, and
    // a single show would no longer bring it back.
    frames(3);
    EXPECT_EQ(pointerCount(), -1) << "over play in full screen, hidden once however many frames";
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    frames(1);
    EXPECT_EQ(pointerCount(), -1) << "paused, still in play";
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    hero.lives = 0;  // the game is over
    frames(2);
    EXPECT_EQ(pointerCount(), 0);
    hero.lives = 3;
    frames(1);
    EXPECT_EQ(pointerCount(), -1);
    toggleFullscreen();
    frames(1);
    EXPECT_EQ(pointerCount(), 0) << "back in the window";
}

// One who plays with the mouse sees its pointer in full screen too, and one
// who moves it; a window opening or filling the screen under a still mouse
// is no move of it.
TEST_F(Window, APointerThatPlaysOrMovesShowsInFullScreen) {
    toggleFullscreen();
    frames(2);
    auto moveTo = [](long x, long y) {
        // The position is packed as Windows sends it, x in the low word and y in the high; the
        // masks keep a negative x from spilling into y.
        WindowProcessMessages(window, WM_MOUSEMOVE, 0, static_cast<LPARAM>((x & 0xFFFF) | ((y & 0xFFFF) << 16)));
    };
    moveTo(300, 300);
    frames(1);
    EXPECT_EQ(pointerCount(), -1) << "the first place of the mouse is no move";
    moveTo(301, 302);
    frames(1);
    EXPECT_EQ(pointerCount(), -1) << "nor is a tremble";
    moveTo(340, 330);
    frames(1);
    EXPECT_EQ(pointerCount(), 0) << "moved, it shows";
    WindowProcessMessages(window, WM_KEYDOWN, VK_DOWN, 0);
    frames(1);
    EXPECT_EQ(pointerCount(), -1) << "a key hides it again";
    // The click is where the mouse already stands, so it is the press and not a move that shows
    // the pointer.
    WindowProcessMessages(window, WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(340 | (330 << 16)));
    frames(1);
    EXPECT_EQ(pointerCount(), 0) << "a click plays with it";
    toggleFullscreen();
    frames(1);
    EXPECT_EQ(pointerCount(), 0);
}

// A pad plugged in through SDL's virtual joystick: the game sees it like any other.
class Gamepad : public Window {
protected:
    static void SetUpTestSuite() {
        // The dummy driver's window never has the keyboard focus, and SDL
        // drops presses on a pad while no window of the game has it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // This hides the base's function of the same name, so the base has to be called, and after
        // the hint, which must be in force before the pads are used.
        Window::SetUpTestSuite();
    }
    void SetUp() override {
        Window::SetUp();
        frames(1);  // the pads are looked for from the first frame
        // As many axes and buttons as SDL's controller has, so the tests can pass the controller's
        // own button and axis numbers to the virtual joystick.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
        // The game notices the new pad in this frame; only then can it be asked for under place 0.
        frames(1);
        XINPUT_STATE st{};
        ASSERT_EQ(XInputGetState(0, &st), ERROR_SUCCESS) << "the plugged pad takes the first place";
    }
    void TearDown() override {
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(index);
        // A frame after the unplugging lets the game drop the pad, so the next test's pad finds
        // the first place free.
        frames(1);
        Window::TearDown();
    }
    // Held down for one frame, then let go for one.
    void tap(SDL_GameControllerButton b) {
        // SDL applies a virtual button at its next update, which comes with the frame. The second
        // frame shows the button up, so two taps in a row count as two presses.
        SDL_JoystickSetVirtualButton(pad, b, 1);
        frames(1);
        SDL_JoystickSetVirtualButton(pad, b, 0);
        frames(1);
    }
    int index = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(Gamepad, ButtonsActLikeTheirKeysInEachPhase) {
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(mugsOn(0), 1) << "A serves";
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(hero.pos, 1);
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    // From counter 1 the first tap leads to 0 and the second round to 3, the last of the four.
    EXPECT_EQ(hero.pos, 3) << "up wraps like the arrow";
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(mugsOn(3), 1) << "Start serves in play";

    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(comfort.view.paused) << "Back pauses";
    tap(SDL_CONTROLLER_BUTTON_A);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The A and the down pressed during the pause changed nothing: still one mug on counter 3 and
    // the hero beside it.
    EXPECT_EQ(mugsOn(3), 1);
    EXPECT_EQ(hero.pos, 3);
    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(comfort.view.paused) << "and resumes";

    waiting();
    tap(SDL_CONTROLLER_BUTTON_START);
    // Only "less than 4" is asked, as the countdown may go on in the tap's second frame.
    EXPECT_LT(start, 4) << "Start starts the countdown like space";

    naming();
    hero.nick = "Bob_________";
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(repeat) << "Start confirms the name like Enter";
    // Confirming turns the underscores that fill the name up to twelve places into spaces.
    EXPECT_EQ(hero.nick, "Bob         ");
    EXPECT_EQ(hero.lives, 0) << "and does not restart like space";
}

TEST_F(Gamepad, HeldButtonActsOnceAndTheStickMovesLikeTheDpad) {
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    frames(5);
    EXPECT_EQ(mugsOn(0), 1) << "held, not repeated";
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 6000);  // inside the dead zone
    frames(2);
    EXPECT_EQ(hero.pos, 0);
    // SDL's vertical axis grows downwards, so the largest value is down; XInput's grows upwards,
    // and a mix-up would turn the hero the wrong way. Three frames held still make one move.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down
    frames(3);
    EXPECT_EQ(hero.pos, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    // The game has to see the stick centred before it is pushed the other way, so that the next
    // push is a new one.
    frames(1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up
    frames(1);
    EXPECT_EQ(hero.pos, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(1);
}

// Pressed and let go between two frames, as a quick thumb does: SDL's
// events tell of the press, and it counts once.
TEST_F(Gamepad, ATapBetweenTwoFramesActsOnce) {
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // Without this update the release would overwrite the press before SDL had seen it, and no
    // event would tell of it.
    SDL_GameControllerUpdate();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_GameControllerUpdate();
    // By now the button reads as up, so a look at its state alone would miss the press; the
    // further frames show that it is not counted again.
    frames(3);
    EXPECT_EQ(mugsOn(0), 1);
}

TEST_F(Gamepad, UnpluggedPadFreesItsPlace) {
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    frames(1);
    XINPUT_STATE st{};
    EXPECT_EQ(XInputGetState(0, &st), ERROR_DEVICE_NOT_CONNECTED);
    // Places run from 0 to 3. An empty place and one that does not exist give different errors.
    EXPECT_EQ(XInputGetState(4, &st), ERROR_BAD_ARGUMENTS);
    // Plugged in again, it works again.
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    // The fixture's own members are set again because its TearDown closes and detaches whatever
    // they hold.
    pad = SDL_JoystickOpen(index);
    frames(1);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(mugsOn(0), 1);
}

}  // namespace
