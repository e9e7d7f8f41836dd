/*
 * Paints a whole frame of the game into an off-screen bitmap and remembers the contents it was
 * painted from. A frame starts in render, which has the level's background prepared, then
 * frameContent copies the game's globals and the view into plain values, and compose paints these
 * from back to front. The drawing functions take the game's state from that copy, while pictures
 * and fonts come from shared globals. The device context they draw on is made by
 * initializeGraphics, so that has to run before the first compose.
 */
#include "render/render.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/game.h"
#include "leaderboard/screen.h"
#include "platform/dib.h"
#include "render/card.h"

using Gdiplus::Color;
using Gdiplus::PointF;
using Gdiplus::SolidBrush;

HWND window = nullptr;
HDC backbufferDC = nullptr;
HBITMAP backbufferBitmap = nullptr;
std::uint32_t* backbufferBits = nullptr;
Notice notice;

namespace {

// The sound notice's card: its right edge, top and height.
constexpr int NOTICE_RIGHT = WIDTH - 6, NOTICE_TOP = 24, NOTICE_HEIGHT = 32, NOTICE_PADDING = 10;

// The tables hold the addresses of the global picture pointers, not their values, so they stay
// right when a picture is loaded after the first call. Three beers at posizione 0 give
// walkingRight[2], bitmapClients3. An empty slot has 0 beers and gets nullptr, which drawClients
// skips.
Bitmap* clientPicture(int posizione, int birre) {
    static Bitmap** const walkingRight[] = {&bitmapClients1, &bitmapClients2, &bitmapClients3, &bitmapClients4};
    static Bitmap** const walkingLeft[] = {&bitmapClients01, &bitmapClients02, &bitmapClients03, &bitmapClients04};
    if (birre < 1 || birre > 4) return nullptr;
    if (posizione == 0) return *walkingRight[birre - 1];
    if (posizione == 1) return *walkingLeft[birre - 1];
    return nullptr;
}

}  // namespace

// `window` must already exist: its context supplies the format for the memory context and the
// bitmap, and is released once both are made.
void initializeGraphics() {
    HDC windowDC = GetDC(window);
    backbufferDC = CreateCompatibleDC(windowDC);
    // A bitmap of the screen's 32-bit format whose pixels the present reads
    // in place, to send only what changed.
    backbufferBitmap = newTopDownDib(windowDC, WIDTH, HEIGHT, &backbufferBits);
    // A new memory context holds only a one-pixel bitmap; with ours selected, all drawing lands in
    // the pixels backbufferBits points to.
    SelectObject(backbufferDC, backbufferBitmap);
    SetBkMode(backbufferDC, TRANSPARENT);
    ReleaseDC(window, windowDC);
}

void drawScene(const FrameContent& c, Graphics* gf) {
    // Without a background the fill colour laid down by compose stays visible.
    if (Bitmap* background = levelBackground(c.level)) gf->DrawImage(background, 0, 0, WIDTH, HEIGHT);

    const std::wstring score = L"score: " + std::to_wstring(c.points);
    const std::wstring levelText = L"level: " + std::to_wstring(c.level);
    const SolidBrush brush(Color(255, 0, 0, 255));
    gf->DrawString(score.c_str(), -1, font, PointF(10, 50), &brush);
    gf->DrawString(levelText.c_str(), -1, font, PointF(10, 20), &brush);
    gf->DrawString(L"lives: ", -1, font, PointF(130, 20), &brush);
    // Mugs stand 50 pixels apart: three lives put them at x 200, 250 and 300; zero draws none.
    for (int i = 0; i < c.lives; ++i) gf->DrawImage(bitmapDrinks, 200 + 50 * i, 10, 27, 35);

    const std::wstring frameTime = L"f-rate: " + std::to_wstring(c.readout);
    gf->DrawString(frameTime.c_str(), -1, font2, PointF(730, 5), &brush);
}

