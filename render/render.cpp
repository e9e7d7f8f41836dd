#include "render/render.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "leaderboard/screen.h"
#include "render/card.h"

using Gdiplus::Color;
using Gdiplus::PointF;
using Gdiplus::SolidBrush;

HWND window = nullptr;
HDC backbufferDC = nullptr;
HBITMAP backbufferBitmap = nullptr;
Notice notice;

namespace {

// The sound notice's card: its right edge, top and height.
constexpr int NOTICE_RIGHT = WIDTH - 6, NOTICE_TOP = 24, NOTICE_HEIGHT = 32, NOTICE_PADDING = 10;

const wchar_t* const LEVEL_BACKGROUNDS[] = {
    L"level1.jpg", L"level002.jpg", L"level3.jpg", L"level4.jpg", L"level5.jpg", L"level6.jpg",
};

constexpr int LAST_BACKGROUND = 6;

// The background of the level on screen, decoded once when it changes rather
// than read from disk in every frame. Past the last layout the game plays on
// its counters, so it shows its picture too.
Bitmap* shownBackground = nullptr;
int shownBackgroundLevel = 0;

Bitmap* levelBackground() {
    if (level < 1) return nullptr;
    const int shown = std::min(level, LAST_BACKGROUND);
    if (shownBackgroundLevel != shown) {
        delete shownBackground;
        shownBackground = drawable(new Bitmap(mediaFile(LEVEL_BACKGROUNDS[shown - 1]).c_str(), FALSE));
        shownBackgroundLevel = shown;
    }
    return shownBackground;
}

Bitmap* clientPicture(int posizione, int birre) {
    static Bitmap** const walkingRight[] = {&bitmapClients1, &bitmapClients2, &bitmapClients3, &bitmapClients4};
    static Bitmap** const walkingLeft[] = {&bitmapClients01, &bitmapClients02, &bitmapClients03, &bitmapClients04};
    if (birre < 1 || birre > 4) return nullptr;
    if (posizione == 0) return *walkingRight[birre - 1];
    if (posizione == 1) return *walkingLeft[birre - 1];
    return nullptr;
}

}  // namespace

void initializeGraphics() {
    HDC windowDC = GetDC(window);
    backbufferDC = CreateCompatibleDC(windowDC);
    backbufferBitmap = CreateCompatibleBitmap(windowDC, WIDTH, HEIGHT);
    SelectObject(backbufferDC, backbufferBitmap);
    SetBkMode(backbufferDC, TRANSPARENT);
    ReleaseDC(window, windowDC);
}

void drawScene(Graphics* gf) {
    if (Bitmap* background = levelBackground()) gf->DrawImage(background, 0, 0, WIDTH, HEIGHT);

    const std::wstring score = L"score: " + std::to_wstring(hero.points);
    const std::wstring levelText = L"level: " + std::to_wstring(level);
    const SolidBrush brush(Color(255, 0, 0, 255));
    gf->DrawString(score.c_str(), -1, font, PointF(10, 50), &brush);
    gf->DrawString(levelText.c_str(), -1, font, PointF(10, 20), &brush);
    gf->DrawString(L"lives: ", -1, font, PointF(130, 20), &brush);
    for (int i = 0; i < hero.lives; ++i) gf->DrawImage(bitmapDrinks, 200 + 50 * i, 10, 27, 35);

    if (cont % 50 == 0) milliseconds2 = milliseconds;
    const std::wstring frameTime = L"f-rate: " + std::to_wstring(milliseconds2);
    gf->DrawString(frameTime.c_str(), -1, font2, PointF(730, 5), &brush);
}

void drawClients(Graphics* gf) {
    for (int i = 0; i < NUM_TABLES; ++i) {
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            const clients& c = tavoli[i].clienti[j];
            if (c.attivo != 1) continue;
            if (Bitmap* picture = clientPicture(tavoli[i].posizione, c.birreRichieste))
                gf->DrawImage(picture, c.posx, POSY_CLIENTS[i], 43, 31);
        }
    }
}

void drawDrinks(Graphics* gf) {
    for (int i = 0; i < NUM_TABLES; ++i) {
        for (int j = 0; j < nBoccali; ++j) {
            const drink& d = tavoli[i].boccali[j];
            if (d.attivo == 1) gf->DrawImage(bitmapDrinks, d.posx, POSY_DRINKS[i], 27, 35);
        }
    }
}

