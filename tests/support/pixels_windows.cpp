// On Windows the pixels are copied out through a 32-bit DIB section, the one
// format GDI hands back as plain 0x00RRGGBB words.
#include "tests/support/pixels.h"

#include <windows.h>

#include "platform/dib.h"

namespace {

// The size of what the context draws into: a window's client area, else the
// bitmap selected into it. A fresh memory context holds a 1 by 1 black and
// white stand-in, which counts as no pixels.
bool sizeOf(HDC dc, int* width, int* height) {
    if (HWND window = WindowFromDC(dc)) {
        RECT r;
        if (!GetClientRect(window, &r)) return false;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return true;
    }
    BITMAP bm;
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm) return false;
    if (bm.bmBitsPixel == 1 && bm.bmWidth == 1 && bm.bmHeight == 1) return false;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return true;
}

}  // namespace

Pixels readPixels(HDC dc) {
    Pixels out;
    int w = 0, h = 0;
    if (!sizeOf(dc, &w, &h) || w <= 0 || h <= 0) return out;
    std::uint32_t* bits = nullptr;
    HBITMAP copy = newTopDownDib(dc, w, h, &bits);
    if (!copy) return out;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, copy);
    if (BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY)) {
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits);
        out.width = w;
        out.height = h;
        out.rgb.assign(p, p + static_cast<std::size_t>(w) * h);
        for (std::uint32_t& v : out.rgb) v &= 0xFFFFFF;
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(copy);
    return out;
}

std::uint32_t pixelAt(HDC dc, int x, int y) {
    const COLORREF c = GetPixel(dc, x, y);
    if (c == CLR_INVALID) return 0;
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
