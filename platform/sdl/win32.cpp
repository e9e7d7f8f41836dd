// The window and message layer over SDL2. SDL events are turned into messages
// in our own queue when PeekMessageA looks; device contexts are either a
// window's (its SDL window surface) or a memory one holding a 32-bit ARGB
// surface. A destroyed window keeps its handle so late calls on it are no-ops.
#include "platform/sdl/win32.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct Win32Object {
    enum Kind { Bitmap, Brush } kind;
    SDL_Surface* surface = nullptr;  // Bitmap
    COLORREF colour = 0;             // Brush
    int selections = 0;              // memory DCs holding this bitmap
};

struct Win32Window {
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    bool destroyed = false;
    bool wholeSurfaceStale = true;  // erased since the last update: show all of it
    SDL_Surface* presented = nullptr;  // the surface last shown whole; another one is shown whole
    DWORD style = 0;
};

struct Win32DC {
    HWND window = nullptr;       // set for a window's DC
    HGDIOBJ bitmap = nullptr;    // selected into a memory DC
    HGDIOBJ brush = nullptr;
    int bkMode = OPAQUE;
    int stretchMode = COLORONCOLOR;
};

namespace {

// The frame of a captioned window, as a desktop theme draws it: the borders
// and the caption around the client area.
constexpr int FRAME_LEFT = 7;
constexpr int FRAME_RIGHT = 8;
constexpr int FRAME_TOP = 30;
constexpr int FRAME_BOTTOM = 7;

struct WindowClass {
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    ATOM atom = 0;
};

// The layer's own bookkeeping: registered classes, every window ever made
// (handles stay valid after destruction), their DCs and the message queue.
struct Desktop {
    std::map<std::string, WindowClass> classes;
    std::map<int, SDL_Surface*> icons;  // loaded once, kept for the run, as Windows shares them
    std::vector<std::unique_ptr<Win32Window>> windows;
    std::map<HWND, std::unique_ptr<Win32DC>> windowDCs;
    std::deque<MSG> queue;
};

Desktop& desktop() {
    static Desktop d;
    return d;
}

bool alive(HWND hwnd) { return hwnd && !hwnd->destroyed && hwnd->sdl; }

// System colours for the small brush values (index + 1) a class may name.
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

bool brushColour(HBRUSH brush, COLORREF* colour) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value == 0) return false;
    if (value <= 31) {
        *colour = systemColour(static_cast<int>(value) - 1);
        return true;
    }
    if (brush->kind != Win32Object::Brush) return false;
    *colour = brush->colour;
    return true;
}

Uint32 surfaceColour(const SDL_Surface* s, COLORREF c) {
    return SDL_MapRGBA(s->format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0xFF);
}

// The surface of a live window, valid until the next resize.
SDL_Surface* windowSurface(HWND hwnd) {
    if (!alive(hwnd)) return nullptr;
    return SDL_GetWindowSurface(hwnd->sdl);
}

void eraseBackground(HWND hwnd) {
    COLORREF colour;
    SDL_Surface* surface = windowSurface(hwnd);
    if (!surface || !brushColour(hwnd->background, &colour)) return;
    SDL_FillRect(surface, nullptr, surfaceColour(surface, colour));
    hwnd->wholeSurfaceStale = true;
}

HWND windowById(Uint32 id) {
    for (auto& w : desktop().windows)
        if (alive(w.get()) && w->id == id) return w.get();
    return nullptr;
}

// Keyboard events carry the focused window; pushed events may carry none.
HWND keyboardTarget(Uint32 id) {
    if (HWND hwnd = windowById(id)) return hwnd;
    for (auto& w : desktop().windows)
        if (alive(w.get())) return w.get();
    return nullptr;
}

void post(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0;
    desktop().queue.push_back(m);
}

bool pending(HWND hwnd, UINT message) {
    for (const MSG& m : desktop().queue)
        if (m.hwnd == hwnd && m.message == message) return true;
    return false;
}