void drawHero(Graphics* gf) {
    const int posizione = tavoli[hero.pos].posizione;
    Bitmap* picture = posizione == 0 ? bitmap2 : posizione == 1 ? bitmap : nullptr;
    if (picture) gf->DrawImage(picture, posBarMan[hero.pos][0], posBarMan[hero.pos][1], 30, 97);
}

void drawLayer(Graphics* gf) {
    Bitmap* picture = nullptr;
    switch (start) {
    case 4: picture = startFrame; break;
    case 3: picture = startFrame3; break;
    case 2: picture = startFrame2; break;
    case 1: picture = startFrame1; break;
    default: break;
    }
    if (picture) gf->DrawImage(picture, 100, 50, 600, 400);
}

void drawLevelPassed(Graphics* gf) {
    gf->DrawImage(passageLevel, 150, 100, 500, 332);
    gf->DrawImage(passageLevelSmile, 320, 170, 150, 199);
}

bool noticeShowing(TimePoint now) { return !notice.text.empty() && now < notice.until; }

void drawNotice(Graphics* gf) {
    if (!noticeShowing(adesso())) return;
    // A small card in the top right corner: clear of the status texts and of
    // every bar's sign, readable whatever the picture holds there.
    const float width = textWidth(gf, notice.text, font3);
    const int w = static_cast<int>(width) + 2 * NOTICE_PADDING;
    const int x = NOTICE_RIGHT - w;
    drawCard(gf, x, NOTICE_TOP, w, NOTICE_HEIGHT, 2);
    centredLine(gf, notice.text, font3, static_cast<float>(x) + static_cast<float>(w) / 2, NOTICE_TOP + 6,
                static_cast<float>(w), card::INK);
}

namespace {

// The paused card: the frame dimmed, a framed parchment panel and two lines.
constexpr int PANEL_W = 320, PANEL_H = 120;
constexpr int PANEL_X = (WIDTH - PANEL_W) / 2, PANEL_Y = (HEIGHT - PANEL_H) / 2;

// Black bars around the scaled frame, then the frame itself.
void presentScaled(HDC windowDC) {
    RECT client;
    if (!GetClientRect(window, &client)) return;
    const RECT f = fitFrame(client.right, client.bottom);
    if (f.right <= f.left || f.bottom <= f.top) return;
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT bars[] = {{0, 0, client.right, f.top},
                         {0, f.bottom, client.right, client.bottom},
                         {0, f.top, f.left, f.bottom},
                         {f.right, f.top, client.right, f.bottom}};
    for (const RECT& r : bars) FillRect(windowDC, &r, black);
    DeleteObject(black);
    SetStretchBltMode(windowDC, HALFTONE);
    SetBrushOrgEx(windowDC, 0, 0, nullptr);
    StretchBlt(windowDC, f.left, f.top, f.right - f.left, f.bottom - f.top, backbufferDC, 0, 0, WIDTH, HEIGHT,
               SRCCOPY);
}

}  // namespace

void drawPaused(Graphics* gf) {
    const SolidBrush dim(Color(150, 0, 0, 0));
    gf->FillRectangle(&dim, 0, 0, WIDTH, HEIGHT);
    drawCard(gf, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, 5);
    centredLine(gf, L"Paused", font, WIDTH / 2.0f, PANEL_Y + 24, WIDTH, card::TITLE);
    centredLine(gf, L"press Esc or P to play on", font3, WIDTH / 2.0f, PANEL_Y + 70, WIDTH, card::INK);
}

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

void switchBuffer(const View& view) {
    HDC windowDC = GetDC(window);
    if (view.fullscreen)
        presentScaled(windowDC);
    else
        BitBlt(windowDC, 0, 0, WIDTH, HEIGHT, backbufferDC, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDC);
}

void render(const View& view) {
    Graphics gf(backbufferDC);
    const RECT frame = {0, 0, WIDTH, HEIGHT};
    HBRUSH fill = CreateSolidBrush(RGB(40, 151, 151));
    FillRect(backbufferDC, &frame, fill);
    DeleteObject(fill);

    drawScene(&gf);
    drawClients(&gf);
    drawDrinks(&gf);
    drawHero(&gf);
    drawLayer(&gf);
    if (nuovoLivello) drawLevelPassed(&gf);
    if (hero.lives == 0) classifica(hero.nick, hero.points, &gf);
    drawNotice(&gf);
    if (view.paused) drawPaused(&gf);
    switchBuffer(view);
}
