// The pictures and fonts made once at start-up and kept for the whole run.
#include "render/assets.h"

#include <algorithm>
#include <iterator>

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
}

Bitmap* drawable(Bitmap* loaded) {
    if (!loaded || loaded->GetLastStatus() != Gdiplus::Ok) return loaded;
    Bitmap* copy = loaded->Clone(0, 0, static_cast<INT>(loaded->GetWidth()), static_cast<INT>(loaded->GetHeight()),
                                 PixelFormat32bppPARGB);
    if (!copy) return loaded;
    delete loaded;
    return copy;
}

namespace {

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
    for (const PictureFile& p : PICTURE_FILES) *p.picture = drawable(loadPicture(mediaFile(p.name).c_str()));
    startBlank = drawable(loadPicture(mediaFile(L"startBlank.jpg").c_str()));
    keyCap = drawable(loadPicture(mediaFile(L"keycap.png").c_str()));
    if (keyCap && keyCap->GetLastStatus() == Gdiplus::Ok) {
        largeCap = cut(0, LARGE_CAP_ROWS);
        smallCap = cut(SMALL_CAP_TOP, SMALL_CAP_ROWS);
    }
}

void prepareLevelBackground(int level) {
    const int shown = backgroundShownAt(level);
    if (shown == 0 || shown == shownBackgroundLevel) return;
    delete shownBackground;
    shownBackground = drawable(loadPicture(mediaFile(LEVEL_BACKGROUNDS[shown - 1]).c_str()));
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
