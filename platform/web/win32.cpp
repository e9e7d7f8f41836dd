// The window and message layer in a browser. The window is the page's one
// canvas; the page's key, focus, visibility and closing events become
// messages in our own queue; device contexts hold pixels in wasm memory, and
// a copy to the window puts the tiles that changed on the canvas. Sleep gives
// the thread back to the browser (Asyncify), so the shell's blocking loop runs
// as it is.
#include "platform/web/win32.h"

#include "platform/memory/changed_tiles.h"
#include "platform/memory/memory_gdi.h"
#include "platform/stretch.h"
#include "platform/system.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

struct Win32Window {
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    bool destroyed = false;
    DWORD style = 0;
    // What the canvas shows, so a copy sends only the tiles that differ.
    std::vector<std::uint32_t> shown;
    bool wholeStale = true;  // the canvas is not known to hold `shown`
};

namespace {

// The canvas keeps the frame's size; in full screen the browser scales it.
constexpr int CANVAS_W = 800;
constexpr int CANVAS_H = 550;

struct Page {
    std::vector<std::unique_ptr<Win32Window>> windows;
    bool listening = false;
    bool fullscreenAsked = false;  // the game asked for full screen and has not left it
};

Page& page() {
    static Page p;
    return p;
}

bool alive(HWND hwnd) { return hwnd && !hwnd->destroyed; }

HWND liveWindow() {
    for (auto& w : page().windows)
        if (alive(w.get())) return w.get();
    return nullptr;
}

// ---- The canvas ----

// Puts the rectangle (x, y, w, h) of an RGBA frame at `pixels` on the canvas.
// The frame is seen through an ImageData over wasm memory, made again when
// the memory grows, so only the rectangle is copied.
EM_JS(void, canvasPut, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    var canvas = Module['canvas'];
    if (!canvas) return;
    var s = Module.mugsleyScreen || (Module.mugsleyScreen = {});
    // Desynchronized: a frame goes to the screen without the page's own
    // compositing, which took about a third of the browser's time in play
    // (make bench-web), and sooner after its key.
    if (!s.context) s.context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    if (!s.image || s.image.data.buffer !== HEAPU8.buffer || s.at !== pixels || s.image.width !== width) {
        s.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
        s.at = pixels;
    }
    s.context.putImageData(s.image, 0, 0, x, y, w, h);
});

// The first frame the game copied to the canvas, as a mark on the page's
// timeline (performance.getEntriesByName): what the benchmark's time to the
// first frame reads. The page's loading cover goes with it
// (Module.mugsleyFirstFrame), not before: the window's background, painted
// as it is made, is no frame of the game.
EM_JS(void, markFirstFrame, (), {
    if (typeof performance !== 'undefined' && performance.mark) performance.mark('mugsley-first-frame');
    if (Module.mugsleyFirstFrame) Module.mugsleyFirstFrame();
});

EM_JS(void, canvasCursor, (int visible), {
    if (Module['canvas']) Module['canvas'].style.cursor = visible ? "auto" : "none";
});

// Full screen through the page's element that holds the canvas (or the
// canvas): the browser scales it, keeping its proportions on black. Called
// in the frame that handles the key, well within the few seconds of user
// activation a key press grants, without which browsers refuse.
EM_JS(void, pageFullscreen, (int on), {
    var canvas = Module['canvas'];
    if (!canvas) return;
    var target = canvas.closest('[data-fullscreen]') || canvas;
    try {
        if (on && !document.fullscreenElement && target.requestFullscreen) {
            var asked = target.requestFullscreen({navigationUI: 'hide'});
            if (asked && asked.catch) asked.catch(function(e) { console.warn('mugsley: full screen refused: ' + e); });
        } else if (!on && document.fullscreenElement && document.exitFullscreen) {
            var left = document.exitFullscreen();
            if (left && left.catch) left.catch(function() {});
        }
    } catch (e) {
        console.warn('mugsley: full screen refused: ' + e);
    }
});

EM_JS(int, screenSide, (int height), { return height ? (screen.height | 0) : (screen.width | 0); });

// The browser's own ways out of full screen (its Esc, a gesture) reach the
// game as the full screen key, so the game's state follows what is shown.
EM_JS(void, listenToPage, (), {
    document.addEventListener('fullscreenchange', function() {
        if (!document.fullscreenElement) Module['_mugsleyFullscreenLeft']();
    });
    // A page that goes closes its window. It runs what is left of the game at
    // once, while the page is still there: no wait waits any more (a Sleep,
    // the pacing, a store of the browser's), so a name just confirmed is
    // saved and stored before the page is gone. So does a page put in the
    // back-forward cache (WebKit puts nearly every page there): frozen, it
    // would store nothing, and the browser drops cached pages without a
    // word, so it may never run again. One shown again from there starts
    // anew, from what it stored.
    window.addEventListener('pagehide', function() {
        if (Module.mugsleyGoing) return;
        Module.mugsleyGoing = true;
        if (Module['mugsleyStorage']) Module['mugsleyStorage'].leave();
        Module['_mugsleyPageClosed']();
        if (Module.mugsleyWake) Module.mugsleyWake.done(0);
    });
    window.addEventListener('pageshow', function(e) {
        if (e.persisted && Module.mugsleyGoing) location.reload();
    });
});

