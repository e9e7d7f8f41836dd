// The window and message layer over SDL2. SDL events are turned into messages
// in our own queue when PeekMessageA looks; device contexts are either a
// window's (its SDL window surface) or a memory one holding a 32-bit ARGB
// surface. A destroyed window keeps its handle so late calls on it are no-ops.
#include "platform/sdl/win32.h"

#include "platform/memory/changed_tiles.h"
#include "platform/memory/memory_gdi.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include "platform/stretch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct Win32Window {
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    bool destroyed = false;
    bool wholeSurfaceStale = true;  // erased since the last update: show all of it
    SDL_Surface* presented = nullptr;  // the surface last shown whole; another one is shown whole
    DWORD style = 0;
    int dpi = USER_DEFAULT_SCREEN_DPI;  // as last told to the procedure
    RECT dpiSuggestion{};               // what WM_DPICHANGED's lParam points at
    // Where there is a GPU the window is drawn by a renderer, not on its
    // surface: what it shows is kept in `canvas`, shown when its context is
    // released; `picture` holds the pictures copied or stretched into it.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;
    SDL_Texture* picture = nullptr;
    bool canvasChanged = false;
};

namespace {

// The frame of a captioned window, as a desktop theme draws it: the borders
// and the caption around the client area.
constexpr int FRAME_LEFT = 7;
constexpr int FRAME_RIGHT = 8;
constexpr int FRAME_TOP = 30;
constexpr int FRAME_BOTTOM = 7;

// The layer's own bookkeeping: every window ever made (handles stay valid
// after destruction) and the icons.
struct Desktop {
    std::map<int, SDL_Surface*> icons;  // loaded once, kept for the run, as Windows shares them
    std::vector<std::unique_ptr<Win32Window>> windows;
};

Desktop& desktop() {
    static Desktop d;
    return d;
}

bool alive(HWND hwnd) { return hwnd && !hwnd->destroyed && hwnd->sdl; }

Uint32 surfaceColour(const SDL_Surface* s, COLORREF c) {
    return SDL_MapRGBA(s->format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0xFF);
}

// The surface of a live window, valid until the next resize; none for a
// window a renderer draws.
SDL_Surface* windowSurface(HWND hwnd) {
    if (!alive(hwnd) || hwnd->renderer) return nullptr;
    return SDL_GetWindowSurface(hwnd->sdl);
}

bool drawnByGpu(HWND hwnd) { return alive(hwnd) && hwnd->renderer; }

void fillCanvas(HWND hwnd, COLORREF c, const SDL_Rect* r);

// The canvas of a window a renderer draws, made again at the window's size
// in pixels (its contents lost, as a resized window's are).
SDL_Texture* canvasOf(HWND hwnd) {
    int w = 0, h = 0, cw = -1, ch = -1;
    SDL_GetRendererOutputSize(hwnd->renderer, &w, &h);
    if (hwnd->canvas) SDL_QueryTexture(hwnd->canvas, nullptr, nullptr, &cw, &ch);
    if (cw != w || ch != h) {
        if (hwnd->canvas) SDL_DestroyTexture(hwnd->canvas);
        hwnd->canvas = SDL_CreateTexture(hwnd->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         std::max(1, w), std::max(1, h));
        COLORREF colour;
        if (hwnd->canvas && brushColour(hwnd->background, &colour)) fillCanvas(hwnd, colour, nullptr);
    }
    return hwnd->canvas;
}

// Drawing on the canvas, clipped to each rectangle in turn.
template <typename Draw>
void onCanvas(HWND hwnd, const std::vector<SDL_Rect>& parts, Draw draw) {
    SDL_Texture* canvas = canvasOf(hwnd);
    if (!canvas || parts.empty()) return;
    SDL_SetRenderTarget(hwnd->renderer, canvas);
    for (const SDL_Rect& r : parts) {
        SDL_RenderSetClipRect(hwnd->renderer, &r);
        draw();
    }
    SDL_RenderSetClipRect(hwnd->renderer, nullptr);
    SDL_SetRenderTarget(hwnd->renderer, nullptr);
    hwnd->canvasChanged = true;
}

void fillCanvas(HWND hwnd, COLORREF c, const SDL_Rect* r) {
    SDL_SetRenderTarget(hwnd->renderer, hwnd->canvas);
    SDL_SetRenderDrawColor(hwnd->renderer, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0xFF);
    SDL_RenderFillRect(hwnd->renderer, r);
    SDL_SetRenderTarget(hwnd->renderer, nullptr);
    hwnd->canvasChanged = true;
}

// The canvas to the screen, when anything was drawn on it since.
void showCanvas(HWND hwnd) {
    if (!drawnByGpu(hwnd) || !hwnd->canvasChanged || !canvasOf(hwnd)) return;
    SDL_RenderCopy(hwnd->renderer, hwnd->canvas, nullptr, nullptr);
    SDL_RenderPresent(hwnd->renderer);
    hwnd->canvasChanged = false;
}

// The picture texture holding `area` of a surface, made at the surface's size.
SDL_Texture* pictureOf(HWND hwnd, SDL_Surface* from, const SDL_Rect& area) {
    int w = -1, h = -1;
    if (hwnd->picture) SDL_QueryTexture(hwnd->picture, nullptr, nullptr, &w, &h);
    if (w != from->w || h != from->h) {
        if (hwnd->picture) SDL_DestroyTexture(hwnd->picture);
        hwnd->picture = SDL_CreateTexture(hwnd->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          from->w, from->h);
        if (!hwnd->picture) return nullptr;
    }
    SDL_UpdateTexture(hwnd->picture, &area,
                      static_cast<const Uint8*>(from->pixels) + area.y * from->pitch + area.x * 4, from->pitch);
    return hwnd->picture;
}

void eraseBackground(HWND hwnd) {
    COLORREF colour;
    if (drawnByGpu(hwnd)) {
        if (canvasOf(hwnd) && brushColour(hwnd->background, &colour)) fillCanvas(hwnd, colour, nullptr);
        return;
    }
    SDL_Surface* surface = windowSurface(hwnd);
    if (!surface || !brushColour(hwnd->background, &colour)) return;
    SDL_FillRect(surface, nullptr, surfaceColour(surface, colour));
    hwnd->wholeSurfaceStale = true;
}

int displayOf(HWND hwnd) {
    const int d = SDL_GetWindowDisplayIndex(hwnd->sdl);
    return d < 0 ? 0 : d;
}

// The scale the desktop sets on X11: Xft.dpi among the X resources, where
// desktops put the scale the player chose. libX11 is asked only when SDL has
// already loaded it; 0 when there is no such setting.
int xftDpi(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    using Resources = char* (*)(Display*);
    static const Resources resources = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        return x11 ? reinterpret_cast<Resources>(dlsym(x11, "XResourceManagerString")) : nullptr;
    }();
    const char* text = resources ? resources(info.info.x11.display) : nullptr;
    for (const char* at = text; at && *at;) {
        if (std::strncmp(at, "Xft.dpi:", 8) == 0) {
            const double dpi = std::strtod(at + 8, nullptr);
            return dpi >= 24 && dpi <= 960 ? static_cast<int>(std::lround(dpi)) : 0;
        }
        at = std::strchr(at, '\n');
        if (at) ++at;
    }
    return 0;
}

