/*
 * Keeps the window layer's state in memory: window classes by name, one device context for each
 * window made through makeWindowDC, and one message queue shared by all windows. A backend makes
 * the window's DC first, then GetDC and BeginPaint hand that same DC out for as long as
 * windowAlive says yes. Messages enter at the queue's end through postMessage, are taken out by
 * peekQueued and reach the window's procedure through DispatchMessageA. GDI objects are plain heap
 * objects, and a selection count on bitmaps ties SelectObject, DeleteDC and DeleteObject together.
 * A clip set on a DC takes effect through clipParts, which cuts a drawing area into the rectangles
 * that may be touched.
 */
#include "platform/memory/memory_gdi.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>

namespace {

// Registered classes, the windows' own DCs and the message queue, for the run.
struct State {
    std::map<std::string, WindowClass> classes;
    std::map<HWND, std::unique_ptr<Win32DC>> windowDCs;
    std::deque<MSG> queue;
};

// Built on the first call, so it is ready whichever function a backend calls first.
State& state() {
    static State s;
    return s;
}

COLORREF systemColour(int index) {
    switch (index) {
    case 5:  // COLOR_WINDOW
        return RGB(255, 255, 255);
    case 1:  // COLOR_BACKGROUND
    case 6:  // COLOR_WINDOWFRAME
    case 7:  // COLOR_MENUTEXT
    case 8:  // COLOR_WINDOWTEXT
        return RGB(0, 0, 0);
    case 12:  // COLOR_APPWORKSPACE
        return RGB(171, 171, 171);
    default:  // COLOR_MENU, COLOR_BTNFACE and the rest of the light greys
        return RGB(240, 240, 240);
    }
}

// Counts rectangles, not the shape they form: two that overlap or touch are still COMPLEXREGION.
int regionKind(HRGN r) { return r->rects.empty() ? NULLREGION : r->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

bool isRegion(HRGN r) { return r && r->kind == Win32Object::Region; }

// A null hwnd accepts messages of every window, and a range of 0 to 0 accepts every message;
// otherwise both ends of the range are included.
bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

}  // namespace

// ---- Helpers for the backends ----

HBITMAP newBitmap(std::shared_ptr<void> storage, std::uint32_t* pixels, int width, int height, int stride) {
    // Without pixels no object is made, and `storage` is released as the parameter goes away.
    if (!pixels) return nullptr;
    auto* b = new Win32Object(Win32Object::Bitmap);
    b->storage = std::move(storage);
    b->pixels = pixels;
    b->width = width;
    b->height = height;
    b->stride = stride;
    return b;
}

bool brushColour(HBRUSH brush, COLORREF* colour) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value == 0) return false;
    // This test must come before the handle is dereferenced, since small values are colour numbers
    // and not pointers. For example, a class background of 6 is index 5, the window colour, white.
    if (value <= 31) {
        *colour = systemColour(static_cast<int>(value) - 1);
        return true;
    }
    if (brush->kind != Win32Object::Brush) return false;
    *colour = brush->colour;
    return true;
}

std::vector<PixelRect> clipParts(HDC dc, const PixelRect& area, int width, int height) {
    std::vector<PixelRect> out;
    // Trim the area to the picture first: x -10 and width 30 in a picture 100 wide give left 0 and
    // right 20, so 20 columns remain.
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.w, width), bottom = std::min(area.y + area.h, height);
    if (area.w <= 0 || area.h <= 0 || right <= left || bottom <= top) return out;
    if (!dc->clipped) {
        out.push_back(PixelRect{left, top, right - left, bottom - top});
        return out;
    }
    // One part for each clip rectangle that meets the area. With `clipped` set and no rectangles
    // the result is empty, so nothing is drawn; where clip rectangles overlap, the parts overlap
    // too.
    for (const RECT& c : dc->clip) {
        const int l = std::max<long>(left, c.left), t = std::max<long>(top, c.top);
        const int r = std::min<long>(right, c.right), b = std::min<long>(bottom, c.bottom);
        if (r > l && b > t) out.push_back(PixelRect{l, t, r - l, b - t});
    }
    return out;
}

// The pointer leads into the map, so it stays good when other classes are registered, and
// registering the same name again changes what it points at.
const WindowClass* findClass(const char* name) {
    if (!name) return nullptr;
    auto it = state().classes.find(name);
    return it == state().classes.end() ? nullptr : &it->second;
}

HDC makeWindowDC(HWND hwnd) {
    auto dc = std::make_unique<Win32DC>();
    dc->window = hwnd;
    // Take the plain pointer before the move, which leaves `dc` empty. The map owns the context
    // from then on.
    HDC made = dc.get();
    state().windowDCs[hwnd] = std::move(dc);
    return made;
}

void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = messageTime();
    state().queue.push_back(m);
}

bool messagePending(HWND hwnd, UINT message) {
    for (const MSG& m : state().queue)
        if (m.hwnd == hwnd && m.message == message) return true;
    return false;
}

void dropMessages(HWND hwnd) {
    auto& q = state().queue;
    // Messages posted without a window, such as WM_QUIT, stay queued when a window's own are
    // dropped.
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
}

// Finds the oldest message that passes the filter; those passed over keep their place and order.
// Without PM_REMOVE the message stays, and the next call finds it again.
BOOL peekQueued(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    auto& q = state().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!matches(*it, hwnd, filterMin, filterMax)) continue;
        if (msg) *msg = *it;
        // Erasing makes the iterator invalid, so the message was copied out before and the loop
        // ends right after.
        if (remove & PM_REMOVE) q.erase(it);
        return TRUE;
    }
    return FALSE;
}