// ---- Events into messages ----

// An idle loop waiting for input goes on at once (waitForInputUntil).
EM_JS(void, wakeForInput, (), {
    var wake = Module.mugsleyWake;
    if (wake && wake.input) wake.done(1);
});

// A message from the page's events, for the loop's next look.
void postFromPage(HWND hwnd, UINT message, WPARAM param = 0, LPARAM lparam = 0) {
    postMessage(hwnd, message, param, lparam);
    wakeForInput();
}

struct NamedKey {
    const char* code;
    WPARAM vk;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"Space", VK_SPACE}, {"Enter", VK_RETURN}, {"NumpadEnter", VK_RETURN}, {"Backspace", VK_BACK},
    {"Tab", VK_TAB}, {"Escape", VK_ESCAPE}, {"ArrowLeft", VK_LEFT}, {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT}, {"ArrowDown", VK_DOWN}, {"ShiftLeft", VK_SHIFT}, {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL}, {"ControlRight", VK_CONTROL}, {"AltLeft", VK_MENU}, {"AltRight", VK_MENU},
    {"Pause", 0x13}, {"CapsLock", 0x14}, {"PageUp", 0x21}, {"PageDown", 0x22}, {"End", 0x23}, {"Home", 0x24},
    {"PrintScreen", 0x2C}, {"Insert", 0x2D}, {"Delete", 0x2E}, {"MetaLeft", 0x5B}, {"MetaRight", 0x5C},
    {"ContextMenu", 0x5D}, {"NumpadMultiply", 0x6A}, {"NumpadAdd", 0x6B}, {"NumpadSubtract", 0x6D},
    {"NumpadDecimal", 0x6E}, {"NumpadDivide", 0x6F}, {"NumLock", 0x90}, {"ScrollLock", 0x91},
    {"Semicolon", 0xBA}, {"Equal", 0xBB}, {"Comma", 0xBC}, {"Minus", 0xBD}, {"Period", 0xBE}, {"Slash", 0xBF},
    {"Backquote", 0xC0}, {"BracketLeft", 0xDB}, {"Backslash", 0xDC}, {"BracketRight", 0xDD}, {"Quote", 0xDE},
    {"IntlBackslash", 0xE2},
};

bool startsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The number after a prefix ("F11" -> 11), or -1.
int numberAfter(const char* s, const char* prefix) {
    if (!startsWith(s, prefix)) return -1;
    const char* digits = s + std::strlen(prefix);
    if (!*digits || std::strlen(digits) > 2) return -1;
    int n = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

// The keys the player bound (keysInForce): a key given to the game is the
// game's, whatever the browser would do with it.
std::vector<unsigned>& boundKeys() {
    static std::vector<unsigned> keys;
    return keys;
}

// Keys the game answers, and the keys that would move the page under it
// (scrolling, a quick find, the browser's help), which the Controls card
// may be waiting for: their browser defaults must not happen too. Other
// keys (F5, F12, ...) stay the browser's until the player binds them.
bool gameKey(WPARAM vk) {
    if (vk == VK_SPACE || vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_RETURN ||
        vk == VK_BACK || vk == VK_ESCAPE || vk == VK_F11 || vk == VK_TAB || (vk >= 'A' && vk <= 'Z') ||
        vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END || vk == VK_OEM_2 || vk == VK_OEM_7 ||
        vk == VK_F1 || vk == VK_F3)
        return true;
    const std::vector<unsigned>& bound = boundKeys();
    return std::find(bound.begin(), bound.end(), static_cast<unsigned>(vk)) != bound.end();
}

// The page's list of keys, told row by row (the page's window.mugsleyKeys).
EM_JS(void, pageKeysBegin, (), { if (window.mugsleyKeys) window.mugsleyKeys.begin(); });
EM_JS(void, pageKeyRow, (int pad, const char* keys, const char* does), {
    if (window.mugsleyKeys) window.mugsleyKeys.row(pad, UTF8ToString(keys), UTF8ToString(does));
});
EM_JS(void, pageKeysEnd, (), { if (window.mugsleyKeys) window.mugsleyKeys.end(); });

// The page's field for the name has the keyboard: it sends what is typed
// there itself (listenToNameField), letters and all.
EM_JS(int, nameFieldHasKeys, (), {
    var field = Module['mugsleyNameField'];
    return field && document.activeElement === field ? 1 : 0;
});

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (nameFieldHasKeys()) return EM_FALSE;
    const WPARAM vk = virtualKey(e->key, e->code);
    HWND hwnd = liveWindow();
    if (!vk || !hwnd) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // Repeat count 1; previous-state bit for repeats and ups.
    LPARAM lp = 1;
    if (!down) lp |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    else if (e->repeat) lp |= LPARAM{1} << 30;
    // With Alt held a key is a system key, its context bit set.
    if (e->altKey || vk == VK_MENU) {
        lp |= LPARAM{1} << 29;
        postFromPage(hwnd, down ? WM_SYSKEYDOWN : WM_SYSKEYUP, vk, lp);
        return vk == VK_RETURN ? EM_TRUE : EM_FALSE;
    }
    postFromPage(hwnd, down ? WM_KEYDOWN : WM_KEYUP, vk, lp);
    // The browser keeps its shortcuts (Ctrl+W, Ctrl+R, ...).
    return gameKey(vk) && !e->ctrlKey && !e->metaKey ? EM_TRUE : EM_FALSE;
}