// A display's size in inches is a hint, not the player's choice: it counts
// only in whole quarter steps above 100 %.
int physicalDpi(int display) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || !(dpi > 0)) return USER_DEFAULT_SCREEN_DPI;
    const int quarter = USER_DEFAULT_SCREEN_DPI / 4;
    return std::max(USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi / quarter) * quarter);
}

// On X11 the game scales for the desktop; elsewhere (Wayland) the window
// system scales a window that does not say it can, as here: 100 % for us.
int dpiOf(HWND hwnd) {
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "x11") != 0) return USER_DEFAULT_SCREEN_DPI;
    const int xft = xftDpi(hwnd->sdl);
    return xft > 0 ? xft : physicalDpi(displayOf(hwnd));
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

// Moved to a display of another scale: the procedure hears of it with the
// window's size scaled by the change, as Windows suggests it.
void dpiMayHaveChanged(HWND hwnd) {
    const int now = dpiOf(hwnd);
    if (now == hwnd->dpi) return;
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    const long w = std::lround(static_cast<double>(outer.right - outer.left) * now / hwnd->dpi);
    const long h = std::lround(static_cast<double>(outer.bottom - outer.top) * now / hwnd->dpi);
    hwnd->dpiSuggestion = RECT{outer.left, outer.top, outer.left + w, outer.top + h};
    hwnd->dpi = now;
    postMessage(hwnd, WM_DPICHANGED, static_cast<WPARAM>(now | (now << 16)), reinterpret_cast<LPARAM>(&hwnd->dpiSuggestion));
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

// A point for a mouse or pointer message's lParam: x in the low word, y in
// the high one, each as a signed 16-bit number.
LPARAM pointParam(long x, long y) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16)));
}

