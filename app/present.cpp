#include "app/present.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "game/game.h"
#include "render/render.h"

namespace {

// What the window shows: the frame last sent, for the client area it was sent to.
struct Presented {
    std::vector<std::uint32_t> frame;  // empty before the first present
    RECT client{};
    bool whole = true;
};
Presented presented;

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool emptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool unscaled(const RECT& fit) { return fit.right - fit.left == WIDTH && fit.bottom - fit.top == HEIGHT; }

// The parts of `fit` that show the frame, stretched: sharp (each pixel a
// square of pixels) when the factor is whole, smooth otherwise, where pixels
// of uneven sizes would make the sprites shimmer as they move.
void stretchInto(HDC dc, const RECT& fit, const std::vector<RECT>& parts) {
    const long w = fit.right - fit.left, h = fit.bottom - fit.top;
    if (w <= 0 || h <= 0 || parts.empty()) return;
    const bool whole = w % WIDTH == 0 && h % HEIGHT == 0 && w / WIDTH == h / HEIGHT;
    const RECT frame{0, 0, WIDTH, HEIGHT};
    stretchParts(dc, fit, backbufferDC, frame, parts.data(), static_cast<int>(parts.size()),
                 whole ? COLORONCOLOR : HALFTONE);
}

// The frame into `fit`: copied where it fits unscaled, else stretched.
void frameInto(HDC dc, const RECT& fit) {
    if (unscaled(fit))
        BitBlt(dc, fit.left, fit.top, WIDTH, HEIGHT, backbufferDC, 0, 0, SRCCOPY);
    else
        stretchInto(dc, fit, {fit});
}

// Black bars around the frame, then the frame.
void presentWhole(HDC dc, const RECT& client) {
    const RECT f = fitFrame(client.right, client.bottom);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT bars[] = {{0, 0, client.right, f.top},
                         {0, f.bottom, client.right, client.bottom},
                         {0, f.top, f.left, f.bottom},
                         {f.right, f.top, client.right, f.bottom}};
    for (const RECT& r : bars)
        if (!emptyRect(r)) FillRect(dc, &r, black);
    DeleteObject(black);
    frameInto(dc, f);
}

// Floor and ceiling of a / b for b > 0, also below zero.
long floorDiv(long long a, long long b) { return static_cast<long>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
long ceilDiv(long long a, long long b) { return -floorDiv(-a, b); }

}  // namespace

RECT fitFrame(int width, int height) {
    if (width <= 0 || height <= 0) return RECT{0, 0, 0, 0};
    long w, h;
    if (static_cast<long long>(width) * HEIGHT >= static_cast<long long>(height) * WIDTH) {
        h = height;  // wider than the frame: bars left and right
        w = static_cast<long>((static_cast<long long>(height) * WIDTH + HEIGHT / 2) / HEIGHT);
    } else {
        w = width;
        h = static_cast<long>((static_cast<long long>(width) * HEIGHT + WIDTH / 2) / WIDTH);
    }
    const long x = (width - w) / 2, y = (height - h) / 2;
    return RECT{x, y, x + w, y + h};
}

void invalidateWindow() { presented.whole = true; }

bool windowInvalid() { return presented.whole && !presented.frame.empty(); }

void repaintWindow(HDC dc) {
    RECT client;
    if (presented.frame.empty() || !dc || !GetClientRect(window, &client)) return;
    presentWhole(dc, client);
    presented.client = client;
    presented.whole = false;
}

std::vector<RECT> takeChanges(const std::uint32_t* now, std::uint32_t* shown, int width, int height) {
    // Bands of rows, each cut into tiles: a changed tile gives the box of its
    // changed pixels, and changed tiles side by side make one rectangle.
    constexpr int TILE_W = 32, TILE_H = 16;
    const int tiles = (width + TILE_W - 1) / TILE_W;
    std::vector<RECT> out;
    std::vector<RECT> box(static_cast<std::size_t>(tiles));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int top = 0; top < height; top += TILE_H) {
        const int bottom = std::min(height, top + TILE_H);
        bool any = false;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* a = now + static_cast<std::size_t>(y) * width;
            std::uint32_t* b = shown + static_cast<std::size_t>(y) * width;
            // Whole rows first: an unchanged row costs one compare.
            if (std::memcmp(a, b, rowBytes) == 0) continue;
            if (!any) std::fill(box.begin(), box.end(), RECT{0, 0, 0, 0});
            any = true;
            for (int t = 0; t < tiles; ++t) {
                const int x0 = t * TILE_W, x1 = std::min(width, x0 + TILE_W);
                const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
                if (std::memcmp(a + x0, b + x0, bytes) == 0) continue;
                int first = x0, last = x1 - 1;
                while (a[first] == b[first]) ++first;
                while (a[last] == b[last]) --last;
                std::memcpy(b + x0, a + x0, bytes);
                RECT& r = box[t];
                if (emptyRect(r)) r = RECT{first, y, last + 1, y + 1};
                r.left = std::min<long>(r.left, first);
                r.right = std::max<long>(r.right, last + 1);
                r.bottom = y + 1;
            }
        }
        if (!any) continue;
        for (int t = 0; t < tiles; ++t) {
            if (emptyRect(box[t])) continue;
            RECT run = box[t];
            while (t + 1 < tiles && !emptyRect(box[t + 1])) {
                ++t;
                run.left = std::min(run.left, box[t].left);
                run.right = std::max(run.right, box[t].right);
                run.top = std::min(run.top, box[t].top);
                run.bottom = std::max(run.bottom, box[t].bottom);
            }
            out.push_back(run);
        }
    }
    return out;
}