// The window's own focus only: the page's elements taking it from one
// another (the canvas, the field for the name) are no window losing it.
EM_BOOL onFocus(int type, const EmscriptenFocusEvent* e, void*) {
    if (std::strcmp(e->nodeName, "#window") != 0) return EM_FALSE;
    if (HWND hwnd = liveWindow()) postFromPage(hwnd, WM_ACTIVATE, type == EMSCRIPTEN_EVENT_BLUR ? WA_INACTIVE : WA_ACTIVE);
    return EM_FALSE;
}

// A hidden page (another tab, a minimised browser) is a window that lost the focus.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (HWND hwnd = liveWindow()) postFromPage(hwnd, WM_ACTIVATE, e->hidden ? WA_INACTIVE : WA_ACTIVE);
    return EM_FALSE;
}

// Pointer events on the canvas, as Windows sends them (platform/README.md,
// "Pointers and touch"): a mouse as the mouse messages, a finger or a pen as the
// pointer messages, at the point of the 800 by 550 canvas under it however
// large the page shows it (and in full screen, where the browser fits it
// on black, a point on the black is outside it). A touch is held by the
// canvas: no scrolling, zooming, selecting or callout comes of it.
EM_JS(void, listenToPointers, (), {
    var canvas = Module['canvas'];
    if (!canvas || typeof PointerEvent === 'undefined') return;
    var at = function(e) {
        var r = canvas.getBoundingClientRect();
        var scale = Math.min(r.width / canvas.width, r.height / canvas.height);
        var x = (e.clientX - r.left - (r.width - canvas.width * scale) / 2) / scale;
        var y = (e.clientY - r.top - (r.height - canvas.height * scale) / 2) / scale;
        return [Math.floor(x), Math.floor(y)];
    };
    var post = function(kind, e) {
        var p = at(e);
        Module['_mugsleyPointer'](kind, e.pointerType === 'mouse' ? 1 : 0, e.pointerId & 0xFFFF, e.isPrimary ? 1 : 0,
                                  e.buttons & 1, p[0], p[1]);
    };
    canvas.addEventListener('pointerdown', function(e) {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        // No mouse events made of a touch as well, and the touch stays the canvas's.
        if (e.pointerType !== 'mouse') {
            e.preventDefault();
            if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
        }
        post(0, e);
        if (e.pointerType !== 'mouse' && Module.mugsleyText) Module.mugsleyText.onPress(at(e));
    });
    canvas.addEventListener('pointermove', function(e) { post(1, e); });
    canvas.addEventListener('pointerup', function(e) { post(2, e); });
    canvas.addEventListener('pointercancel', function(e) { post(2, e); });
    canvas.addEventListener('contextmenu', function(e) { if (e.pointerType !== 'mouse') e.preventDefault(); });
});

// The page's field for the name (Module.mugsleyNameField), for a keyboard
// of the screen's own (a phone's): while the game asks for a name
// (wantTextInput), a press on the leaderboard's table gives the field the
// keys, and the phone brings up its keyboard. What is typed there reaches
// the game as the letter keys (letters only, accents taken off), a letter
// erased as Backspace, Enter (or the keyboard's Done) as Enter; the field
// lets go of the keys once the name is saved.
EM_JS(void, listenToNameField, (), {
    var field = Module['mugsleyNameField'];
    if (!field) return;
    // The table on the leaderboard, in the frame's pixels.
    var TABLE = [100, 50, 700, 450];
    var text = Module.mugsleyText = {wanted: false, typed: ""};
    var letters = function(value) {
        var plain = value.normalize ? value.normalize('NFD') : value;
        return plain.replace(/[^A-Za-z]/g, "").toUpperCase();
    };
    var key = function(vk) { Module['_mugsleyTyped'](vk); };
    text.onPress = function(p) {
        if (!text.wanted || p[0] < TABLE[0] || p[0] >= TABLE[2] || p[1] < TABLE[1] || p[1] >= TABLE[3]) return;
        field.value = "";
        text.typed = "";
        field.focus({preventScroll: true});
    };
    text.want = function(on) {
        text.wanted = on;
        if (!on && document.activeElement === field) {
            field.blur();
            Module['canvas'].focus({preventScroll: true});
        }
    };
    field.addEventListener('input', function() {
        var now = letters(field.value);
        var same = 0;
        while (same < now.length && same < text.typed.length && now[same] === text.typed[same]) ++same;
        for (var i = same; i < text.typed.length; ++i) key(8);  // VK_BACK
        for (var j = same; j < now.length; ++j) key(now.charCodeAt(j));
        text.typed = now;
        if (field.value !== now) field.value = now;
    });
    field.addEventListener('keydown', function(e) {
        if (e.key === 'Enter' || e.keyCode === 13) {
            e.preventDefault();
            key(13);  // VK_RETURN
        } else if ((e.key === 'Backspace' || e.keyCode === 8) && !field.value) {
            key(8);   // a letter typed before the field had the keys
        } else if (e.key === 'Escape') {
            field.blur();
            Module['canvas'].focus({preventScroll: true});
        }
    });
    field.addEventListener('blur', function() { text.typed = ""; });
});

