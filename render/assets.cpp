// The pictures and fonts made once at start-up and kept for the whole run.
#include "render/assets.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "platform/picture_size.h"
#include "platform/utf8.h"
#include "render/start_layout.h"

std::wstring mediaFolder = L"media";

std::wstring mediaFile(const wchar_t* name) { return mediaFolder + L"/" + name; }

Bitmap* bitmap2 = nullptr;
Bitmap* bitmap = nullptr;
Bitmap* bitmapClients1 = nullptr;
Bitmap* bitmapClients2 = nullptr;
Bitmap* bitmapClients3 = nullptr;
Bitmap* bitmapClients4 = nullptr;
Bitmap* bitmapClients01 = nullptr;
Bitmap* bitmapClients02 = nullptr;
Bitmap* bitmapClients03 = nullptr;
Bitmap* bitmapClients04 = nullptr;
Bitmap* bitmapDrinks = nullptr;
Bitmap* startFrame = nullptr;
Bitmap* startFrame1 = nullptr;
Bitmap* startFrame2 = nullptr;
Bitmap* startFrame3 = nullptr;
Bitmap* passageLevel = nullptr;
Bitmap* passageLevelSmile = nullptr;
Bitmap* topScore = nullptr;
Bitmap* startBlank = nullptr;
Bitmap* keyCap = nullptr;
CapPieces smallCap, largeCap;

FontFamily* fontFamily = nullptr;
Font* font = nullptr;
FontFamily* fontFamily2 = nullptr;
Font* font2 = nullptr;
FontFamily* fontFamily3 = nullptr;
Font* font3 = nullptr;
Font* font4 = nullptr;
FontFamily* fontFamilySans = nullptr;
Font* startNameLarge = nullptr;
Font* startNameSmall = nullptr;
Font* startWordsLarge = nullptr;
Font* startWordsSmall = nullptr;
Font* startCallFont = nullptr;