// A point of SDL's window coordinates in the client area's pixels, which a
// renderer on a high-density display counts finer.
POINT clientPoint(HWND hwnd, float x, float y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(hwnd->sdl, &w, &h);
    RECT client{};
    GetClientRect(hwnd, &client);
    const double sx = w > 0 ? static_cast<double>(client.right) / w : 1;
    const double sy = h > 0 ? static_cast<double>(client.bottom) / h : 1;
    return POINT{static_cast<long>(std::floor(x * sx)), static_cast<long>(std::floor(y * sy))};
}

// Where the client area's origin lies on our screen, in client pixels: the
// window's place, so that ScreenToClient undoes what a touch message adds.
POINT clientOrigin(HWND hwnd) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    return clientPoint(hwnd, static_cast<float>(x), static_cast<float>(y));
}

// A finger on a touch screen, as Windows tells a window of a touch: a pointer
// message with the pointer's id and flags and the point on the screen. SDL
// gives the point as a share of the window it touched.
void postTouch(const SDL_TouchFingerEvent& f, UINT message) {
    HWND hwnd = keyboardTarget(f.windowID);
    if (!hwnd) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT origin = clientOrigin(hwnd);
    const long x = origin.x + static_cast<long>(std::floor(f.x * static_cast<float>(client.right)));
    const long y = origin.y + static_cast<long>(std::floor(f.y * static_cast<float>(client.bottom)));
    WORD flags = POINTER_MESSAGE_FLAG_INRANGE;
    if (message == WM_POINTERDOWN) flags |= POINTER_MESSAGE_FLAG_NEW;
    if (message != WM_POINTERUP) flags |= POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
    if (SDL_GetNumTouchFingers(f.touchId) <= 1) flags |= POINTER_MESSAGE_FLAG_PRIMARY;
    const WORD id = static_cast<WORD>(f.fingerId & 0xFFFF);
    postMessage(hwnd, message, static_cast<WPARAM>(id | (static_cast<std::uint32_t>(flags) << 16)), pointParam(x, y));
}

void translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The last window was closed, or the process was asked to stop.
        for (auto& w : desktop().windows)
            if (alive(w.get()) && !messagePending(w.get(), WM_CLOSE)) postMessage(w.get(), WM_CLOSE);
        break;
    case SDL_WINDOWEVENT: {
        HWND hwnd = windowById(e.window.windowID);
        if (!hwnd) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!messagePending(hwnd, WM_CLOSE)) postMessage(hwnd, WM_CLOSE);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
            // Every change of size or state tells the procedure the client
            // size and whether the window is maximised, as Windows does.
            RECT client{};
            GetClientRect(hwnd, &client);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) eraseBackground(hwnd);
            const bool maximised = e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                                   (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                                    (SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_MAXIMIZED));
            postMessage(hwnd, WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 static_cast<LPARAM>((client.right & 0xFFFF) | ((client.bottom & 0xFFFF) << 16)));
            if (!messagePending(hwnd, WM_PAINT)) postMessage(hwnd, WM_PAINT);
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            dpiMayHaveChanged(hwnd);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            eraseBackground(hwnd);
            if (!messagePending(hwnd, WM_PAINT)) postMessage(hwnd, WM_PAINT);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            postMessage(hwnd, WM_ACTIVATE, WA_ACTIVE);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            postMessage(hwnd, WM_ACTIVATE, WA_INACTIVE);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            postMessage(hwnd, WM_SIZE, SIZE_MINIMIZED);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // A renderer's canvas was lost: its windows are painted again.
        for (auto& w : desktop().windows) {
            if (!drawnByGpu(w.get())) continue;
            if (e.type == SDL_RENDER_DEVICE_RESET) w->canvas = w->picture = nullptr;  // gone with the device
            eraseBackground(w.get());
            if (!messagePending(w.get(), WM_PAINT)) postMessage(w.get(), WM_PAINT);
        }
        break;
    case SDL_MOUSEMOTION: {
        // SDL's copies of touches are left out: the touches come as themselves.
        HWND hwnd = windowById(e.motion.windowID);
        if (!hwnd || e.motion.which == SDL_TOUCH_MOUSEID) break;
        const POINT p = clientPoint(hwnd, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        postMessage(hwnd, WM_MOUSEMOVE, (e.motion.state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0, pointParam(p.x, p.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND hwnd = windowById(e.button.windowID);
        if (!hwnd || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const POINT p = clientPoint(hwnd, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        postMessage(hwnd, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, pointParam(p.x, p.y));
        break;
    }
    case SDL_FINGERDOWN:
        postTouch(e.tfinger, WM_POINTERDOWN);
        break;
    case SDL_FINGERMOTION:
        postTouch(e.tfinger, WM_POINTERUPDATE);
        break;
    case SDL_FINGERUP:
        postTouch(e.tfinger, WM_POINTERUP);
        break;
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
            postMessage(hwnd, e.type == SDL_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP, vk, lp);
            break;
        }
        postMessage(hwnd, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk, lp);
        break;
    }
    default:
        break;
    }
}

// Whether the X server may have sent something: Xlib holds events already
// read, or the connection has bytes waiting. Anything else (no X11, no window
// yet) counts as yes.
bool xMayHaveSent() {
    struct Xlib {
        int (*queued)(Display*, int) = nullptr;
        int (*connection)(Display*) = nullptr;
    };
    static const Xlib x = [] {
        Xlib found;
        if (void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
            found.queued = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XEventsQueued"));
            found.connection = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XConnectionNumber"));
        }
        return found;
    }();
    SDL_Window* any = nullptr;
    for (auto& w : desktop().windows)
        if (alive(w.get())) any = w->sdl;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!any || !x.queued || !x.connection || !SDL_GetWindowWMInfo(any, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    if (x.queued(display, 0 /* QueuedAlready */) > 0) return true;
    pollfd readable{x.connection(display), POLLIN, 0};
    return poll(&readable, 1, 0) != 0;
}

void pumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    // SDL reads the X connection several times over for each look, which is
    // most of what an idle frame costs: it looks when the server has sent
    // something or SDL holds events, and at least every few rounds for what
    // comes another way (a signal to stop, a focus change it held back).
    constexpr unsigned LOOK_AT_LEAST_EVERY = 6;
    static unsigned rounds = 0;
    const bool held = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    if (!held && ++rounds % LOOK_AT_LEAST_EVERY != 0 && !xMayHaveSent()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
}

// Rectangles of a drawing call that the context's clip lets through, inside
// the surface it draws on.
std::vector<SDL_Rect> allowed(HDC dc, const SDL_Rect& area, int width, int height) {
    const std::vector<PixelRect> parts = clipParts(dc, PixelRect{area.x, area.y, area.w, area.h}, width, height);
    std::vector<SDL_Rect> out(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) out[i] = SDL_Rect{parts[i].x, parts[i].y, parts[i].w, parts[i].h};
    return out;
}

std::vector<SDL_Rect> allowed(HDC dc, const SDL_Rect& area, const SDL_Surface* s) {
    return allowed(dc, area, s->w, s->h);
}

std::vector<SDL_Rect> allowedOnCanvas(HDC dc, const SDL_Rect& area) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(dc->window->renderer, &w, &h);
    return allowed(dc, area, w, h);
}

bool sameRgbLayout(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
}

// What a DC shows, in whatever format the window system gave it.
SDL_Surface* anySurface(HDC dc) {
    if (!dc) return nullptr;
    if (dc->window) return windowSurface(dc->window);
    return dc->bitmap ? static_cast<SDL_Surface*>(dc->bitmap->storage.get()) : nullptr;
}

// Shows the given parts of a window's surface; all of it when the window
// system holds anything else than what the surface held when last shown.
void showParts(HWND hwnd, SDL_Surface* surface, const std::vector<SDL_Rect>& parts) {
    if (hwnd->wholeSurfaceStale || hwnd->presented != surface) {
        SDL_UpdateWindowSurface(hwnd->sdl);
        hwnd->wholeSurfaceStale = false;
        hwnd->presented = surface;
    } else if (!parts.empty()) {
        SDL_UpdateWindowSurfaceRects(hwnd->sdl, parts.data(), static_cast<int>(parts.size()));
    }
}

// Whether the X server can hand drawing to a GPU: a direct rendering
// extension (Mesa's DRI, NVIDIA's own GLX). Xvfb and a remote display have
// none, and drawing through a renderer there only adds work.
bool xServerHasGpu(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    using Query = int (*)(Display*, const char*, int*, int*, int*);
    static const Query query = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        return x11 ? reinterpret_cast<Query>(dlsym(x11, "XQueryExtension")) : nullptr;
    }();
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (query && query(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    return false;
}

// A renderer that draws with the processor after all (Mesa's llvmpipe).
bool rendersInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (!name) return true;
    for (const char* software : {"llvmpipe", "softpipe", "Software", "swrast", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

// Where there is a GPU the frame is stretched on it: a renderer for the
// window, else nullptr and the window surface. SDL_RENDER_DRIVER, when set,
// asks for a renderer of its own (the software one too, for the tests).
SDL_Renderer* gpuRendererFor(SDL_Window* window) {
    const bool asked = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
    const char* video = SDL_GetCurrentVideoDriver();
    const bool likely = video && (std::strcmp(video, "wayland") == 0 || xServerHasGpu(window));
    if (!asked && !likely) return nullptr;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, asked ? 0 : SDL_RENDERER_ACCELERATED);
    if (r && !asked && rendersInSoftware(r)) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
    return r;
}

// Left to itself SDL ends on a driver that shows nothing (offscreen, dummy)
// when no display answers, and a game nobody sees would run on for ever.
// Unless the environment names a driver (SDL_VIDEODRIVER, as the headless
// tests do), only those that show a window are tried; Wayland only where a
// compositor can be found, so its library says nothing of a missing runtime
// folder on a machine without one.
bool startVideo() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER)) return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
    const bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    std::string shown;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        bool blind = false;
        for (const char* none : {"offscreen", "dummy", "evdev"}) blind = blind || SDL_strcasecmp(name, none) == 0;
        if (blind || (!wayland && SDL_strcasecmp(name, "wayland") == 0)) continue;
        shown += (shown.empty() ? "" : ",") + std::string(name);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, shown.c_str());
    const bool started = !shown.empty() && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) SDL_SetError("no display to show it on: DISPLAY or WAYLAND_DISPLAY names none that answers");
    return started;
}

}  // namespace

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

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (!className) return nullptr;
    const WindowClass* cls = findClass(className);
    if (!cls) return nullptr;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The X11 WM_CLASS is the class name unless the environment says
        // otherwise (SDL reads it from the environment when video starts).
        setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
        if (!startVideo()) return nullptr;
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
    auto w = std::make_unique<Win32Window>();
    w->renderer = gpuRendererFor(sdl);  // may make the X window again
    if (cls->icon) SDL_SetWindowIcon(sdl, static_cast<SDL_Surface*>(cls->icon));
    w->sdl = sdl;
    w->id = SDL_GetWindowID(sdl);
    w->proc = cls->proc;
    w->background = cls->background;
    w->style = style;
    HWND hwnd = w.get();
    desktop().windows.push_back(std::move(w));
    makeWindowDC(hwnd);
    hwnd->dpi = dpiOf(hwnd);
    eraseBackground(hwnd);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!alive(hwnd)) return FALSE;
    // The procedure sees WM_DESTROY while the handle still works.
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    if (hwnd->renderer) SDL_DestroyRenderer(hwnd->renderer);  // its textures with it
    hwnd->renderer = nullptr;
    hwnd->canvas = hwnd->picture = nullptr;
    SDL_DestroyWindow(hwnd->sdl);
    hwnd->sdl = nullptr;
    hwnd->destroyed = true;
    dropMessages(hwnd);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!alive(hwnd) || !rect) return FALSE;
    int w = 0, h = 0;
    if (hwnd->renderer) SDL_GetRendererOutputSize(hwnd->renderer, &w, &h);
    else SDL_GetWindowSize(hwnd->sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    pumpEvents();
    return peekQueued(msg, hwnd, filterMin, filterMax, remove);
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) {
    showCanvas(hwnd);
    return TRUE;
}