void drawClients(const FrameContent& c, Graphics* gf) {
    for (int i = 0; i < NUM_TABLES; ++i) {
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            const FrameContent::Customer& k = c.customers[i][j];
            if (Bitmap* picture = clientPicture(c.posizione[i], k.beers))
                gf->DrawImage(picture, k.posx, c.posyClients[i], 43, 31);
        }
    }
}

// The shown flag decides, not the position, so a mug at x 0 is still drawn.
void drawDrinks(const FrameContent& c, Graphics* gf) {
    for (int i = 0; i < NUM_TABLES; ++i) {
        for (const FrameContent::Mug& d : c.mugs[i])
            if (d.shown) gf->DrawImage(bitmapDrinks, d.posx, c.posyDrinks[i], 27, 35);
    }
}

void drawHero(const FrameContent& c, Graphics* gf) {
    // heroPos indexes the per-table arrays below, so a value outside them draws no hero.
    if (c.heroPos < 0 || c.heroPos >= NUM_TABLES) return;
    const int posizione = c.posizione[c.heroPos];
    Bitmap* picture = posizione == 0 ? bitmap2 : posizione == 1 ? bitmap : nullptr;
    if (picture) gf->DrawImage(picture, c.posBarMan[c.heroPos][0], c.posBarMan[c.heroPos][1], 30, 97);
}

void drawLayer(const FrameContent& c, Graphics* gf) {
    Bitmap* picture = nullptr;
    switch (c.start) {
    case 4: picture = startFrame; break;
    case 3: picture = startFrame3; break;
    case 2: picture = startFrame2; break;
    case 1: picture = startFrame1; break;
    default: break;
    }
    // The same rectangle as CARD_X to CARD_H in render/start_layout.h; the two must agree, or keys
    // placed by that layout miss the picture.
    if (picture) gf->DrawImage(picture, 100, 50, 600, 400);
}

void drawLevelPassed(Graphics* gf) {
    gf->DrawImage(passageLevel, 150, 100, 500, 332);
    gf->DrawImage(passageLevelSmile, 320, 170, 150, 199);
}

// The end is exclusive: at `until` itself the notice is already gone.
bool noticeShowing(TimePoint now) { return !notice.text.empty() && now < notice.until; }

void drawNotice(const std::wstring& text, Graphics* gf) {
    if (text.empty()) return;
    // A small card in the top right corner: clear of the status texts and of
    // every bar's sign, readable whatever the picture holds there.
    const float width = textWidth(gf, text, font3);
    const int w = static_cast<int>(width) + 2 * NOTICE_PADDING;
    // The right edge is fixed and the card grows leftwards: a text 120.7 wide gives w = 120 + 20 =
    // 140.
    const int x = NOTICE_RIGHT - w;
    drawCard(gf, x, NOTICE_TOP, w, NOTICE_HEIGHT, 2);
    centredLine(gf, text, font3, static_cast<float>(x) + static_cast<float>(w) / 2, NOTICE_TOP + 6,
                static_cast<float>(w), card::INK);
}

namespace {

// The paused card: the frame dimmed, a framed parchment panel and two lines.
constexpr int PANEL_W = 320, PANEL_H = 120;
constexpr int PANEL_X = (WIDTH - PANEL_W) / 2, PANEL_Y = (HEIGHT - PANEL_H) / 2;

}  // namespace

void drawPaused(Graphics* gf) {
    // Alpha 150 of 255 keeps about 41 percent of what is below: a channel of 200 drops to about
    // 82.
    const SolidBrush dim(Color(150, 0, 0, 0));
    gf->FillRectangle(&dim, 0, 0, WIDTH, HEIGHT);
    drawCard(gf, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, 5);
    centredLine(gf, L"Paused", font, WIDTH / 2.0f, PANEL_Y + 24, WIDTH, card::TITLE);
    centredLine(gf, L"press Esc or P to play on", font3, WIDTH / 2.0f, PANEL_Y + 70, WIDTH, card::INK);
}