EM_JS(void, textWanted, (int on), {
    if (Module.mugsleyText) Module.mugsleyText.want(!!on);
});

void listen() {
    Page& p = page();
    if (p.listening) return;
    p.listening = true;
    const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(target, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(target, nullptr, EM_TRUE, onKey);
    emscripten_set_blur_callback(target, nullptr, EM_TRUE, onFocus);
    emscripten_set_focus_callback(target, nullptr, EM_TRUE, onFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    listenToPage();
    listenToPointers();
    listenToNameField();
}

// ---- Pixels ----

// A COLORREF (0x00BBGGRR) is already in the canvas's byte order.
std::uint32_t pixelOf(COLORREF c) { return 0xFF000000u | (c & 0x00FFFFFF); }

void showWhole(HWND hwnd) {
    canvasPut(hwnd->shown.data(), CANVAS_W, CANVAS_H, 0, 0, CANVAS_W, CANVAS_H);
    hwnd->wholeStale = false;
}

void eraseBackground(HWND hwnd) {
    COLORREF colour;
    if (!brushColour(hwnd->background, &colour)) colour = RGB(0, 0, 0);
    std::fill(hwnd->shown.begin(), hwnd->shown.end(), pixelOf(colour));
    showWhole(hwnd);
}

// Copies the rectangle of `from` at (sx, sy) to (x, y) of the window's
// pixels, putting on the canvas only the tiles that changed. An unchanged
// frame costs one compare a row.
void present(HWND hwnd, const PixelView& from, int x, int y, int w, int h, int sx, int sy) {
    static bool first = true;
    if (first) markFirstFrame();
    first = false;
    std::uint32_t* to = hwnd->shown.data();
    auto dstRow = [&](int row) { return to + static_cast<std::size_t>(y + row) * CANVAS_W + x; };
    auto srcRow = [&](int row) { return from.pixels + static_cast<std::size_t>(sy + row) * from.width + sx; };
    if (hwnd->wholeStale) {
        for (int row = 0; row < h; ++row) std::memcpy(dstRow(row), srcRow(row), static_cast<std::size_t>(w) * 4);
        showWhole(hwnd);
        return;
    }
    std::vector<PixelRect> changed;
    copyChangedTiles(w, h, dstRow, srcRow,
                     [&](int cx, int cy, int cw, int ch) { changed.push_back(PixelRect{x + cx, y + cy, cw, ch}); });
    for (const PixelRect& r : changed) canvasPut(to, CANVAS_W, CANVAS_H, r.x, r.y, r.w, r.h);
}

}  // namespace

// ---- Called from the page's JavaScript ----

extern "C" {

EMSCRIPTEN_KEEPALIVE void mugsleyFullscreenLeft() {
    Page& p = page();
    if (!p.fullscreenAsked) return;
    p.fullscreenAsked = false;
    // The game still thinks it is in full screen: its own key brings it back,
    // Alt+Enter, which no choice of the player's rebinds (F11 may be).
    if (HWND hwnd = liveWindow()) postFromPage(hwnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (LPARAM{1} << 29));
}

// A pointer event of the canvas (listenToPointers): kind 0 down, 1 move, 2
// up, at (x, y) of the canvas.
EMSCRIPTEN_KEEPALIVE void mugsleyPointer(int kind, int mouse, int id, int primary, int pressed, int x, int y) {
    HWND hwnd = liveWindow();
    if (!hwnd) return;
    const LPARAM point = static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                             static_cast<std::uint16_t>(x));
    if (mouse) {
        const UINT message = kind == 0 ? WM_LBUTTONDOWN : kind == 1 ? WM_MOUSEMOVE : WM_LBUTTONUP;
        postFromPage(hwnd, message, pressed || kind == 0 ? MK_LBUTTON : 0, point);
        return;
    }
    WORD flags = POINTER_MESSAGE_FLAG_INRANGE;
    if (kind == 0) flags |= POINTER_MESSAGE_FLAG_NEW;
    if (kind != 2) flags |= POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
    if (primary) flags |= POINTER_MESSAGE_FLAG_PRIMARY;
    const UINT message = kind == 0 ? WM_POINTERDOWN : kind == 1 ? WM_POINTERUPDATE : WM_POINTERUP;
    postFromPage(hwnd, message, static_cast<WPARAM>((static_cast<std::uint32_t>(flags) << 16) | static_cast<std::uint16_t>(id)), point);
}

// A key typed in the page's field for the name (listenToNameField): down
// and up, as the keyboard sends them.
EMSCRIPTEN_KEEPALIVE void mugsleyTyped(int vk) {
    HWND hwnd = liveWindow();
    if (!hwnd) return;
    postFromPage(hwnd, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    postFromPage(hwnd, WM_KEYUP, static_cast<WPARAM>(vk), 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

EMSCRIPTEN_KEEPALIVE void mugsleyPageClosed() {
    if (HWND hwnd = liveWindow(); hwnd && !messagePending(hwnd, WM_CLOSE)) postFromPage(hwnd, WM_CLOSE);
}

}  // extern "C"

void keysInForce(const std::vector<KeyRow>& keyboard, const std::vector<KeyRow>& pad,
                 const std::vector<unsigned>& bound) {
    boundKeys() = bound;
    pageKeysBegin();
    for (const KeyRow& r : keyboard) pageKeyRow(0, r.keys.c_str(), r.does.c_str());
    for (const KeyRow& r : pad) pageKeyRow(1, r.keys.c_str(), r.does.c_str());
    pageKeysEnd();
}

bool dcPixels(HDC dc, PixelView* view) {
    if (!dc || !view) return false;
    if (dc->window) {
        if (!alive(dc->window)) return false;
        // Drawn on directly: the next copy shows all of it.
        dc->window->wholeStale = true;
        *view = PixelView{dc->window->shown.data(), CANVAS_W, CANVAS_H};
        return true;
    }
    if (!dc->bitmap) return false;
    *view = PixelView{dc->bitmap->pixels, dc->bitmap->width, dc->bitmap->height};
    return true;
}

WPARAM virtualKey(const char* key, const char* code) {
    if (!key || !code) return 0;
    if (const int n = numberAfter(code, "Numpad"); n >= 0 && n <= 9) return VK_NUMPAD0 + static_cast<WPARAM>(n);
    // One character that the layout puts on the key.
    if (key[0] && !key[1]) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return static_cast<WPARAM>('A' + (c - 'a'));
        if (c >= 'A' && c <= 'Z') return static_cast<WPARAM>(c);
        if (c >= '0' && c <= '9') return static_cast<WPARAM>(c);
    }
    // A letter or digit key whose layout puts something else there (Cyrillic,
    // Greek, the digit row of a French keyboard): the one of its place.
    if (startsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z' && !code[4]) return static_cast<WPARAM>(code[3]);
    if (startsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9' && !code[6]) return static_cast<WPARAM>(code[5]);
    if (const int f = numberAfter(code, "F"); f >= 1 && f <= 24) return VK_F1 + static_cast<WPARAM>(f - 1);
    for (const NamedKey& k : NAMED_KEYS)
        if (std::strcmp(code, k.code) == 0) return k.vk;
    return 0;
}

// The page shows its own icon (the tab's, from index.html): the canvas has none.
HICON LoadIconA(HINSTANCE, LPCSTR) { return nullptr; }

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int, int, int, int, HWND, HMENU, HINSTANCE,
                     LPVOID) {
    if (!className) return nullptr;
    const WindowClass* cls = findClass(className);
    if (!cls || liveWindow()) return nullptr;  // the page has one canvas
    auto w = std::make_unique<Win32Window>();
    w->proc = cls->proc;
    w->background = cls->background;
    w->style = style;
    w->shown.assign(static_cast<std::size_t>(CANVAS_W) * CANVAS_H, 0);
    HWND hwnd = w.get();
    page().windows.push_back(std::move(w));
    makeWindowDC(hwnd);
    if (title) emscripten_set_window_title(title);
    listen();
    eraseBackground(hwnd);
    return hwnd;
}

// The game's window closed while the page stays (the player chose Quit).
EM_JS(void, pageWindowClosed, (), {
    if (!Module.mugsleyGoing && window.mugsleyClosed) window.mugsleyClosed();
});

BOOL DestroyWindow(HWND hwnd) {
    if (!alive(hwnd)) return FALSE;
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    hwnd->destroyed = true;
    dropMessages(hwnd);
    pageWindowClosed();
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!alive(hwnd) || !rect) return FALSE;
    *rect = RECT{0, 0, CANVAS_W, CANVAS_H};
    return TRUE;
}

// A page has no frame around its canvas: the outer rectangle is the client area.
BOOL GetWindowRect(HWND hwnd, RECT* rect) { return GetClientRect(hwnd, rect); }

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

// The canvas is the page's whole screen: its points are the client area's.
BOOL ScreenToClient(HWND hwnd, POINT* point) { return alive(hwnd) && point ? TRUE : FALSE; }

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    if (!alive(hwnd) || index != GWL_STYLE) return 0;
    return static_cast<LONG_PTR>(hwnd->style);
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    if (!alive(hwnd) || index != GWL_STYLE) return 0;
    const LONG_PTR previous = static_cast<LONG_PTR>(hwnd->style);
    hwnd->style = static_cast<DWORD>(value);
    return previous;
}

// The one display is the screen: a borderless popup placed over all of it is
// the page in full screen; any other place leaves full screen.
HMONITOR MonitorFromWindow(HWND, DWORD) { return reinterpret_cast<HMONITOR>(std::intptr_t{1}); }

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    if (!info || info->cbSize < sizeof(MONITORINFO) || monitor != reinterpret_cast<HMONITOR>(std::intptr_t{1}))
        return FALSE;
    const RECT all{0, 0, std::max(screenSide(0), 1), std::max(screenSide(1), 1)};
    info->rcMonitor = all;
    info->rcWork = all;
    info->dwFlags = 1;  // MONITORINFOF_PRIMARY
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!alive(hwnd)) return FALSE;
    const bool covers = !(flags & SWP_NOMOVE) && !(flags & SWP_NOSIZE) && x <= 0 && y <= 0 && x + cx >= screenSide(0) &&
                        y + cy >= screenSide(1);
    const bool full = (hwnd->style & WS_POPUP) && covers;
    if (full == page().fullscreenAsked) return TRUE;
    page().fullscreenAsked = full;
    pageFullscreen(full ? 1 : 0);
    return TRUE;
}