// Windows virtual-key code of a key: letters and digits by what the layout
// puts on the key, the rest by their fixed codes; 0 for a key we do not know.
WPARAM virtualKey(const SDL_Keysym& key) {
    SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return 0x41 + (k - SDLK_a);
    // A letter key whose layout puts no Latin character on it (Cyrillic,
    // Greek) gets the letter of its place, as Windows gives it.
    const bool character = (k & SDLK_SCANCODE_MASK) == 0;
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z && (!character || k > 0x7F))
        return 0x41 + (key.scancode - SDL_SCANCODE_A);
    if (k >= SDLK_0 && k <= SDLK_9) return 0x30 + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    if (k >= SDLK_F13 && k <= SDLK_F24) return VK_F1 + 12 + (k - SDLK_F13);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_APPLICATION: return 0x5D;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    default: break;
    }
    // Punctuation, and keys whose character this layout changes (the digit
    // row of a French keyboard, accented letters): by the key's place.
    switch (key.scancode) {
    case SDL_SCANCODE_0: return 0x30;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    default: break;
    }
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return 0x31 + (key.scancode - SDL_SCANCODE_1);
    return 0;
}

void translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The last window was closed, or the process was asked to stop.
        for (auto& w : desktop().windows)
            if (alive(w.get()) && !pending(w.get(), WM_CLOSE)) post(w.get(), WM_CLOSE);
        break;
    case SDL_WINDOWEVENT: {
        HWND hwnd = windowById(e.window.windowID);
        if (!hwnd) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!pending(hwnd, WM_CLOSE)) post(hwnd, WM_CLOSE);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            eraseBackground(hwnd);
            post(hwnd, WM_SIZE, 0,
                 static_cast<LPARAM>((e.window.data1 & 0xFFFF) | ((e.window.data2 & 0xFFFF) << 16)));
            if (!pending(hwnd, WM_PAINT)) post(hwnd, WM_PAINT);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            eraseBackground(hwnd);
            if (!pending(hwnd, WM_PAINT)) post(hwnd, WM_PAINT);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            post(hwnd, WM_ACTIVATE, WA_ACTIVE);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            post(hwnd, WM_ACTIVATE, WA_INACTIVE);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            post(hwnd, WM_SIZE, SIZE_MINIMIZED);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        WPARAM vk = virtualKey(e.key.keysym);
        HWND hwnd = keyboardTarget(e.key.windowID);
        if (!vk || !hwnd) break;
        // Repeat count 1, scan code, previous-state bit for repeats and ups.
        LPARAM lp = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
        if (e.type == SDL_KEYUP) lp |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
        else if (e.key.repeat) lp |= LPARAM{1} << 30;
        // With Alt held a key is a system key, its context bit set.
        if ((e.key.keysym.mod & KMOD_ALT) || vk == VK_MENU) {
            lp |= LPARAM{1} << 29;
            post(hwnd, e.type == SDL_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP, vk, lp);
            break;
        }
        post(hwnd, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk, lp);
        break;
    }
    default:
        break;
    }
}

void pumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
}

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

bool sameRgbLayout(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
}