RECT reachOf(const RECT& changed, const RECT& fit) {
    const long w = fit.right - fit.left, h = fit.bottom - fit.top;
    if (w <= 0 || h <= 0) return RECT{0, 0, 0, 0};
    // A filter reads the source pixels around a pixel's centre: the next one
    // on either side when enlarging, as many as one pixel spans when
    // shrinking. A margin of that many, and one pixel more on the screen,
    // holds them all.
    const long mx = w >= WIDTH ? 1 : 1 + ceilDiv(WIDTH, w), my = h >= HEIGHT ? 1 : 1 + ceilDiv(HEIGHT, h);
    RECT r{fit.left + floorDiv((changed.left - mx) * w, WIDTH) - 1,
           fit.top + floorDiv((changed.top - my) * h, HEIGHT) - 1,
           fit.left + ceilDiv((changed.right + mx) * w, WIDTH) + 1,
           fit.top + ceilDiv((changed.bottom + my) * h, HEIGHT) + 1};
    r.left = std::max(r.left, fit.left);
    r.top = std::max(r.top, fit.top);
    r.right = std::min(r.right, fit.right);
    r.bottom = std::min(r.bottom, fit.bottom);
    return r;
}

void switchBuffer(const View&) {
    // The pixels are read below: every drawing call has to have reached them.
    GdiFlush();
    RECT client;
    if (!GetClientRect(window, &client)) return;
    HDC windowDC = GetDC(window);
    Presented& p = presented;
    if (!backbufferBits) {
        // No pixels to compare (the system refused the bitmap): all of it, always.
        presentWhole(windowDC, client);
        ReleaseDC(window, windowDC);
        return;
    }
    if (p.frame.empty() || p.whole || !sameRect(client, p.client)) {
        presentWhole(windowDC, client);
        p.frame.assign(backbufferBits, backbufferBits + static_cast<std::size_t>(WIDTH) * HEIGHT);
        p.client = client;
        p.whole = false;
        ReleaseDC(window, windowDC);
        return;
    }
    const std::vector<RECT> changes = takeChanges(backbufferBits, p.frame.data(), WIDTH, HEIGHT);
    if (changes.empty()) {
        ReleaseDC(window, windowDC);
        return;
    }
    const RECT fit = fitFrame(client.right, client.bottom);
    if (!unscaled(fit)) {
        // Stretched part by part, each pixel as the whole stretch gives it.
        std::vector<RECT> parts;
        for (const RECT& c : changes) {
            const RECT r = reachOf(c, fit);
            if (!emptyRect(r)) parts.push_back(r);
        }
        stretchInto(windowDC, fit, parts);
        ReleaseDC(window, windowDC);
        return;
    }
    // Unscaled: one copy of the frame, clipped to what changed.
    HRGN region = nullptr;
    for (const RECT& c : changes) {
        HRGN part = CreateRectRgn(c.left + fit.left, c.top + fit.top, c.right + fit.left, c.bottom + fit.top);
        if (!region) {
            region = part;
            continue;
        }
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    SelectClipRgn(windowDC, region);
    BitBlt(windowDC, fit.left, fit.top, WIDTH, HEIGHT, backbufferDC, 0, 0, SRCCOPY);
    SelectClipRgn(windowDC, nullptr);
    DeleteObject(region);
    ReleaseDC(window, windowDC);
}

bool showFrame(const View& view) {
    prepareFrame(view);
    FrameContent now = frameContent(view);
    if (!backBufferHolds(now)) {
        compose(std::move(now));
        switchBuffer(view);
        return true;
    }
    if (windowInvalid()) switchBuffer(view);
    return false;
}