int ShowCursor(BOOL show) {
    static int count = 0;
    count += show ? 1 : -1;
    canvasCursor(count >= 0 ? 1 : 0);
    return count;
}

// ---- The queue ----

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    return peekQueued(msg, hwnd, filterMin, filterMax, remove);
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

// ---- Device contexts ----

int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    // A new bitmap is black.
    auto pixels = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(width) * height, 0xFF000000u);
    return newBitmap(pixels, pixels->data(), width, height, width);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    PixelView v;
    COLORREF colour;
    if (!rect || !brushColour(brush, &colour) || !dcPixels(dc, &v)) return 0;
    const int left = std::max<long>(rect->left, 0), top = std::max<long>(rect->top, 0);
    const int right = std::min<long>(rect->right, v.width), bottom = std::min<long>(rect->bottom, v.height);
    const std::uint32_t value = pixelOf(colour);
    for (const PixelRect& r : clipParts(dc, PixelRect{left, top, right - left, bottom - top}, v.width, v.height)) {
        std::uint32_t* first = v.pixels + static_cast<std::size_t>(r.y) * v.width + r.x;
        std::fill_n(first, r.w, value);
        for (int y = r.y + 1; y < r.y + r.h; ++y)
            std::memcpy(v.pixels + static_cast<std::size_t>(y) * v.width + r.x, first, static_cast<std::size_t>(r.w) * 4);
    }
    return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0 || !dest || !src) return FALSE;
    PixelView from;
    if (!dcPixels(src, &from)) return FALSE;
    HWND window = dest->window;
    PixelView to;
    if (window) {
        if (!alive(window)) return FALSE;
        to = PixelView{window->shown.data(), CANVAS_W, CANVAS_H};  // not through dcPixels: that marks it all stale
    } else if (!dcPixels(dest, &to)) {
        return FALSE;
    }
    // Clip to both, moving the source with the destination.
    const int left = std::max({x, 0, x - srcX}), top = std::max({y, 0, y - srcY});
    const int right = std::min({x + width, to.width, x - srcX + from.width});
    const int bottom = std::min({y + height, to.height, y - srcY + from.height});
    if (right <= left || bottom <= top || from.pixels == to.pixels) return TRUE;
    const int sx = srcX + (left - x), sy = srcY + (top - y);
    if (dest->clipped) {
        // Only where the clip lets through: the caller knows what changed.
        for (const PixelRect& r : clipParts(dest, PixelRect{left, top, right - left, bottom - top}, to.width, to.height)) {
            for (int row = 0; row < r.h; ++row)
                std::memcpy(to.pixels + static_cast<std::size_t>(r.y + row) * to.width + r.x,
                            from.pixels + static_cast<std::size_t>(r.y - y + srcY + row) * from.width + (r.x - x + srcX),
                            static_cast<std::size_t>(r.w) * 4);
            if (window && !window->wholeStale) canvasPut(to.pixels, CANVAS_W, CANVAS_H, r.x, r.y, r.w, r.h);
        }
        if (window && window->wholeStale) showWhole(window);
        return TRUE;
    }
    if (window) {
        present(window, from, left, top, right - left, bottom - top, sx, sy);
        return TRUE;
    }
    for (int row = 0; row < bottom - top; ++row)
        std::memcpy(to.pixels + static_cast<std::size_t>(top + row) * to.width + left,
                    from.pixels + static_cast<std::size_t>(sy + row) * from.width + sx,
                    static_cast<std::size_t>(right - left) * 4);
    return TRUE;
}

