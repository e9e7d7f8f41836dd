// The drawing layer: the GDI+ calls the game makes. On Windows they are the
// system's own; elsewhere they are ours (platform/sdl/gdiplus.cpp): pictures from
// PNG and JPEG files drawn scaled into rectangles, and one-line texts in a
// named font at a pixel size. Ours decode once per file, scale once per
// picture and size, and render a text again only when its string, font or
// colour changes.
#pragma once

#ifdef _WIN32

#include "platform/win32.h"
#include <objidl.h>
#include <gdiplus.h>

#else

#include <cstdint>
#include <memory>

#include "platform/win32.h"

using ULONG_PTR = std::uintptr_t;
using WCHAR = wchar_t;
using INT = int;
using REAL = float;
using BYTE = std::uint8_t;
using ARGB = std::uint32_t;

// Pixel formats, outside the namespace as Windows has them.
using PixelFormat = INT;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, FileNotFound = 10, UnknownImageFormat = 13, FontFamilyNotFound = 14 };
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1 };
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };

struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

class Color {
public:
    Color() = default;
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb((ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | b) {}
    BYTE GetA() const { return BYTE(argb >> 24); }
    BYTE GetR() const { return BYTE(argb >> 16); }
    BYTE GetG() const { return BYTE(argb >> 8); }
    BYTE GetB() const { return BYTE(argb); }
    ARGB GetValue() const { return argb; }

private:
    ARGB argb = 0xFF000000;
};

class SolidBrush {
public:
    explicit SolidBrush(const Color& c) : color(c) {}
    Status GetColor(Color* c) const {
        if (!c) return InvalidParameter;
        *c = color;
        return Ok;
    }

private:
    Color color;
};

struct PointF {
    PointF(REAL px, REAL py) : X(px), Y(py) {}
    REAL X, Y;
};

struct RectF {
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL X = 0, Y = 0, Width = 0, Height = 0;
};

struct Rect {
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT X = 0, Y = 0, Width = 0, Height = 0;
};

enum CombineMode { CombineModeReplace = 0 };
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

// What our implementation keeps behind each object, private to it.
struct FamilyData;
struct FontData;
struct Picture;

// A font family by name.
class FontFamily {
public:
    FontFamily(const WCHAR* name, void* collection = nullptr);
    ~FontFamily();
    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;
    Status GetLastStatus() const;

private:
    friend struct FamilyData;
    std::unique_ptr<FamilyData> data;
};

// A font at an em size in pixels.
class Font {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPixel);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Status GetLastStatus() const;

private:
    friend struct FontData;
    std::unique_ptr<FontData> data;
};

// A picture from a PNG or JPEG file. One that is missing or does not decode
// is still an object: it draws nothing.
class Bitmap {
public:
    Bitmap(const WCHAR* path, BOOL useEmbeddedColorManagement = FALSE);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    static Bitmap* FromFile(const WCHAR* path, BOOL useEmbeddedColorManagement = FALSE);
    Status GetLastStatus() const;
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    // A part of the picture as a picture of its own. Ours are always kept
    // premultiplied, so any 32-bit ARGB format gives the same pixels, and the
    // whole picture is shared rather than copied. nullptr for a rectangle
    // outside the picture or another format.
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;

private:
    friend struct Picture;
    explicit Bitmap(std::shared_ptr<Picture> p);
    std::shared_ptr<Picture> picture;
};

// A drawing surface over a device context: everything drawn lands in the
// context's pixels at once, before any BitBlt copies them.
class Graphics {
public:
    explicit Graphics(HDC dc);
    Status DrawImage(Bitmap* image, INT x, INT y, INT width, INT height);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const SolidBrush* brush);
    // The box a text drawn at origin takes.
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) const;
    // Blended by the brush's alpha.
    Status FillRectangle(const SolidBrush* brush, INT x, INT y, INT width, INT height);
    // What is drawn after reaches only inside the rectangle, taken through
    // the transform in force when it is set (a later one does not move it).
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status ResetClip();
    // What is drawn after is scaled from the origin by sx and sy: its
    // positions, its sizes, its texts. Only scaling, as the game asks.
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status ResetTransform();

private:
    HDC target;
    REAL scaleX = 1, scaleY = 1;
    bool clipped = false;
    Rect clip;  // in the device context's pixels
};

}  // namespace Gdiplus

#endif

// Ours on every system: a picture from a PNG or JPEG file as
// Bitmap::FromFile(path, FALSE) gives it, unless the file's header declares
// more than the game can draw (platform/picture_size.h): then it is refused
// unread, an object that draws nothing, and said once on standard error.
// The system's GDI+ would decode such a picture whole.
Gdiplus::Bitmap* loadPicture(const WCHAR* path);

// Ours on every system: the font family of that name as FontFamily(name)
// gives it; where the system has no "Times New Roman" (a fresh Wine prefix:
// GDI+ then draws no text at all), the metric-compatible Liberation Serif
// the game ships beside the program, loaded for the game alone; failing
// that, the system's serif (its sans for a name with "Sans" in it). Ours
// find a stand-in for any name by themselves.
Gdiplus::FontFamily* loadFontFamily(const WCHAR* name);
