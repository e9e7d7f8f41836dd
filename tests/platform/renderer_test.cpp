// A window drawn by a renderer, as where there is a GPU (here SDL's software
// renderer, asked for through SDL_RENDER_DRIVER, on the dummy driver): what
// is drawn on its context shows when the context is released, in one
// present; stretched parts land where the whole stretch puts them; a resize
// or a lost canvas asks for a repaint.
#include "platform/dib.h"
#include "platform/sdl/win32.h"
#include "tests/support/pixels.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

long long presents = 0;

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* r) {
    ++presents;
    using Real = void (*)(SDL_Renderer*);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(r);
}

namespace {

// Before any window: the renderer every window of this program gets.
const bool softwareRenderer = setenv("SDL_RENDER_DRIVER", "software", 1) == 0;

std::vector<UINT> seen;
LRESULT recordingProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    seen.push_back(message);
    return DefWindowProcA(hwnd, message, w, l);
}

struct Dib {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;
    Dib(int w, int h) {
        bitmap = newTopDownDib(dc, w, h, &bits);
        SelectObject(dc, bitmap);
    }
    ~Dib() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Left and right halves of one colour each.
    void halves(std::uint32_t left, std::uint32_t right, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bits[y * w + x] = x < w / 2 ? left : right;
    }
};

class RendererWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(softwareRenderer);
        WNDCLASSA wc{};
        wc.lpfnWndProc = recordingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_MENU + 1});
        wc.lpszClassName = "MugsleyRenderer";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "MugsleyRenderer", "r", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               815, 587, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr) << SDL_GetError();
        ASSERT_NE(sdlRenderer(hwnd), nullptr) << "no renderer for the window";
        drain();
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        drain();
    }
    void drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    HWND hwnd = nullptr;
};

TEST_F(RendererWindow, DrawingShowsInOnePresentWhenTheContextIsReleased) {
    SDL_SetWindowSize(sdlWindow(hwnd), 1000, 550);
    drain();
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_EQ(client.right, 1000);
    Dib frame(80, 55);
    frame.halves(0xFF0000, 0x0000FF, 80, 55);

    const long long before = presents;
    HDC dc = GetDC(hwnd);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT left{0, 0, 100, 550}, right{900, 0, 1000, 550}, fit{100, 0, 900, 550}, from{0, 0, 80, 55};
    FillRect(dc, &left, black);
    FillRect(dc, &right, black);
    ASSERT_TRUE(stretchParts(dc, fit, frame.dc, from, &fit, 1, HALFTONE));
    EXPECT_EQ(presents, before) << "nothing shows before the context is released";
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(presents, before + 1);
    Pixels shown = readPixels(GetDC(hwnd));
    ASSERT_EQ(shown.width, 1000);
    EXPECT_EQ(shown.at(50, 275), 0u);
    EXPECT_EQ(shown.at(950, 275), 0u);
    EXPECT_EQ(shown.at(300, 275), 0xFF0000u);
    EXPECT_EQ(shown.at(700, 275), 0x0000FFu);

    // Only the left half changes, and only its part is drawn: the right
    // keeps what it showed, though the picture behind it changed too.
    frame.halves(0x00FF00, 0xFFFF00, 80, 55);
    const RECT part{100, 0, 500, 550};
    dc = GetDC(hwnd);
    ASSERT_TRUE(stretchParts(dc, fit, frame.dc, from, &part, 1, COLORONCOLOR));
    ReleaseDC(hwnd, dc);
    shown = readPixels(GetDC(hwnd));
    EXPECT_EQ(shown.at(300, 275), 0x00FF00u);
    EXPECT_EQ(shown.at(700, 275), 0x0000FFu);
    EXPECT_EQ(shown.at(50, 275), 0u);

    // A context taken and released with nothing drawn shows nothing again.
    const long long drawn = presents;
    ReleaseDC(hwnd, GetDC(hwnd));
    EXPECT_EQ(presents, drawn);
    DeleteObject(black);
}

TEST_F(RendererWindow, ResizedOrItsCanvasLostTheWindowIsPaintedAgain) {
    seen.clear();
    SDL_SetWindowSize(sdlWindow(hwnd), 640, 480);
    drain();
    EXPECT_THAT(seen, ::testing::IsSupersetOf({WM_SIZE, WM_PAINT}));
    Pixels shown = readPixels(GetDC(hwnd));
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(shown.at(639, 479), 0xF0F0F0u) << "the class background, until painted";

    seen.clear();
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&reset);
    drain();
    EXPECT_THAT(seen, ::testing::Contains(WM_PAINT));
}

}  // namespace