int ReleaseDC(HWND, HDC dc) {
    // What was drawn on a renderer's window shows now, all of it at once.
    if (dc && dc->window) showCanvas(dc->window);
    return dc ? 1 : 0;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_FillRect(s, nullptr, 0xFF000000);  // a new bitmap is black
    return newBitmap(std::shared_ptr<void>(s, SDL_FreeSurface), static_cast<std::uint32_t*>(s->pixels), width, height,
                     s->pitch / 4);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF colour;
    if (dc && drawnByGpu(dc->window) && rect && brushColour(brush, &colour)) {
        if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
        const SDL_Rect r{static_cast<int>(rect->left), static_cast<int>(rect->top),
                         static_cast<int>(rect->right - rect->left), static_cast<int>(rect->bottom - rect->top)};
        HWND hwnd = dc->window;
        onCanvas(hwnd, allowedOnCanvas(dc, r), [&] {
            SDL_SetRenderDrawColor(hwnd->renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 0xFF);
            SDL_RenderFillRect(hwnd->renderer, &r);
        });
        return 1;
    }
    SDL_Surface* s = dcSurface(dc);
    if (!s || !rect || !brushColour(brush, &colour)) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    const SDL_Rect r{static_cast<int>(rect->left), static_cast<int>(rect->top),
                     static_cast<int>(rect->right - rect->left), static_cast<int>(rect->bottom - rect->top)};
    const Uint32 value = surfaceColour(s, colour);
    for (SDL_Rect part : allowed(dc, r, s)) {
        if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) {
            SDL_FillRect(s, &part, value);
            continue;
        }
        // The frame is filled every frame: fill one row, then copy it down,
        // which runs at memcpy speed where SDL's own fill loops pixel by pixel.
        auto rowAt = [s, &part](int y) {
            return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + part.x;
        };
        const Uint32* first = rowAt(part.y);
        std::fill_n(rowAt(part.y), part.w, value);
        for (int y = part.y + 1; y < part.y + part.h; ++y)
            std::memcpy(rowAt(y), first, static_cast<std::size_t>(part.w) * 4);
    }
    return 1;
}