// What a DC shows, in whatever format the window system gave it.
SDL_Surface* anySurface(HDC dc) {
    if (!dc) return nullptr;
    if (dc->window) return windowSurface(dc->window);
    return dc->bitmap ? dc->bitmap->surface : nullptr;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    // SDL shows the arrow by default; the handle only has to be non-null.
    return const_cast<char*>(name ? name : IDC_ARROW);
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (id == 0 || id > 0xFFFF || !win32Resources) return nullptr;
    auto& icons = desktop().icons;
    if (auto it = icons.find(static_cast<int>(id)); it != icons.end()) return it->second;
    for (const Win32Resource* r = win32Resources; r->id != 0; ++r) {
        if (static_cast<std::uintptr_t>(r->id) != id) continue;
        SDL_Surface* picture = IMG_Load_RW(SDL_RWFromConstMem(r->bytes, static_cast<int>(r->size)), 1);
        if (picture) icons[r->id] = picture;
        return picture;
    }
    return nullptr;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    auto& classes = desktop().classes;
    // Registering a name again replaces it, so tests can bring their own procedure.
    WindowClass& c = classes[wc->lpszClassName];
    if (c.atom == 0) c.atom = static_cast<ATOM>(0xC000 + classes.size() - 1);
    c.proc = wc->lpfnWndProc;
    c.background = wc->hbrBackground;
    c.icon = wc->hIcon;
    return c.atom;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (!className) return nullptr;
    auto cls = desktop().classes.find(className);
    if (cls == desktop().classes.end()) return nullptr;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The X11 WM_CLASS is the class name unless the environment says
        // otherwise (SDL reads it from the environment when video starts).
        setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return nullptr;
    }
    // The window surface goes to the screen as it is (X11 shared memory):
    // only the changed tiles travel. Through a texture, every present would
    // have the whole window drawn again, in software where there is no GPU.
    // The environment can still ask for the texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    bool framed = (style & WS_CAPTION) != 0;
    int clientW = width == CW_USEDEFAULT ? 800 : std::max(1, width - (framed ? FRAME_LEFT + FRAME_RIGHT : 0));
    int clientH = height == CW_USEDEFAULT ? 550 : std::max(1, height - (framed ? FRAME_TOP + FRAME_BOTTOM : 0));
    int px = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x;
    int py = y == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y;
    Uint32 flags = (style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0;
    if (!(style & WS_VISIBLE)) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", px, py, clientW, clientH, flags);
    if (!sdl) return nullptr;
    if (cls->second.icon) SDL_SetWindowIcon(sdl, static_cast<SDL_Surface*>(cls->second.icon));

    auto w = std::make_unique<Win32Window>();
    w->sdl = sdl;
    w->id = SDL_GetWindowID(sdl);
    w->proc = cls->second.proc;
    w->background = cls->second.background;
    w->style = style;
    HWND hwnd = w.get();
    desktop().windows.push_back(std::move(w));
    auto dc = std::make_unique<Win32DC>();
    dc->window = hwnd;
    desktop().windowDCs[hwnd] = std::move(dc);
    eraseBackground(hwnd);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!alive(hwnd)) return FALSE;
    // The procedure sees WM_DESTROY while the handle still works.
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    SDL_DestroyWindow(hwnd->sdl);
    hwnd->sdl = nullptr;
    hwnd->destroyed = true;
    auto& q = desktop().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!alive(hwnd) || !rect) return FALSE;
    int w = 0, h = 0;
    SDL_GetWindowSize(hwnd->sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    pumpEvents();
    auto& q = desktop().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!matches(*it, hwnd, filterMin, filterMax)) continue;
        if (msg) *msg = *it;
        if (remove & PM_REMOVE) q.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) {
    // No character messages: the game reads key-down codes only.
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !alive(msg->hwnd) || !msg->hwnd->proc) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) { post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode)); }

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !alive(hwnd)) return FALSE;
    post(hwnd, message, wParam, lParam);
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
        paint->rcPaint = RECT{0, 0, 0, 0};
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HDC GetDC(HWND hwnd) {
    if (!alive(hwnd)) return nullptr;
    auto it = desktop().windowDCs.find(hwnd);
    return it == desktop().windowDCs.end() ? nullptr : it->second.get();
}

int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

HDC CreateCompatibleDC(HDC) { return new Win32DC; }

BOOL DeleteDC(HDC dc) {
    if (!dc || dc->window) return FALSE;
    if (dc->bitmap) dc->bitmap->selections--;
    delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_FillRect(s, nullptr, 0xFF000000);  // a new bitmap is black
    auto* b = new Win32Object{Win32Object::Bitmap};
    b->surface = s;
    return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object) return nullptr;
    HGDIOBJ previous = nullptr;
    if (object->kind == Win32Object::Bitmap) {
        if (dc->window) return nullptr;  // a window DC draws on the window only
        previous = dc->bitmap;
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
    if (object->surface) SDL_FreeSurface(object->surface);
    delete object;
    return TRUE;
}