// The canvas keeps the frame's size and the browser does the scaling, so the
// game's full-screen frame reaches here unscaled; other sizes are picked to
// the nearest pixel.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    if (width == srcWidth && height == srcHeight) return BitBlt(dest, x, y, width, height, src, srcX, srcY, rop);
    PixelView from, to;
    if (!dest || !dcPixels(src, &from) || !dcPixels(dest, &to) || from.pixels == to.pixels) return FALSE;
    if (x < 0 || y < 0 || x + width > to.width || y + height > to.height || srcX < 0 || srcY < 0 ||
        srcX + srcWidth > from.width || srcY + srcHeight > from.height)
        return FALSE;
    for (int row = 0; row < height; ++row) {
        const int sy = srcY + static_cast<int>((static_cast<long long>(row) * srcHeight + srcHeight / 2) / height);
        std::uint32_t* out = to.pixels + static_cast<std::size_t>(y + row) * to.width + x;
        const std::uint32_t* in = from.pixels + static_cast<std::size_t>(std::min(sy, srcY + srcHeight - 1)) * from.width;
        for (int col = 0; col < width; ++col)
            out[col] = in[srcX + std::min(srcWidth - 1, static_cast<int>((static_cast<long long>(col) * srcWidth + srcWidth / 2) / width))];
    }
    if (dest->window) showWhole(dest->window);
    return TRUE;
}