namespace {

// A copy or stretch onto a renderer's window: the source's rectangle into
// the picture texture, then drawn on the canvas part by part, each part
// clipped from the same whole draw, so every pixel is what the whole gives.
BOOL drawOnCanvas(HDC dest, const SDL_Rect& onto, HDC src, const SDL_Rect& from, SDL_ScaleMode scale) {
    HWND hwnd = dest->window;
    SDL_Surface* in = anySurface(src);
    if (!in || !sameRgbLayout(in->format) || from.x < 0 || from.y < 0 || from.x + from.w > in->w ||
        from.y + from.h > in->h)
        return FALSE;
    SDL_Texture* picture = pictureOf(hwnd, in, from);
    if (!picture) return FALSE;
    SDL_SetTextureScaleMode(picture, scale);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    onCanvas(hwnd, allowedOnCanvas(dest, onto), [&] { SDL_RenderCopy(hwnd->renderer, picture, &from, &onto); });
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0) return FALSE;
    if (dest && drawnByGpu(dest->window) && src && !src->window) {
        // Clipped to the source first: the part of it that exists.
        SDL_Surface* in = anySurface(src);
        if (!in) return FALSE;
        const int left = std::max(srcX, 0), top = std::max(srcY, 0);
        const int right = std::min(srcX + width, in->w), bottom = std::min(srcY + height, in->h);
        if (right <= left || bottom <= top) return TRUE;
        return drawOnCanvas(dest, SDL_Rect{x + left - srcX, y + top - srcY, right - left, bottom - top}, src,
                            SDL_Rect{left, top, right - left, bottom - top}, SDL_ScaleModeNearest);
    }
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
        if (dest->clipped) {
            // Only where the clip lets through: the caller knows what changed.
            const std::vector<SDL_Rect> parts = allowed(dest, SDL_Rect{left, top, w, h}, to);
            for (const SDL_Rect& r : parts) {
                const int fx = r.x - x + srcX, fy = r.y - y + srcY;
                if (plainCopy) {
                    for (int row = 0; row < r.h; ++row)
                        std::memcpy(static_cast<Uint8*>(to->pixels) + (r.y + row) * to->pitch + r.x * 4,
                                    static_cast<const Uint8*>(from->pixels) + (fy + row) * from->pitch + fx * 4,
                                    static_cast<std::size_t>(r.w) * 4);
                } else {
                    SDL_Rect sr{fx, fy, r.w, r.h}, dr = r;
                    SDL_BlendMode mode;
                    SDL_GetSurfaceBlendMode(from, &mode);
                    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(from, &sr, to, &dr);
                    SDL_SetSurfaceBlendMode(from, mode);
                }
            }
            if (dest->window) showParts(dest->window, to, parts);
            return TRUE;
        }
        if (plainCopy && dest->window && !dest->window->wholeSurfaceStale && dest->window->presented == to) {
            // The window surface holds what was last shown: copy and show only
            // the tiles that differ from it. A static frame costs one compare.
            std::vector<SDL_Rect> changed;
            auto dstRow = [&](int row) { return static_cast<Uint8*>(to->pixels) + (top + row) * to->pitch + left * 4; };
            auto srcRow = [&](int row) { return static_cast<const Uint8*>(from->pixels) + (sy + row) * from->pitch + sx * 4; };
            copyChangedTiles(w, h, dstRow, srcRow,
                             [&](int cx, int cy, int cw, int ch) { changed.push_back(SDL_Rect{left + cx, top + cy, cw, ch}); });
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

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void sleepUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }

// The keyboard types as ever: SDL's text input stays as it is.
void wantTextInput(bool) {}

// The pads are read, as XInput's (a test's feed among them): the loop looks itself.
bool padsWakeWaits() { return false; }

bool waitForInputUntil(std::chrono::steady_clock::time_point deadline) {
    MSG queued;
    if (peekQueued(&queued, nullptr, 0, 0, PM_NOREMOVE)) return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        std::this_thread::sleep_until(deadline);
        return false;
    }
    // SDL waits on the display's connection itself; an event stays there for
    // the next look (PeekMessageA). At most a second: a loop stopped by its
    // clock (the benchmarks') looks at it that often.
    constexpr long long LONGEST_MS = 1000;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(left, LONGEST_MS))) == 1;
}