// ---- Window classes and the queue ----

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    // The system's arrow is shown by default; the handle only has to be non-null.
    return const_cast<char*>(name ? name : IDC_ARROW);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    auto& classes = state().classes;
    // Registering a name again replaces it, so tests can bring their own procedure.
    WindowClass& c = classes[wc->lpszClassName];
    // The lookup above has already inserted the name, so the first class gets 0xC000 and the
    // second 0xC001. A name registered again keeps its atom.
    if (c.atom == 0) c.atom = static_cast<ATOM>(0xC000 + classes.size() - 1);
    c.proc = wc->lpfnWndProc;
    c.background = wc->hbrBackground;
    c.icon = wc->hIcon;
    return c.atom;
}

BOOL TranslateMessage(const MSG*) {
    // No character messages: the game reads key-down codes only.
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    // A message can outlast its window; windowProc then gives nullptr and the message is dropped
    // with result 0.
    WNDPROC proc = msg ? windowProc(msg->hwnd) : nullptr;
    if (!proc) return 0;
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// The quit message waits its turn behind whatever is already queued, and belongs to no window, so
// a peek filtered to one window passes it by.
void PostQuitMessage(int exitCode) { postMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode)); }

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !windowAlive(hwnd)) return FALSE;
    postMessage(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    HDC dc = GetDC(hwnd);
    if (paint) {
        paint->hdc = dc;
        paint->fErase = FALSE;  // the background was erased when the event came
        // The whole client area is reported as needing paint, not just a damaged part.
        paint->rcPaint = RECT{0, 0, 0, 0};
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return dc;
}

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

// ---- Device contexts and GDI objects ----

HDC GetDC(HWND hwnd) {
    // The context stays in the map after its window is gone, so the window itself has to be asked.
    if (!windowAlive(hwnd)) return nullptr;
    auto it = state().windowDCs.find(hwnd);
    return it == state().windowDCs.end() ? nullptr : it->second.get();
}

HDC CreateCompatibleDC(HDC) { return new Win32DC; }

BOOL DeleteDC(HDC dc) {
    // Window contexts are owned by the map and must not be deleted here.
    if (!dc || dc->window) return FALSE;
    // Give the bitmap back, or its count would stay above zero and DeleteObject would refuse it
    // from then on.
    if (dc->bitmap) dc->bitmap->selections--;
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object) return nullptr;
    HGDIOBJ previous = nullptr;
    if (object->kind == Win32Object::Bitmap) {
        if (dc->window) return nullptr;  // a window DC draws on the window only
        previous = dc->bitmap;
        // The old bitmap is released before the new one is counted, so selecting the same bitmap
        // again leaves its count unchanged. The first selection into a new context returns
        // nullptr, as no default bitmap is there.
        if (previous) previous->selections--;
        object->selections++;
        dc->bitmap = object;
    } else {
        previous = dc->brush;
        dc->brush = object;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object || object->selections > 0) return FALSE;  // still selected somewhere
    delete object;  // a bitmap's pixels with it
    return TRUE;
}

int SetBkMode(HDC dc, int mode) {
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* b = new Win32Object(Win32Object::Brush);
    b->colour = colour & 0x00FFFFFF;
    return b;
}

int SetStretchBltMode(HDC dc, int mode) {
    if (!dc || mode < 1 || mode > HALFTONE) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

BOOL SetBrushOrgEx(HDC dc, int, int, POINT* previous) {
    // No patterned brushes here: the origin changes nothing.
    if (!dc) return FALSE;
    if (previous) *previous = POINT{0, 0};
    return TRUE;
}

// ---- Bitmaps the caller reads, and regions ----

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first, so every failure below leaves the caller a null pointer.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height means the top row comes first, the only layout accepted: -480 makes a
    // bitmap of 480 rows.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biHeight >= 0) return nullptr;
    HBITMAP b = CreateCompatibleBitmap(dc, h.biWidth, -h.biHeight);
    if (!b) return nullptr;
    // A DIB's rows have no padding; the pixels never move, as the size is fixed.
    if (b->stride != b->width) {
        DeleteObject(b);
        return nullptr;
    }
    if (bits) *bits = b->pixels;
    return b;
}

BOOL GdiFlush() { return TRUE; }  // every call here has drawn by the time it returns

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* r = new Win32Object(Win32Object::Region);
    // An empty or reversed rectangle still gives a valid region, one with no rectangles in it.
    if (right > left && bottom > top) r->rects.push_back(RECT{left, top, right, bottom});
    return r;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    if (!isRegion(dest) || !isRegion(a) || !isRegion(b) || mode != RGN_OR) return ERROR;
    // Joined in a separate list because `dest` may be `a` or `b` itself. Rectangles are appended
    // and not merged, so the list grows with every call that adds to the same region.
    std::vector<RECT> both = a->rects;
    both.insert(both.end(), b->rects.begin(), b->rects.end());
    dest->rects = std::move(both);
    return regionKind(dest);
}

int SelectClipRgn(HDC dc, HRGN region) {
    if (!dc) return ERROR;
    // No region lifts the clip, whereas an empty region, handled below, blocks all drawing.
    if (!region) {
        dc->clipped = false;
        dc->clip.clear();
        return SIMPLEREGION;
    }
    if (!isRegion(region)) return ERROR;
    dc->clipped = true;
    // The rectangles are copied, so the caller may change or delete the region afterwards without
    // affecting the clip.
    dc->clip = region->rects;
    return regionKind(region);
}