BOOL stretchParts(HDC dest, const RECT& onto, HDC src, const RECT& from, const RECT* parts, int count, int mode) {
    PixelView in, out;
    if (!dest || count < 0 || (count > 0 && !parts) || !dcPixels(src, &in)) return FALSE;
    HWND window = dest->window;
    if (window) {
        if (!alive(window)) return FALSE;
        out = PixelView{window->shown.data(), CANVAS_W, CANVAS_H};
    } else if (!dcPixels(dest, &out)) {
        return FALSE;
    }
    if (in.pixels == out.pixels || from.left < 0 || from.top < 0 || from.right > in.width || from.bottom > in.height)
        return FALSE;
    // The channels are mixed one by one, whatever their order.
    const PixelPlane source{in.pixels, in.width, in.width, in.height}, target{out.pixels, out.width, out.width, out.height};
    const PixelRect whole{static_cast<int>(onto.left), static_cast<int>(onto.top), static_cast<int>(onto.right - onto.left),
                          static_cast<int>(onto.bottom - onto.top)};
    for (int i = 0; i < count; ++i) {
        const PixelRect part{static_cast<int>(parts[i].left), static_cast<int>(parts[i].top),
                             static_cast<int>(parts[i].right - parts[i].left), static_cast<int>(parts[i].bottom - parts[i].top)};
        stretchPart(source,
                    PixelRect{static_cast<int>(from.left), static_cast<int>(from.top),
                              static_cast<int>(from.right - from.left), static_cast<int>(from.bottom - from.top)},
                    target, whole, part, mode == HALFTONE ? Filter::bilinear : Filter::nearest);
        if (window && !window->wholeStale) {
            const int l = std::max({part.x, whole.x, 0}), t = std::max({part.y, whole.y, 0});
            const int r = std::min({part.x + part.w, whole.x + whole.w, CANVAS_W});
            const int b = std::min({part.y + part.h, whole.y + whole.h, CANVAS_H});
            if (r > l && b > t) canvasPut(out.pixels, CANVAS_W, CANVAS_H, l, t, r - l, b - t);
        }
    }
    if (window && window->wholeStale) showWhole(window);
    return TRUE;
}

// ---- The display's scale ----

// The canvas keeps the frame's size and the browser scales the page for its
// display: the game's window is always at 100 %.
int GetDeviceCaps(HDC, int index) {
    return index == LOGPIXELSX || index == LOGPIXELSY ? USER_DEFAULT_SCREEN_DPI : 0;
}

// The canvas is shown with the page; the browser maximises and minimises.
BOOL ShowWindow(HWND hwnd, int) { return alive(hwnd) ? TRUE : FALSE; }

// ---- Time ----