int SetBkMode(HDC dc, int mode) {
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* b = new Win32Object{Win32Object::Brush};
    b->colour = colour & 0x00FFFFFF;
    return b;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    SDL_Surface* s = dcSurface(dc);
    COLORREF colour;
    if (!s || !rect || !brushColour(brush, &colour)) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    SDL_Rect r{static_cast<int>(rect->left), static_cast<int>(rect->top),
               static_cast<int>(rect->right - rect->left), static_cast<int>(rect->bottom - rect->top)};
    const Uint32 value = surfaceColour(s, colour);
    SDL_Rect clipped;
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) {
        SDL_FillRect(s, &r, value);  // clipped by SDL
        return 1;
    }
    // The frame is filled every frame: fill one row, then copy it down, which
    // runs at memcpy speed where SDL's own fill loops pixel by pixel.
    if (!SDL_IntersectRect(&r, &s->clip_rect, &clipped)) return 1;
    auto rowAt = [s, &clipped](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + clipped.x;
    };
    const Uint32* first = rowAt(clipped.y);
    std::fill_n(rowAt(clipped.y), clipped.w, value);
    for (int y = clipped.y + 1; y < clipped.y + clipped.h; ++y)
        std::memcpy(rowAt(y), first, static_cast<std::size_t>(clipped.w) * 4);
    return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0) return FALSE;
    SDL_Surface* to = anySurface(dest);
    SDL_Surface* from = anySurface(src);
    if (!to || !from) return FALSE;

    // Clip to both surfaces, moving the source with the destination.
    int left = std::max({x, 0, x - srcX});
    int top = std::max({y, 0, y - srcY});
    int right = std::min({x + width, to->w, x - srcX + from->w});
    int bottom = std::min({y + height, to->h, y - srcY + from->h});
    if (right > left && bottom > top) {
        int w = right - left, h = bottom - top;
        int sx = srcX + (left - x), sy = srcY + (top - y);
        const bool plainCopy =
            sameRgbLayout(to->format) && sameRgbLayout(from->format) && !SDL_MUSTLOCK(to) && !SDL_MUSTLOCK(from) && to != from;
        if (plainCopy && dest->window && !dest->window->wholeSurfaceStale && dest->window->presented == to) {
            // The window surface holds what was last shown: copy and show only
            // the tiles that differ from it. A static frame costs one compare.
            constexpr int TILE_W = 64, TILE_H = 16;
            std::vector<SDL_Rect> changed;
            const int tilesAcross = (w + TILE_W - 1) / TILE_W;
            std::vector<bool> differs(static_cast<std::size_t>(tilesAcross));
            auto dstRow = [&](int row) { return static_cast<Uint8*>(to->pixels) + (top + row) * to->pitch + left * 4; };
            auto srcRow = [&](int row) { return static_cast<const Uint8*>(from->pixels) + (sy + row) * from->pitch + sx * 4; };
            for (int ty = 0; ty < h; ty += TILE_H) {
                const int th = std::min(TILE_H, h - ty);
                // Whole rows first, in memory order: an unchanged band costs
                // one compare a row; only a row that differs is looked at tile by tile.
                std::fill(differs.begin(), differs.end(), false);
                bool any = false;
                for (int row = ty; row < ty + th; ++row) {
                    if (std::memcmp(dstRow(row), srcRow(row), static_cast<std::size_t>(w) * 4) == 0) continue;
                    any = true;
                    for (int t = 0; t < tilesAcross; ++t) {
                        if (differs[t]) continue;
                        const std::size_t at = static_cast<std::size_t>(t) * TILE_W * 4;
                        const std::size_t tw = static_cast<std::size_t>(std::min(TILE_W, w - t * TILE_W)) * 4;
                        differs[t] = std::memcmp(dstRow(row) + at, srcRow(row) + at, tw) != 0;
                    }
                }
                if (!any) continue;
                SDL_Rect* run = nullptr;  // changed tiles next to each other make one rectangle
                for (int t = 0; t < tilesAcross; ++t) {
                    if (!differs[t]) {
                        run = nullptr;
                        continue;
                    }
                    const std::size_t at = static_cast<std::size_t>(t) * TILE_W * 4;
                    const int tw = std::min(TILE_W, w - t * TILE_W);
                    for (int row = ty; row < ty + th; ++row)
                        std::memcpy(dstRow(row) + at, srcRow(row) + at, static_cast<std::size_t>(tw) * 4);
                    if (run) {
                        run->w += tw;
                    } else {
                        changed.push_back(SDL_Rect{left + t * TILE_W, top + ty, tw, th});
                        run = &changed.back();
                    }
                }
            }
            if (!changed.empty()) SDL_UpdateWindowSurfaceRects(dest->window->sdl, changed.data(), static_cast<int>(changed.size()));
            return TRUE;
        }
        if (plainCopy) {
            for (int row = 0; row < h; ++row)
                std::memcpy(static_cast<Uint8*>(to->pixels) + (top + row) * to->pitch + left * 4,
                            static_cast<const Uint8*>(from->pixels) + (sy + row) * from->pitch + sx * 4,
                            static_cast<std::size_t>(w) * 4);
        } else {
            SDL_Rect sr{sx, sy, w, h}, dr{left, top, w, h};
            SDL_BlendMode mode;
            SDL_GetSurfaceBlendMode(from, &mode);
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(from, &sr, to, &dr);
            SDL_SetSurfaceBlendMode(from, mode);
        }
        if (dest->window) {
            HWND hwnd = dest->window;
            if (hwnd->wholeSurfaceStale || hwnd->presented != to) {
                SDL_UpdateWindowSurface(hwnd->sdl);
                hwnd->wholeSurfaceStale = false;
                hwnd->presented = to;
            } else {
                SDL_Rect changed{left, top, w, h};
                SDL_UpdateWindowSurfaceRects(hwnd->sdl, &changed, 1);
            }
        }
    }
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
    if (!rect) return FALSE;
    if (style & WS_CAPTION) {
        rect->left -= FRAME_LEFT;
        rect->right += FRAME_RIGHT;
        rect->top -= FRAME_TOP;
        rect->bottom += FRAME_BOTTOM;
    }
    return TRUE;
}

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void sleepUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }

