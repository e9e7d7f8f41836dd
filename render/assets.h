// The pictures and fonts made once at start-up and kept for the whole run.
#pragma once

#include <string>
#include <vector>

#include "platform/gdiplus.h"

using Gdiplus::Bitmap;
using Gdiplus::Font;
using Gdiplus::FontFamily;

// The folder the pictures are read from: "media" in the working folder, or the
// installed one; set at start-up, before loadPictures.
extern std::wstring mediaFolder;
// The path of one picture in it.
std::wstring mediaFile(const wchar_t* name);

extern Bitmap* bitmap2;  // bartender facing left
extern Bitmap* bitmap;   // bartender facing right
extern Bitmap* bitmapClients1;
extern Bitmap* bitmapClients2;
extern Bitmap* bitmapClients3;
extern Bitmap* bitmapClients4;
extern Bitmap* bitmapClients01;
extern Bitmap* bitmapClients02;
extern Bitmap* bitmapClients03;
extern Bitmap* bitmapClients04;
extern Bitmap* bitmapDrinks;
extern Bitmap* startFrame;
extern Bitmap* startFrame1;
extern Bitmap* startFrame2;
extern Bitmap* startFrame3;
extern Bitmap* passageLevel;
extern Bitmap* passageLevelSmile;
extern Bitmap* topScore;
// The start card without its keys and call, and a blank key cap: the game
// names the keys in force on them when the player chose others.
extern Bitmap* startBlank;
extern Bitmap* keyCap;
// keycap.png cut in three at loading, large and small: the ends are drawn as
// they are, the middle stretched to the key's name. All null when it did not load.
constexpr int CAP_PICTURE_W = 64, LARGE_CAP_ROWS = 32, SMALL_CAP_TOP = 32, SMALL_CAP_ROWS = 26, CAP_END = 8;
struct CapPieces {
    Bitmap* end[2] = {};
    Bitmap* middle = nullptr;
};
extern CapPieces smallCap, largeCap;

extern FontFamily* fontFamily;
extern Font* font;   // 24 px: score, level, lives
extern FontFamily* fontFamily2;
extern Font* font2;  // 12 px: frame time
extern FontFamily* fontFamily3;
extern Font* font3;  // 18 px: leaderboard rows
extern Font* font4;  // 22 px: leaderboard messages
// The start card's keys in force, in the picture's faces (render/start_layout.h):
// the caps' names in bold sans, the words and the ribbon's call in bold serif.
extern FontFamily* fontFamilySans;
extern Font* startNameLarge;
extern Font* startNameSmall;
extern Font* startWordsLarge;
extern Font* startWordsSmall;
extern Font* startCallFont;

// A loaded picture in the form GDI+ draws without converting it in every
// frame: premultiplied 32-bit ARGB. The picture as it came when it did not load.
Bitmap* drawable(Bitmap* loaded);

// The fonts, in start-up order.
void createFonts();
// The eighteen pictures, in start-up order, then the two for the keys in force.
constexpr std::size_t PICTURE_COUNT = 18;
void loadPictures();
// The level's background, decoded when the picture on screen changes (past
// the last layout the game plays on its counters, so it shows the sixth); the
// frame's assets step, before composing. Null below level 1 or when it did not load.
void prepareLevelBackground(int level);
// The background prepared for this level; null when another is.
Bitmap* levelBackground(int level);
// The files of those that did not load (missing, damaged or refused), in
// start-up order; empty when all did.
std::vector<std::string> picturesNotLoaded();
