// The frame in a window of any size, on SDL's dummy driver, against a model
// of the screen that keeps only what was handed to the window system: after
// any frames, resizes and exposes it shows exactly a whole present (black
// bars, the frame scaled to fit), though only changes were sent; an idle
// frame sends nothing, and a key during idle frames shows in its frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/shell.h"
#include "game/game.h"
#include "platform/sdl/win32.h"
#include "render/render.h"
#include "tests/app/game_window.h"
#include "tests/app/phases.h"
#include "tests/game/fixture.h"
#include "tests/support/pixels.h"
#include "tests/support/screen_model.h"

namespace fs = std::filesystem;

namespace {

class Present : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch.enter("present");  // no media/: the frame is the fill colour and the texts
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr);
    }
    static void TearDownTestSuite() { scratch.leave(); }
    void SetUp() override {
        ASSERT_NE(window, nullptr);
        saved = std::cout.rdbuf(log.rdbuf());
        apptest::playing();
        countdownSleep = [](DWORD) {};
        resize(800, 550);
    }
    void TearDown() override { std::cout.rdbuf(saved); }

    static void drain() {
        MSG msg{};
        processInput(&msg);
    }
    static void resize(int w, int h) {
        SDL_SetWindowSize(sdlWindow(window), w, h);
        drain();
    }
    static void expose() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        e.window.windowID = SDL_GetWindowID(sdlWindow(window));
        SDL_PushEvent(&e);
        drain();
    }
    static void frames(int n) {
        MSG msg{};
        for (int i = 0; i < n; ++i) frameIteration(&msg);
    }
    // The window as a whole present leaves it: black, then the frame copied
    // or stretched into where it fits, sharp when the factor is whole.
    static std::vector<Uint32> wholePresent() {
        RECT client{};
        GetClientRect(window, &client);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP b = CreateCompatibleBitmap(nullptr, client.right, client.bottom);
        SelectObject(dc, b);
        const RECT f = fitFrame(client.right, client.bottom);
        const long w = f.right - f.left, h = f.bottom - f.top;
        if (w == WIDTH && h == HEIGHT) {
            BitBlt(dc, f.left, f.top, w, h, backbufferDC, 0, 0, SRCCOPY);
        } else if (w > 0 && h > 0) {
            SetStretchBltMode(dc, w % WIDTH == 0 && w / WIDTH == h / HEIGHT && h % HEIGHT == 0 ? COLORONCOLOR : HALFTONE);
            StretchBlt(dc, f.left, f.top, w, h, backbufferDC, 0, 0, WIDTH, HEIGHT, SRCCOPY);
        }
        const Pixels p = readPixels(dc);
        DeleteDC(dc);
        DeleteObject(b);
        return p.rgb;
    }
    static ::testing::AssertionResult showsAWholePresent() {
        const std::vector<Uint32> want = wholePresent();
        if (want.size() != screen.px.size())
            return ::testing::AssertionFailure() << "the screen is " << screen.w << "x" << screen.h;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (screen.px[i] != want[i])
                return ::testing::AssertionFailure() << std::hex << screen.px[i] << " where a whole present shows "
                                                     << want[i] << std::dec << " at " << i % screen.w << ","
                                                     << i / screen.w << " of " << screen.w << "x" << screen.h;
        return ::testing::AssertionSuccess();
    }

    static inline apptest::Scratch scratch;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

TEST_F(Present, ChangesSentAloneShowExactlyAWholePresentThroughResizesAndExposes) {
    std::mt19937 rng(22);
    auto any = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto paint = [&](int x, int y, int w, int h) { fillRandomColour(backbufferDC, rng, x, y, w, h); };
    // Wide and tall, tiny, the frame's own size and one pixel more, whole
    // multiples (sharp) and fractions (smooth), a display's size.
    const std::pair<int, int> sizes[] = {{800, 550}, {801, 551}, {1600, 1100}, {2400, 1650}, {1571, 1080},
                                         {1280, 800}, {600, 1000}, {3, 2}, {300, 206}, {1000, 550}, {800, 700}};
    paint(0, 0, WIDTH, HEIGHT);
    switchBuffer();
    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int what = any(12);
        if (what == 0) expose();
        if (what == 1 || what == 2) {
            const auto [w, h] = sizes[any(std::size(sizes))];
            resize(w, h);
        }
        if (what == 3) resize(200 + any(1800), 150 + any(1400));
        // Sprites move, a single pixel changes, the whole frame, or nothing.
        const int kind = any(10);
        if (kind == 0) paint(0, 0, WIDTH, HEIGHT);
        if (kind == 1) paint(any(WIDTH), any(HEIGHT), 1, 1);
        for (int i = 0; kind > 2 && i < kind - 2; ++i) paint(any(820) - 20, any(570) - 20, 1 + any(90), 1 + any(60));
        const long long before = screen.pixelsSent, updatesBefore = screen.updates;
        switchBuffer();
        ASSERT_TRUE(showsAWholePresent());
        if (what > 3 && kind == 2) {
            EXPECT_EQ(screen.updates, updatesBefore) << "an unchanged frame sends nothing";
        }
        if (what > 3 && kind == 1) {
            // One pixel reaches a few pixels around it on the screen, scaled.
            RECT client{};
            GetClientRect(window, &client);
            const RECT f = fitFrame(client.right, client.bottom);
            const long side = 8 + 4 * (f.right - f.left + WIDTH - 1) / WIDTH;
            EXPECT_LE(screen.pixelsSent - before, side * side) << "one changed pixel at " << client.right << "x"
                                                               << client.bottom;
        }
    }
}

