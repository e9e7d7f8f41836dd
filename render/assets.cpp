// The pictures and fonts made once at start-up and kept for the whole run.
#include "render/assets.h"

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

FontFamily* fontFamily = nullptr;
Font* font = nullptr;
FontFamily* fontFamily2 = nullptr;
Font* font2 = nullptr;
FontFamily* fontFamily3 = nullptr;
Font* font3 = nullptr;
Font* font4 = nullptr;

void createFonts() {
    fontFamily = new FontFamily(L"Times New Roman", nullptr);
    font = new Font(fontFamily, 24, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    fontFamily2 = new FontFamily(L"Times New Roman", nullptr);
    font2 = new Font(fontFamily2, 12, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    fontFamily3 = new FontFamily(L"Times New Roman", nullptr);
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

void loadPictures() {
    bitmap2 = drawable(Bitmap::FromFile(mediaFile(L"mugsleyLeft.png").c_str(), FALSE));
    bitmap = drawable(Bitmap::FromFile(mediaFile(L"mugsley.png").c_str(), FALSE));
    bitmapClients1 = drawable(Bitmap::FromFile(mediaFile(L"cliente1.png").c_str(), FALSE));
    bitmapClients2 = drawable(Bitmap::FromFile(mediaFile(L"cliente2.png").c_str(), FALSE));
    bitmapClients3 = drawable(Bitmap::FromFile(mediaFile(L"cliente3.png").c_str(), FALSE));
    bitmapClients4 = drawable(Bitmap::FromFile(mediaFile(L"cliente4.png").c_str(), FALSE));
    bitmapClients01 = drawable(Bitmap::FromFile(mediaFile(L"cliente01.png").c_str(), FALSE));
    bitmapClients02 = drawable(Bitmap::FromFile(mediaFile(L"cliente02.png").c_str(), FALSE));
    bitmapClients03 = drawable(Bitmap::FromFile(mediaFile(L"cliente03.png").c_str(), FALSE));
    bitmapClients04 = drawable(Bitmap::FromFile(mediaFile(L"cliente04.png").c_str(), FALSE));
    bitmapDrinks = drawable(Bitmap::FromFile(mediaFile(L"boccale.png").c_str(), FALSE));
    startFrame = drawable(Bitmap::FromFile(mediaFile(L"startFrame.jpg").c_str(), FALSE));
    startFrame1 = drawable(Bitmap::FromFile(mediaFile(L"startFrame1.jpg").c_str(), FALSE));
    startFrame2 = drawable(Bitmap::FromFile(mediaFile(L"startFrame2.jpg").c_str(), FALSE));
    startFrame3 = drawable(Bitmap::FromFile(mediaFile(L"startFrame3.jpg").c_str(), FALSE));
    passageLevel = drawable(Bitmap::FromFile(mediaFile(L"levelPassed.jpg").c_str(), FALSE));
    passageLevelSmile = drawable(Bitmap::FromFile(mediaFile(L"faccina2.png").c_str(), FALSE));
    topScore = drawable(Bitmap::FromFile(mediaFile(L"classifica.jpg").c_str(), FALSE));
}