namespace {

// The frame loop's own time on the page's thread, for the benchmark and the
// scenarios, in Module.mugsleyLoop: iterations (one per frame the loop ran),
// frames (those and the ones an idle loop slept through, as a 60 Hz loop
// would have run them), busyMs awake between waits, sleptMs in the game's
// own Sleeps (the countdown, the pause after a lost life), which are no
// frame's work, and the last time an idle wait ended (wokenAt) and the end
// of the frame it ran (handledAt; the last few in handled).
EM_JS(void, loopMark, (int what), {
    var now = performance.now();
    var loop = Module.mugsleyLoop ||
               (Module.mugsleyLoop = {iterations: 0, frames: 0, busyMs: 0, sleptMs: 0, wokeAt: now});
    if (what === 0) {  // a frame ends
        loop.iterations++;
        loop.frames++;
        loop.busyMs += now - loop.wokeAt;
        loop.endedAt = now;
        if (loop.wokenAt > (loop.handledAt || 0)) {
            loop.handledAt = now;
            (loop.handled || (loop.handled = [])).push(now);
            if (loop.handled.length > 8) loop.handled.shift();
        }
    } else if (what === 1) {  // a Sleep begins
        loop.busyMs += now - loop.wokeAt;
        loop.sleepAt = now;
    } else if (what === 2) {  // a Sleep ends
        loop.sleptMs += now - loop.sleepAt;
    } else if (what === 4) {  // an idle wait ends: the frames it stood for
        loop.frames += Math.max(0, Math.round((now - loop.endedAt) * 60 / 1000) - 1);
        loop.wokenAt = now;
    }
    if (what !== 1) loop.wokeAt = now;
});

// The loop's one way to give the page its thread back: until `ms` pass, or,
// for an idle loop (`forInput`), until the page's events post a message
// (wakeForInput). A page that goes ends every wait at once, and no wait
// begins any more: what is left of the game runs to its end at once.
//
EM_ASYNC_JS(int, pageWait, (double ms, int forInput), {
    if (Module.mugsleyGoing) return 0;
    // A sound asked for since the last look wakes a sleeping output now, not
    // at the end of a frame a long Sleep keeps away.
    if (Module.mugsleyAudio) Module.mugsleyAudio.lookForSound();
    return await new Promise(function(resolve) {
        var timer = null, unwatch = null, over = false;
        var done = function(woken) {
            if (over) return;
            over = true;
            if (timer !== null) clearTimeout(timer);
            if (unwatch) unwatch();
            Module.mugsleyWake = null;
            resolve(woken);
        };
        // Waiting for input, a pad's press is input too (padsWakeWaits).
        if (forInput && Module.mugsleyPads && Module.mugsleyPads.watch)
            unwatch = Module.mugsleyPads.watch(function() { done(1); });
        // No time left: the thread given back for one turn of the page's
        // events, through a message (a timer a loop keeps setting waits 4
        // ms at least). A wait without end has no timer (one past 2^31 ms
        // would fire at once).
        if (ms <= 0 && !forInput) {
            var turn = Module.mugsleyTurn;
            if (!turn) {
                turn = Module.mugsleyTurn = {channel: new MessageChannel(), next: []};
                turn.channel.port1.onmessage = function() { var f = turn.next.shift(); if (f) f(); };
            }
            turn.next.push(function() { done(0); });
            turn.channel.port2.postMessage(0);
        } else if (ms < 0x7fffffff) {
            timer = setTimeout(function() { done(0); }, Math.max(ms, 0));
        }
        Module.mugsleyWake = {input: !!forInput, done: done};
    });
});

// What is left until the deadline, in whole milliseconds; none left is 0,
// no deadline (max()) more than any timer takes.
double millisecondsTo(std::chrono::steady_clock::time_point deadline) {
    if (deadline == std::chrono::steady_clock::time_point::max()) return 1e12;
    const auto left = deadline - std::chrono::steady_clock::now();
    return static_cast<double>(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
}

}  // namespace

void Sleep(DWORD ms) {
    loopMark(1);
    pageWait(static_cast<double>(ms), 0);
    loopMark(2);
}

void sleepUntil(std::chrono::steady_clock::time_point deadline) {
    loopMark(0);
    // Even with no time left the browser gets the thread once a frame.
    pageWait(millisecondsTo(deadline), 0);
    loopMark(3);
}

bool waitForInputUntil(std::chrono::steady_clock::time_point deadline) {
    loopMark(0);
    MSG queued;
    const bool woken = peekQueued(&queued, nullptr, 0, 0, PM_NOREMOVE) || pageWait(millisecondsTo(deadline), 1) == 1;
    loopMark(4);
    return woken;
}

// The page looks at the pads itself while the loop waits (pageWait).
bool padsWakeWaits() { return true; }

void wantTextInput(bool on) { textWanted(on ? 1 : 0); }

// ---- What the shared memory layer asks of this backend ----

bool windowAlive(HWND hwnd) { return alive(hwnd); }

WNDPROC windowProc(HWND hwnd) { return alive(hwnd) ? hwnd->proc : nullptr; }

DWORD messageTime() { return static_cast<DWORD>(emscripten_get_now()); }