TEST_F(Present, ResizedWindowShowsTheScaledFrameBetweenBlackBars) {
    frames(1);
    struct Case {
        int w, h;
        RECT fit;
    } cases[] = {{1000, 550, {100, 0, 900, 550}}, {1600, 1100, {0, 0, 1600, 1100}}, {1000, 900, {0, 106, 1000, 794}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resize(c.w, c.h);
        frames(1);
        ASSERT_EQ(screen.w, c.w);
        const auto at = [](int x, int y) { return screen.px[static_cast<std::size_t>(y) * screen.w + x]; };
        if (c.fit.left > 0) {
            EXPECT_EQ(at(0, c.h / 2), 0u);
            EXPECT_EQ(at(c.fit.left - 1, c.h / 2), 0u);
            EXPECT_EQ(at(c.fit.right, c.h / 2), 0u);
        }
        if (c.fit.top > 0) {
            EXPECT_EQ(at(c.w / 2, c.fit.top - 1), 0u);
            EXPECT_EQ(at(c.w / 2, c.fit.bottom), 0u);
        }
        EXPECT_EQ(at(c.fit.left, c.fit.top + c.h / 3), 0x289797u) << "the frame begins at the bar";
        EXPECT_EQ(at(c.fit.right - 1, c.fit.bottom - 1), 0x289797u);
        EXPECT_TRUE(showsAWholePresent());
    }
    // At twice the size each pixel of the frame is a square of two by two.
    resize(1600, 1100);
    frames(1);
    const Pixels frame = readPixels(backbufferDC);
    for (int y = 0; y < 1100; y += 3)
        for (int x = 0; x < 1600; ++x)
            ASSERT_EQ(screen.px[static_cast<std::size_t>(y) * 1600 + x], frame.at(x / 2, y / 2)) << x << "," << y;
}

TEST_F(Present, IdleFramesSendNothingAndAKeyShowsInTheFrameItCameIn) {
    frames(2);
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);
    frames(1);
    ASSERT_EQ(pixelAt(backbufferDC, 248, 222), 0xF6E7C1u) << "the pause card";
    const long long updates = screen.updates;
    const int drawn = cont;
    frames(120);  // the clock stands: the frame time shown stays 0
    EXPECT_EQ(cont, drawn + 120) << "the loop goes on";
    EXPECT_EQ(screen.updates, updates) << "paused, nothing changes and nothing is sent";

    // Esc as the window system delivers it, in the middle of idle frames.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(sdlWindow(window));
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    frames(1);
    EXPECT_FALSE(comfort.view.paused);
    EXPECT_EQ(pixelAt(backbufferDC, 248, 222), 0x289797u) << "the card is gone in the same frame";
    EXPECT_GT(screen.updates, updates);
    EXPECT_TRUE(showsAWholePresent());
}

TEST_F(Present, FrameTimeShownIsSentWhenItsNumberChangesOnly) {
    frames(1);
    WindowProcessMessages(window, WM_KEYDOWN, VK_ESCAPE, 0);  // paused: only the figure can change
    // Frames 17 ms apart from now on: the figure shows 17 from the next
    // multiple of 50 on, and stays.
    std::vector<int> sentAt;
    for (int i = 0; i < 160; ++i) {
        const long long before = screen.updates;
        gametest::fakeNow += std::chrono::milliseconds(17);
        frames(1);
        if (screen.updates != before) sentAt.push_back(cont);
    }
    // The pause card in the first frame; then the figure once, at a multiple of 50.
    ASSERT_FALSE(sentAt.empty());
    EXPECT_LE(sentAt.size(), 2u);
    for (std::size_t i = 1; i < sentAt.size(); ++i) EXPECT_EQ(sentAt[i] % 50, 0) << "frame " << sentAt[i];
    EXPECT_EQ(milliseconds2, 17);
}

}  // namespace
