// The drawing and window layers at the sizes the game uses them, read as
// ratios to BM_FrameCopy: a full-frame picture, a customer sprite, a status
// text, the frame fill and the copy to the window.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win32.h"
#include "platform/gdiplus.h"
#include "render/widen.h"

namespace {

namespace fs = std::filesystem;
using namespace Gdiplus;

LRESULT quietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One back buffer, window, font and the pictures, made on first use.
struct Scene {
    Scene() {
        // SDL reads this variable when its video starts, so it has to be set before the first
        // window or drawing call.
        setenv("SDL_VIDEODRIVER", "dummy", 0);  // a real display may be asked for instead
        GdiplusStartupInput input;
        GdiplusStartup(&token, &input, nullptr);
        // The process id keeps two runs at the same time from sharing, and at exit deleting, each
        // other's pictures.
        dir = fs::temp_directory_path() / ("mugsley-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // Both pictures are drawn at another size, so the draws include scaling: 1024 by 704 goes
        // to 800 by 550, and 86 by 62 halves to 43 by 31.
        background = picture("level.jpg", 1024, 704, false);
        sprite = picture("client.png", 86, 62, true);

        WNDCLASSA wc{};
        wc.lpfnWndProc = quietProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_MENU + 1});
        wc.lpszClassName = "MugsleyBench";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "MugsleyBench", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 815, 587, nullptr, nullptr, nullptr, nullptr);
        HDC windowDC = GetDC(window);
        backbuffer = CreateCompatibleDC(windowDC);
        frame = CreateCompatibleBitmap(windowDC, 800, 550);
        SelectObject(backbuffer, frame);
        ReleaseDC(window, windowDC);
        family = new FontFamily(L"Times New Roman", nullptr);
        font = new Font(family, 24, FontStyleRegular, UnitPixel);
    }
    // Runs at program exit, since the one instance is static. The error_code overload reports a
    // failed removal without throwing out of the destructor.
    ~Scene() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path picture(const char* name, int w, int h, bool withAlpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The ramp from clear to nearly opaque gives the draw something to blend: at width
                // 86, x = 0 gives 0, x = 43 gives 127 and x = 85 gives 252.
                Uint32 alpha = withAlpha ? Uint32((x * 255) / w) << 24 : 0xFF000000;
                // The pitch counts bytes and may include padding, so a quarter of it is the row
                // step in pixels. Green starts over after 256 rows: row 300 gets 44.
                static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = alpha | Uint32(x * 7 % 256) << 16 | Uint32(y % 256) << 8 | 0x40;
            }
        fs::path p = dir / name;
        // JPEG has no alpha channel, so the picture with the ramp has to be a PNG.
        if (withAlpha) IMG_SavePNG(s, p.c_str());
        else IMG_SaveJPG(s, p.c_str(), 90);
        SDL_FreeSurface(s);
        return p;
    }

    ULONG_PTR token = 0;
    fs::path dir, background, sprite;
    HWND window = nullptr;
    HDC backbuffer = nullptr;
    HBITMAP frame = nullptr;
    FontFamily* family = nullptr;
    Font* font = nullptr;
};

// Each benchmark calls this before its timed loop, so building the window and pictures stays out
// of the results. They share one back buffer and draw over what is already there.
Scene& scene() {
    static Scene s;
    return s;
}

// One picture of the scene, loaded once, drawn into (x, y, w, h) each iteration.
void drawPicture(benchmark::State& state, const fs::path& file, int x, int y, int w, int h) {
    Bitmap picture(widen(file.string()).c_str());
    Graphics g(scene().backbuffer);
    for (auto _ : state) {
        g.DrawImage(&picture, x, y, w, h);
        benchmark::ClobberMemory();
    }
}

void BM_DrawImageFullFrame(benchmark::State& state) { drawPicture(state, scene().background, 0, 0, 800, 550); }
BENCHMARK(BM_DrawImageFullFrame);

// The level background as the playfield makes it: a new picture object every frame.
void BM_LevelBackgroundNewEachFrame(benchmark::State& state) {
    Scene& s = scene();
    std::wstring path = widen(s.background.string());
    Graphics g(s.backbuffer);
    for (auto _ : state) {
        // Constructed inside the loop on purpose, while the path is widened outside it: the extra
        // time over BM_DrawImageFullFrame is the cost of making and destroying the object.
        Bitmap level(path.c_str(), FALSE);
        g.DrawImage(&level, 0, 0, 800, 550);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LevelBackgroundNewEachFrame);

void BM_DrawImageSprite(benchmark::State& state) { drawPicture(state, scene().sprite, 300, 200, 43, 31); }
BENCHMARK(BM_DrawImageSprite);

// Text, font and brush stay the same throughout, so anything the drawing layer keeps from the
// first pass can serve the later ones.
void BM_DrawStringCached(benchmark::State& state) {
    Scene& s = scene();
    Graphics g(s.backbuffer);
    SolidBrush blue(Color(255, 0, 0, 255));
    for (auto _ : state) {
        g.DrawString(L"score: 120", -1, s.font, PointF(10, 50), &blue);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawStringCached);

// A text seen for the first time (the score after a hit): rendered anew.
void BM_DrawStringNew(benchmark::State& state) {
    Scene& s = scene();
    Graphics g(s.backbuffer);
    SolidBrush blue(Color(255, 0, 0, 255));
    int score = 0;
    for (auto _ : state) {
        std::wstring text = L"score: " + std::to_wstring(score);
        // Steps by 10 as the game's score does and wraps from 99990 to 0, so 10000 different texts
        // pass before one repeats.
        score = (score + 10) % 100000;
        g.DrawString(text.c_str(), -1, s.font, PointF(10, 50), &blue);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawStringNew);

void BM_FillRectFrame(benchmark::State& state) {
    Scene& s = scene();
    RECT all{0, 0, 800, 550};
    for (auto _ : state) {
        // Making and deleting the brush is part of the measured time; without the delete, each
        // iteration would leave one more brush behind.
        HBRUSH brush = CreateSolidBrush(RGB(40, 151, 151));
        FillRect(s.backbuffer, &all, brush);
        DeleteObject(brush);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRectFrame);

void BM_BitBltToWindow(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        // Fetched and released in every iteration, so the pair is timed together with the copy.
        HDC windowDC = GetDC(s.window);
        BitBlt(windowDC, 0, 0, 800, 550, s.backbuffer, 0, 0, SRCCOPY);
        ReleaseDC(s.window, windowDC);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BitBltToWindow);

}  // namespace
