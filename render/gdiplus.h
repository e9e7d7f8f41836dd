// The drawing layer: the GDI+ calls the game makes. On Windows they are the
// system's own; elsewhere they are ours, over SDL2, SDL2_image, SDL2_ttf and
// fontconfig: pictures from PNG and JPEG files drawn scaled into rectangles,
// and one-line texts in a named font at a pixel size. Ours decode once per
// file, scale once per picture and size, and render a text again only when
// its string, font or colour changes.
#pragma once

#ifdef _WIN32

#include "app/win32.h"
#include <objidl.h>
#include <gdiplus.h>

#else

#include <cstddef>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/win32.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

using ULONG_PTR = std::uintptr_t;
using WCHAR = wchar_t;
using INT = int;
using REAL = float;
using BYTE = std::uint8_t;

// Pixel formats, outside the namespace as Windows has them.
using PixelFormat = INT;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, FileNotFound = 10, UnknownImageFormat = 13, FontFamilyNotFound = 14 };
enum FontStyle { FontStyleRegular = 0 };
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };


struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

struct Color {
    Color() = default;
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b) {}
    BYTE GetA() const { return BYTE(argb >> 24); }
    BYTE GetR() const { return BYTE(argb >> 16); }
    BYTE GetG() const { return BYTE(argb >> 8); }
    BYTE GetB() const { return BYTE(argb); }
    std::uint32_t argb = 0xFF000000;
};

struct SolidBrush {
    explicit SolidBrush(const Color& c) : color(c) {}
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

// A font family by name, resolved through fontconfig to a font file.
class FontFamily {
public:
    FontFamily(const WCHAR* name, void* collection = nullptr);
    ~FontFamily();
    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;
    Status GetLastStatus() const;
    const std::string& file() const { return path; }

private:
    std::string path;  // empty when no font file was found
};

// A font at an em size in pixels. Keeps the texts it has rendered, so a text
// drawn again in the same colour is a plain blit; the oldest unused ones are
// dropped beyond a small number, so a changing text cannot grow memory.
class Font {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPixel);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Status GetLastStatus() const;
    TTF_Font* ttf() const { return face; }
    // The rendered text (premultiplied ARGB), cached by string and colour;
    // nullptr for an empty text or a font that did not open. Only the part
    // that reaches into `room` pixels from its start is rendered.
    SDL_Surface* rendered(const std::wstring& text, std::uint32_t argb, int room = INT_MAX) const;
    // How many rendered texts the font keeps at most.
    static constexpr std::size_t cacheLimit = 64;
    std::size_t cachedTexts() const { return cache.size(); }

private:
    struct Rendered {
        SDL_Surface* surface = nullptr;
        std::uint64_t lastUse = 0;
    };
    TTF_Font* face = nullptr;
    unsigned generation = 0;  // of the text engine the face was opened with
    Status status = GenericError;
    mutable std::uint64_t uses = 0;
    mutable std::map<std::pair<std::wstring, std::uint32_t>, Rendered> cache;
};

// A picture decoded once from a PNG or JPEG file. One that is missing or does
// not decode is still an object: it draws nothing. Pictures of the same
// unchanged file share one decoded copy and its scaled sizes, so a picture
// made anew every frame from the same file costs a file-status check.
struct Picture;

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
    // The picture scaled to width by height (premultiplied ARGB), made once
    // per size; nullptr when the picture did not load or the size is empty.
    SDL_Surface* scaled(int width, int height);
    // Whether every pixel of the picture is opaque.
    bool opaque() const;

private:
    explicit Bitmap(std::shared_ptr<Picture> p) : picture(std::move(p)) {}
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

private:
    HDC target;
};

}  // namespace Gdiplus

#endif
