// The pictures and fonts made once at start-up and kept for the whole run.
#include "render/assets.h"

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

void loadPictures() {
    // Bitmap::FromFile, with what the file declares looked at first.
    for (const PictureFile& p : PICTURE_FILES) *p.picture = drawable(loadPicture(mediaFile(p.name).c_str()));
    startBlank = drawable(loadPicture(mediaFile(L"startBlank.jpg").c_str()));
    keyCap = drawable(loadPicture(mediaFile(L"keycap.png").c_str()));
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