void createFonts() {
    // FontFamily(L"Times New Roman", nullptr), or its stand-in where the system lacks it.
    fontFamily = loadFontFamily(L"Times New Roman");
    font = new Font(fontFamily, 24, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    fontFamily2 = loadFontFamily(L"Times New Roman");
    font2 = new Font(fontFamily2, 12, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    fontFamily3 = loadFontFamily(L"Times New Roman");
    font3 = new Font(fontFamily3, 18, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // The leaderboard messages share the rows' family.
    font4 = new Font(fontFamily3, 22, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // The start card's: the serif is the game's own family (Liberation Serif
    // where Times New Roman is not), the sans the picture's.
    using namespace startcard;
    fontFamilySans = loadFontFamily(L"DejaVu Sans");
    const auto bold = [](FontFamily* family, double size) {
        return new Font(family, static_cast<float>(size), Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    };
    startNameLarge = bold(fontFamilySans, NAME_LARGE);
    startNameSmall = bold(fontFamilySans, NAME_SMALL);
    startWordsLarge = bold(fontFamily3, WORDS_LARGE);
    startWordsSmall = bold(fontFamily3, WORDS_SMALL);
    startCallFont = bold(fontFamily3, CALL_SIZE);
}

// Takes over the picture it is given: the caller must go on with the returned pointer alone, since
// the original may have been deleted. A null or failed picture comes straight back unchanged.
Bitmap* drawable(Bitmap* loaded) {
    if (!loaded || loaded->GetLastStatus() != Gdiplus::Ok) return loaded;
    Bitmap* copy = loaded->Clone(0, 0, static_cast<INT>(loaded->GetWidth()), static_cast<INT>(loaded->GetHeight()),
                                 PixelFormat32bppPARGB);
    // Without a copy the original can still be drawn, so it is kept; it is deleted only once its
    // replacement exists.
    if (!copy) return loaded;
    delete loaded;
    return copy;
}

namespace {

// What the pictures kept at once (those of the whole run and the level
// background shown) may take decoded, in pixels: every picture of the set
// as large as the game can draw would take gigabytes. Far above what the
// game's own pictures take; one the size of the largest it draws fits.
constexpr std::uint64_t PICTURE_BUDGET = std::uint64_t{LARGEST_SIDE} * LARGEST_SIDE;
std::uint64_t keptPixels = 0;

// A picture loaded as Bitmap::FromFile does, its share of the budget taken
// first by what its file declares: one that would take the set past the
// budget is not decoded, draws nothing and is said. *share is what it took.
Bitmap* loadWithinBudget(const wchar_t* name, std::uint64_t* share) {
    const std::wstring file = mediaFile(name);
    const std::string shown = utf8(file);
    const std::u8string named(shown.begin(), shown.end());
    const PictureHeader h = readPictureHeader(std::filesystem::path(named));
    // One the backend refuses by itself (no picture, too large a side) takes nothing.
    const std::uint64_t pixels = drawableSize(h) ? std::uint64_t{h.width} * h.height : 0;
    if (keptPixels + pixels > PICTURE_BUDGET) {
        std::cerr << "mugsley: the picture " << shown << " is left out: at " << h.width << " by " << h.height
                  << " pixels it would take the pictures together past " << PICTURE_BUDGET * 4 / (1 << 20)
                  << " MiB; it is not drawn" << std::endl;
        *share = 0;
        return loadPicture(nullptr);
    }
    *share = pixels;
    keptPixels += pixels;
    return drawable(loadPicture(file.c_str()));
}

// The eighteen pictures in start-up order, each with its file.
struct PictureFile {
    Bitmap** picture;
    const wchar_t* name;
};
const PictureFile PICTURE_FILES[] = {
    {&bitmap2, L"mugsleyLeft.png"},       {&bitmap, L"mugsley.png"},
    {&bitmapClients1, L"cliente1.png"},   {&bitmapClients2, L"cliente2.png"},
    {&bitmapClients3, L"cliente3.png"},   {&bitmapClients4, L"cliente4.png"},
    {&bitmapClients01, L"cliente01.png"}, {&bitmapClients02, L"cliente02.png"},
    {&bitmapClients03, L"cliente03.png"}, {&bitmapClients04, L"cliente04.png"},
    {&bitmapDrinks, L"boccale.png"},      {&startFrame, L"startFrame.jpg"},
    {&startFrame1, L"startFrame1.jpg"},   {&startFrame2, L"startFrame2.jpg"},
    {&startFrame3, L"startFrame3.jpg"},   {&passageLevel, L"levelPassed.jpg"},
    {&passageLevelSmile, L"faccina2.png"}, {&topScore, L"classifica.jpg"},
};

static_assert(std::size(PICTURE_FILES) == PICTURE_COUNT);

}  // namespace

namespace {

const wchar_t* const LEVEL_BACKGROUNDS[] = {
    L"level1.jpg", L"level002.jpg", L"level3.jpg", L"level4.jpg", L"level5.jpg", L"level6.jpg",
};
constexpr int LAST_BACKGROUND = static_cast<int>(std::size(LEVEL_BACKGROUNDS));

Bitmap* shownBackground = nullptr;
std::uint64_t shownBackgroundShare = 0;  // of the picture budget
int shownBackgroundLevel = 0;  // 1 to 6; 0 before the first

int backgroundShownAt(int level) { return level < 1 ? 0 : std::min(level, LAST_BACKGROUND); }

CapPieces cut(int top, int rows) {
    CapPieces p;
    const auto format = PixelFormat32bppPARGB;
    p.end[0] = keyCap->Clone(0, top, CAP_END, rows, format);
    p.middle = keyCap->Clone(CAP_END, top, CAP_PICTURE_W - 2 * CAP_END, rows, format);
    p.end[1] = keyCap->Clone(CAP_PICTURE_W - CAP_END, top, CAP_END, rows, format);
    return p;
}

}  // namespace

void loadPictures() {
    // Bitmap::FromFile, with what the file declares looked at first.
    // The run's own ones in their order, each within what the others left;
    // a second load (a test's) counts them anew.
    keptPixels = shownBackgroundShare;
    std::uint64_t share = 0;
    for (const PictureFile& p : PICTURE_FILES) *p.picture = loadWithinBudget(p.name, &share);
    startBlank = loadWithinBudget(L"startBlank.jpg", &share);
    keyCap = loadWithinBudget(L"keycap.png", &share);
    if (keyCap && keyCap->GetLastStatus() == Gdiplus::Ok) {
        largeCap = cut(0, LARGE_CAP_ROWS);
        smallCap = cut(SMALL_CAP_TOP, SMALL_CAP_ROWS);
    }
}

void prepareLevelBackground(int level) {
    const int shown = backgroundShownAt(level);
    if (shown == 0 || shown == shownBackgroundLevel) return;
    delete shownBackground;
    keptPixels -= shownBackgroundShare;
    shownBackground = loadWithinBudget(LEVEL_BACKGROUNDS[shown - 1], &shownBackgroundShare);
    shownBackgroundLevel = shown;
}

Bitmap* levelBackground(int level) {
    const int shown = backgroundShownAt(level);
    return shown != 0 && shown == shownBackgroundLevel ? shownBackground : nullptr;
}

std::vector<std::string> picturesNotLoaded() {
    std::vector<std::string> names;
    for (const PictureFile& p : PICTURE_FILES) {
        if (*p.picture && (*p.picture)->GetLastStatus() == Gdiplus::Ok) continue;
        names.emplace_back();
        for (const wchar_t* c = p.name; *c; ++c) names.back() += static_cast<char>(*c);  // the names are ASCII
    }
    return names;
}
