// The pictures and fonts made once at start-up and kept for the whole run.
#include "render/assets.h"

// Null until loadPictures has run; from then on they are kept, and nothing here deletes them.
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

// GDI+ has to be started first. Run it once: a second call would replace the pointers without
// releasing the objects behind them. The sizes are in pixels, so they do not follow the screen's
// DPI.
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

void loadPictures() {
    bitmap2 = drawable(Bitmap::FromFile(L"media/mugsleyLeft.png", FALSE));
    bitmap = drawable(Bitmap::FromFile(L"media/mugsley.png", FALSE));
    // The last digit is the number of beers a customer wants, as clientPicture looks them up:
    // cliente1 to cliente4 for tables with posizione 0, cliente01 to cliente04 for posizione 1.
    bitmapClients1 = drawable(Bitmap::FromFile(L"media/cliente1.png", FALSE));
    bitmapClients2 = drawable(Bitmap::FromFile(L"media/cliente2.png", FALSE));
    bitmapClients3 = drawable(Bitmap::FromFile(L"media/cliente3.png", FALSE));
    bitmapClients4 = drawable(Bitmap::FromFile(L"media/cliente4.png", FALSE));
    bitmapClients01 = drawable(Bitmap::FromFile(L"media/cliente01.png", FALSE));
    bitmapClients02 = drawable(Bitmap::FromFile(L"media/cliente02.png", FALSE));
    bitmapClients03 = drawable(Bitmap::FromFile(L"media/cliente03.png", FALSE));
    bitmapClients04 = drawable(Bitmap::FromFile(L"media/cliente04.png", FALSE));
    // Serves both for the mugs on the bars and for the row of lives.
    bitmapDrinks = drawable(Bitmap::FromFile(L"media/boccale.png", FALSE));
    startFrame = drawable(Bitmap::FromFile(L"media/startFrame.jpg", FALSE));
    startFrame1 = drawable(Bitmap::FromFile(L"media/startFrame1.jpg", FALSE));
    startFrame2 = drawable(Bitmap::FromFile(L"media/startFrame2.jpg", FALSE));
    startFrame3 = drawable(Bitmap::FromFile(L"media/startFrame3.jpg", FALSE));
    passageLevel = drawable(Bitmap::FromFile(L"media/levelPassed.jpg", FALSE));
    passageLevelSmile = drawable(Bitmap::FromFile(L"media/faccina2.png", FALSE));
    topScore = drawable(Bitmap::FromFile(L"media/classifica.jpg", FALSE));
}