SDL_Surface* dcSurface(HDC dc) {
    SDL_Surface* s = anySurface(dc);
    // Drawn on directly: the next copy to the window shows all of it.
    if (s && dc->window) dc->window->wholeSurfaceStale = true;
    return s && sameRgbLayout(s->format) ? s : nullptr;
}

SDL_Window* sdlWindow(HWND hwnd) { return alive(hwnd) ? hwnd->sdl : nullptr; }

// ---- Full screen, the pointer and stretching ----

namespace {

// The frame around the client area, as far as the window system tells it.
void frameSize(HWND hwnd, int* left, int* top) {
    *left = *top = 0;
    if (hwnd->style & WS_CAPTION) {
        int bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(hwnd->sdl, top, left, &bottom, &right) != 0) *left = *top = 0;
    }
}

int displayOf(HWND hwnd) {
    const int d = SDL_GetWindowDisplayIndex(hwnd->sdl);
    return d < 0 ? 0 : d;
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (!alive(hwnd) || !rect) return FALSE;
    int x = 0, y = 0, w = 0, h = 0, left = 0, top = 0;
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    SDL_GetWindowSize(hwnd->sdl, &w, &h);
    frameSize(hwnd, &left, &top);
    const bool framed = (hwnd->style & WS_CAPTION) != 0;
    rect->left = x - left;
    rect->top = y - top;
    rect->right = rect->left + w + (framed ? FRAME_LEFT + FRAME_RIGHT : 0);
    rect->bottom = rect->top + h + (framed ? FRAME_TOP + FRAME_BOTTOM : 0);
    return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    if (!alive(hwnd) || index != GWL_STYLE) return 0;
    return static_cast<LONG_PTR>(hwnd->style);
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    if (!alive(hwnd) || index != GWL_STYLE) return 0;
    const LONG_PTR previous = static_cast<LONG_PTR>(hwnd->style);
    hwnd->style = static_cast<DWORD>(value);
    SDL_SetWindowBordered(hwnd->sdl, (hwnd->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(hwnd->sdl, (hwnd->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!alive(hwnd)) return FALSE;
    SDL_Rect display;
    const bool covers = !(flags & SWP_NOMOVE) && !(flags & SWP_NOSIZE) &&
                        SDL_GetDisplayBounds(displayOf(hwnd), &display) == 0 && x <= display.x && y <= display.y &&
                        x + cx >= display.x + display.w && y + cy >= display.y + display.h;
    if ((hwnd->style & WS_POPUP) && covers) {
        // The window system's own full screen, so no panel stays on top of it.
        SDL_SetWindowPosition(hwnd->sdl, display.x, display.y);
        SDL_SetWindowSize(hwnd->sdl, display.w, display.h);
        return SDL_SetWindowFullscreen(hwnd->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 ? TRUE : FALSE;
    }
    if (SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(hwnd->sdl, 0);
    const bool framed = (hwnd->style & WS_CAPTION) != 0;
    if (!(flags & SWP_NOSIZE))
        SDL_SetWindowSize(hwnd->sdl, std::max(1, cx - (framed ? FRAME_LEFT + FRAME_RIGHT : 0)),
                          std::max(1, cy - (framed ? FRAME_TOP + FRAME_BOTTOM : 0)));
    if (!(flags & SWP_NOMOVE)) {
        int left = 0, top = 0;
        frameSize(hwnd, &left, &top);
        SDL_SetWindowPosition(hwnd->sdl, x + left, y + top);
    }
    return TRUE;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD) {
    // Display index + 1, so the first display is not a null handle.
    const int d = alive(hwnd) ? displayOf(hwnd) : 0;
    return reinterpret_cast<HMONITOR>(static_cast<std::intptr_t>(d + 1));
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    const auto d = reinterpret_cast<std::intptr_t>(monitor) - 1;
    if (!info || info->cbSize < sizeof(MONITORINFO) || d < 0 || !SDL_WasInit(SDL_INIT_VIDEO)) return FALSE;
    SDL_Rect all, work;
    if (SDL_GetDisplayBounds(static_cast<int>(d), &all) != 0) return FALSE;
    if (SDL_GetDisplayUsableBounds(static_cast<int>(d), &work) != 0) work = all;
    info->rcMonitor = RECT{all.x, all.y, all.x + all.w, all.y + all.h};
    info->rcWork = RECT{work.x, work.y, work.x + work.w, work.y + work.h};
    info->dwFlags = d == 0 ? 1 : 0;  // MONITORINFOF_PRIMARY
    return TRUE;
}

int ShowCursor(BOOL show) {
    static int count = 0;
    count += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return count;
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

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    SDL_Surface* to = anySurface(dest);
    SDL_Surface* from = anySurface(src);
    if (!to || !from || to == from || !sameRgbLayout(to->format) || !sameRgbLayout(from->format)) return FALSE;
    // Both rectangles whole inside their surfaces: the frame always is.
    if (x < 0 || y < 0 || x + width > to->w || y + height > to->h || srcX < 0 || srcY < 0 ||
        srcX + srcWidth > from->w || srcY + srcHeight > from->h)
        return FALSE;
    // SDL stretches only between surfaces of one format: view the source's
    // pixels (the same layout) in the destination's.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(from->pixels, from->w, from->h, 32, from->pitch,
                                                           to->format->format);
    if (!view) return FALSE;
    SDL_Rect sr{srcX, srcY, srcWidth, srcHeight}, dr{x, y, width, height};
    const int done = dest->stretchMode == HALFTONE ? SDL_SoftStretchLinear(view, &sr, to, &dr)
                                                   : SDL_SoftStretch(view, &sr, to, &dr);
    SDL_FreeSurface(view);
    if (done != 0) return FALSE;
    if (dest->window) {
        SDL_UpdateWindowSurface(dest->window->sdl);
        dest->window->wholeSurfaceStale = false;
    }
    return TRUE;
}
