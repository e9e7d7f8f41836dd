// The exact stretch of a frame's parts on Windows: GDI's own stretch, clipped
// to a part, does not always give the pixels of the whole stretch (under Wine
// a clipped HALFTONE stretch samples another grid), so the parts are
// stretched by our own filter into a picture of the destination's size, kept
// between calls, and copied from there.
#include "platform/win32.h"

#include "platform/dib.h"
#include "platform/stretch.h"

namespace {

struct Stretched {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;
};

bool sizeFor(Stretched& s, HDC like, int width, int height) {
    if (s.bits && s.width == width && s.height == height) return true;
    if (s.dc) {
        SelectObject(s.dc, s.previous);
        DeleteObject(s.bitmap);
        DeleteDC(s.dc);
        s = Stretched{};
    }
    s.bitmap = newTopDownDib(like, width, height, &s.bits);
    if (!s.bitmap) return false;
    s.dc = CreateCompatibleDC(like);
    s.previous = SelectObject(s.dc, s.bitmap);
    s.width = width;
    s.height = height;
    return true;
}

}  // namespace

BOOL stretchParts(HDC dest, const RECT& onto, HDC src, const RECT& from, const RECT* parts, int count, int mode) {
    static Stretched stretched;
    const int w = onto.right - onto.left, h = onto.bottom - onto.top;
    if (!dest || !src || w <= 0 || h <= 0 || count < 0 || (count > 0 && !parts)) return FALSE;
    DIBSECTION dib = {};
    HGDIOBJ bitmap = GetCurrentObject(src, OBJ_BITMAP);
    if (!bitmap || GetObjectA(bitmap, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits)
        return FALSE;
    GdiFlush();  // the source's pending drawing reaches its pixels
    // Top-down, as the contract asks: the system does not say which way a
    // DIB section's rows run once it is made.
    const int sw = dib.dsBm.bmWidth, sh = dib.dsBm.bmHeight;
    const PixelPlane in{static_cast<std::uint32_t*>(dib.dsBm.bmBits), sw, sw, sh};
    if (from.left < 0 || from.top < 0 || from.right > sw || from.bottom > sh || !sizeFor(stretched, dest, w, h))
        return FALSE;
    const PixelPlane out{stretched.bits, w, w, h};
    const PixelRect source{static_cast<int>(from.left), static_cast<int>(from.top),
                           static_cast<int>(from.right - from.left), static_cast<int>(from.bottom - from.top)};
    const Filter filter = mode == HALFTONE ? Filter::bilinear : Filter::nearest;
    for (int i = 0; i < count; ++i) {
        RECT r;
        if (!IntersectRect(&r, &parts[i], &onto)) continue;
        const PixelRect part{static_cast<int>(r.left - onto.left), static_cast<int>(r.top - onto.top),
                             static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
        stretchPart(in, source, out, PixelRect{0, 0, w, h}, part, filter);
        BitBlt(dest, r.left, r.top, part.w, part.h, stretched.dc, part.x, part.y, SRCCOPY);
    }
    return TRUE;
}