SDL_Surface* dcSurface(HDC dc) {
    SDL_Surface* s = anySurface(dc);
    // Drawn on directly: the next copy to the window shows all of it.
    if (s && dc->window) dc->window->wholeSurfaceStale = true;
    return s && sameRgbLayout(s->format) ? s : nullptr;
}

SDL_Window* sdlWindow(HWND hwnd) { return alive(hwnd) ? hwnd->sdl : nullptr; }

SDL_Renderer* sdlRenderer(HWND hwnd) { return drawnByGpu(hwnd) ? hwnd->renderer : nullptr; }

bool canvasPixels(HDC dc, std::vector<std::uint32_t>* pixels, int* width, int* height) {
    HWND hwnd = dc ? dc->window : nullptr;
    if (!drawnByGpu(hwnd) || !canvasOf(hwnd)) return false;
    int w = 0, h = 0;
    SDL_QueryTexture(hwnd->canvas, nullptr, nullptr, &w, &h);
    pixels->assign(static_cast<std::size_t>(w) * h, 0);
    SDL_SetRenderTarget(hwnd->renderer, hwnd->canvas);
    const int read = SDL_RenderReadPixels(hwnd->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4);
    SDL_SetRenderTarget(hwnd->renderer, nullptr);
    for (std::uint32_t& p : *pixels) p &= 0xFFFFFF;
    *width = w;
    *height = h;
    return read == 0;
}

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

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!alive(hwnd) || !point) return FALSE;
    const POINT origin = clientOrigin(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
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

BOOL ShowWindow(HWND hwnd, int command) {
    if (!alive(hwnd)) return FALSE;
    const bool wasVisible = (SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_SHOWN) != 0;
    switch (command) {
    case SW_HIDE: SDL_HideWindow(hwnd->sdl); break;
    case SW_MAXIMIZE: SDL_MaximizeWindow(hwnd->sdl); break;
    case SW_MINIMIZE: SDL_MinimizeWindow(hwnd->sdl); break;
    case SW_RESTORE: SDL_RestoreWindow(hwnd->sdl); break;
    default: SDL_ShowWindow(hwnd->sdl); break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    if (dest && drawnByGpu(dest->window) && src && !src->window)
        return drawOnCanvas(dest, SDL_Rect{x, y, width, height}, src, SDL_Rect{srcX, srcY, srcWidth, srcHeight},
                            dest->stretchMode == HALFTONE ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_Surface* to = anySurface(dest);
    SDL_Surface* from = anySurface(src);
    if (!to || !from || to == from || !sameRgbLayout(to->format) || !sameRgbLayout(from->format)) return FALSE;
    // The source whole inside its surface: the frame always is.
    if (srcX < 0 || srcY < 0 || srcX + srcWidth > from->w || srcY + srcHeight > from->h) return FALSE;
    if (SDL_MUSTLOCK(to) || SDL_MUSTLOCK(from)) return FALSE;
    const PixelPlane in{static_cast<std::uint32_t*>(from->pixels), from->pitch / 4, from->w, from->h};
    const PixelPlane out{static_cast<std::uint32_t*>(to->pixels), to->pitch / 4, to->w, to->h};
    const Filter filter = dest->stretchMode == HALFTONE ? Filter::bilinear : Filter::nearest;
    // Each part is computed from the whole source, so a clipped stretch shows
    // exactly what the whole one would there.
    const std::vector<SDL_Rect> parts = allowed(dest, SDL_Rect{x, y, width, height}, to);
    for (const SDL_Rect& r : parts)
        stretchPart(in, PixelRect{srcX, srcY, srcWidth, srcHeight}, out, PixelRect{x, y, width, height},
                    PixelRect{r.x, r.y, r.w, r.h}, filter);
    if (dest->window) showParts(dest->window, to, parts);
    return TRUE;
}

BOOL stretchParts(HDC dest, const RECT& onto, HDC src, const RECT& from, const RECT* parts, int count, int mode) {
    if (!dest || count < 0 || (count > 0 && !parts)) return FALSE;
    // Our StretchBlt computes every pixel from the whole source: the parts
    // are its clip, for this call only.
    const bool wasClipped = dest->clipped;
    std::vector<RECT> clip(parts, parts + count);
    std::swap(clip, dest->clip);
    dest->clipped = true;
    const int previousMode = dest->stretchMode;
    dest->stretchMode = mode;
    const BOOL done = StretchBlt(dest, onto.left, onto.top, onto.right - onto.left, onto.bottom - onto.top, src,
                                 from.left, from.top, from.right - from.left, from.bottom - from.top, SRCCOPY);
    dest->stretchMode = previousMode;
    dest->clipped = wasClipped;
    std::swap(clip, dest->clip);
    return done;
}

// ---- The display's scale ----

int GetDeviceCaps(HDC dc, int index) {
    if (index != LOGPIXELSX && index != LOGPIXELSY) return 0;
    if (dc && alive(dc->window)) return dpiOf(dc->window);
    for (auto& w : desktop().windows)
        if (alive(w.get())) return dpiOf(w.get());
    return USER_DEFAULT_SCREEN_DPI;
}

// ---- What the shared memory layer asks of this backend ----

bool windowAlive(HWND hwnd) { return alive(hwnd); }

WNDPROC windowProc(HWND hwnd) { return alive(hwnd) ? hwnd->proc : nullptr; }

DWORD messageTime() { return SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0; }