// Takes the snapshot that backBufferHolds compares, so whatever a drawing function needs from the
// game must be copied here. The view's fullscreen and prompt are not copied; a change in them
// alone leaves the contents equal.
FrameContent frameContent(const View& view) {
    FrameContent c;
    c.level = level;
    c.points = hero.points;
    c.lives = hero.lives;
    c.readout = milliseconds2;
    c.start = start;
    c.levelPassed = nuovoLivello;
    c.heroPos = hero.pos;
    for (int i = 0; i < NUM_TABLES; ++i) {
        c.posizione[i] = tavoli[i].posizione;
        c.posBarMan[i][0] = posBarMan[i][0];
        c.posBarMan[i][1] = posBarMan[i][1];
        c.posyClients[i] = POSY_CLIENTS[i];
        c.posyDrinks[i] = POSY_DRINKS[i];
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            const clients& k = tavoli[i].clienti[j];
            // Inactive slots keep their defaults, so a stale position left in one cannot make two
            // identical pictures compare as different.
            if (k.attivo == 1) c.customers[i][j] = {k.posx, k.birreRichieste};
        }
        for (int j = 0; j < nBoccali && j < NUM_DRINK_SLOTS; ++j) {
            const drink& d = tavoli[i].boccali[j];
            if (d.attivo == 1) c.mugs[i][j] = {true, d.posx};
        }
    }
    if (hero.lives == 0) {
        c.board = true;
        c.leaderboard = leaderboard;
    }
    // Only the text is kept, not its deadline: the contents change once when the notice appears
    // and once when it expires, not in between.
    if (noticeShowing(adesso())) c.notice = notice.text;
    c.paused = view.paused;
    c.card = view.card;
    c.letters = view.letters;
    c.pauseButton = view.pauseButton;
    // Zeroed without the leaderboard, where the rows have no effect on the picture.
    c.watchRows = c.board ? view.watchRows : 0;
    c.startCard = view.startCard;
    return c;
}

namespace {

// The contents of the frame now in the back buffer; nothing before the first.
bool composed = false;
FrameContent composedContent;

}  // namespace

bool backBufferHolds(const FrameContent& content) { return composed && content == composedContent; }

void render(const View& view) {
    // Must come before compose, which draws the background but does not prepare it.
    prepareFrame(view);
    compose(frameContent(view));
}

void prepareFrame(const View&) { prepareLevelBackground(level); }

void compose(FrameContent content) {
    composedContent = std::move(content);
    composed = true;
    // `content` has been moved from, so the drawing reads the stored copy.
    const FrameContent& c = composedContent;
    Graphics gf(backbufferDC);
    const RECT frame = {0, 0, WIDTH, HEIGHT};
    HBRUSH fill = CreateSolidBrush(RGB(40, 151, 151));
    FillRect(backbufferDC, &frame, fill);
    // A brush is made for each frame, so it must be freed here or every compose would leak a GDI
    // object.
    DeleteObject(fill);

    drawScene(c, &gf);
    drawClients(c, &gf);
    drawDrinks(c, &gf);
    drawHero(c, &gf);
    drawLayer(c, &gf);
    // Only the picture for start 4 takes the keys, so this follows drawLayer and paints over it.
    if (c.start == 4 && c.startCard.redrawn) drawStartCard(&gf, c.startCard);
    if (c.levelPassed) drawLevelPassed(&gf);
    if (c.board) classifica(c.leaderboard, &gf, c.watchRows);
    drawLetters(&gf, c.letters);
    if (c.pauseButton) drawPauseButton(&gf);
    drawNotice(c.notice, &gf);
    // Last, so it covers everything else. A card takes the place of the plain paused panel even
    // when `paused` is set too.
    if (c.card.kind != CardView::Kind::none) drawCardView(&gf, c.card);
    else if (c.paused) drawPaused(&gf);
}
