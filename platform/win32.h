// The window and message layer: the few Win32 calls the game makes. On
// Windows they are the system's own; elsewhere they are ours (over SDL2, or a
// browser's canvas): one window with a class and a procedure, a message queue
// fed by the system's events, device contexts over pixel surfaces, and Sleep.
#pragma once

#include <chrono>

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

#else

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = unsigned short;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using LPCSTR = const char*;
using LPSTR = char*;
using WORD = std::uint16_t;
using LONG_PTR = std::intptr_t;
using LONG = std::int32_t;
using BYTE = std::uint8_t;
using HANDLE = void*;

struct Win32Window;
struct Win32DC;
struct Win32Object;  // bitmaps and brushes
using HWND = Win32Window*;
using HDC = Win32DC*;
using HGDIOBJ = Win32Object*;
using HBITMAP = Win32Object*;
using HBRUSH = Win32Object*;
using HRGN = Win32Object*;
using HINSTANCE = void*;
using HMONITOR = void*;
using HMENU = void*;
using HICON = void*;
using HCURSOR = void*;
using LPVOID = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct POINT {
    long x, y;
};

struct RECT {
    long left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

// A 32-bit bitmap whose pixels the caller reads and writes in place.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: the top row first
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
// The mouse, with the point in client coordinates in lParam (x in the low
// word, y in the high one, each a signed 16-bit number).
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr WPARAM MK_LBUTTON = 0x0001;  // in wParam: the left button is down
// A touch (or a pen): the pointer's id in wParam's low word, its flags in the
// high one, the point in screen coordinates in lParam (ScreenToClient).
constexpr UINT WM_POINTERUPDATE = 0x0245;
constexpr UINT WM_POINTERDOWN = 0x0246;
constexpr UINT WM_POINTERUP = 0x0247;
constexpr WORD POINTER_MESSAGE_FLAG_NEW = 0x0001;
constexpr WORD POINTER_MESSAGE_FLAG_INRANGE = 0x0002;
constexpr WORD POINTER_MESSAGE_FLAG_INCONTACT = 0x0004;
constexpr WORD POINTER_MESSAGE_FLAG_FIRSTBUTTON = 0x0010;
constexpr WORD POINTER_MESSAGE_FLAG_PRIMARY = 0x2000;
// The window went to a display of another scale: the new dots per inch in
// both words of wParam, the rectangle the system suggests behind lParam.
constexpr UINT WM_DPICHANGED = 0x02E0;

// WM_ACTIVATE's low word and WM_SIZE's wParam.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Virtual-key codes.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;  // Page Up
constexpr WPARAM VK_NEXT = 0x22;   // Page Down
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F3 = 0x72;
constexpr WPARAM VK_F11 = 0x7A;
constexpr WPARAM VK_OEM_2 = 0xBF;  // / and ? on a US keyboard
constexpr WPARAM VK_OEM_7 = 0xDE;  // ' and "

// Styles and other constants the game passes.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr int GWL_STYLE = -16;
inline const HWND HWND_TOP = nullptr;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int USER_DEFAULT_SCREEN_DPI = 96;
// Regions: what CombineRgn and SelectClipRgn make of them, and how to combine.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_OR = 2;
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(32512);
inline LPCSTR MAKEINTRESOURCEA(int id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id & 0xFFFF)); }
constexpr int COLOR_MENU = 4;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The program's resources. A Windows program carries them in its file, put
// there by the resource compiler; here a program links them as this table,
// made by its build, ended by an entry of id 0. An icon is one PNG picture.
// A program that links no table (a test) has no resources.
struct Win32Resource {
    int id;
    const unsigned char* bytes;
    unsigned long size;
};
extern const Win32Resource win32Resources[] __attribute__((weak));

// Window class and window. Creating the window starts SDL video; when that or
// the window fails, CreateWindowExA returns nullptr. The class icon shows as
// the window's icon (_NET_WM_ICON on X11).
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// An icon among the program's resources, by its number; nullptr when there is none.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
ATOM RegisterClassA(const WNDCLASSA* wc);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rect);
// A point on the screen made a point of the window's client area, as the
// pointer messages need (the backend's screen: where it places the window).
BOOL ScreenToClient(HWND hwnd, POINT* point);
// The outer rectangle: the client area and, for a framed window, its frame.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// GWL_STYLE only: a style without WS_CAPTION is borderless.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
// A borderless popup placed over the whole of a display is shown full screen
// on it at the desktop's resolution; any other place leaves full screen.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
// The pointer shows while the display count is 0 or more.
int ShowCursor(BOOL show);
// SW_SHOW and SW_HIDE; SW_MAXIMIZE, SW_MINIMIZE and SW_RESTORE where the window system can.
constexpr int SW_HIDE = 0;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
BOOL ShowWindow(HWND hwnd, int command);

// Message queue. PeekMessageA pumps SDL events into the queue before it looks.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// Device contexts and GDI objects.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Top-down (negative height) 32-bit BI_RGB bitmaps only; *bits gets the
// pixels, 0x00RRGGBB words (in a browser, the canvas's own byte order), the
// top row first, rows width words apart.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Drawing still pending reaches the bitmaps before their pixels are read.
BOOL GdiFlush();
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int SetBkMode(HDC dc, int mode);
HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// HALFTONE filters smoothly when stretching; COLORONCOLOR picks the nearest pixel.
int SetStretchBltMode(HDC dc, int mode);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);

// Clipping: a region of rectangles, selected into a device context as a copy,
// limits FillRect, BitBlt and StretchBlt to it; a null region lifts it. A
// stretch clipped to a part of its rectangle gives that part the very pixels
// the whole stretch would. Regions are deleted with DeleteObject.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// RGN_OR only: dest becomes the union of a and b.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int SelectClipRgn(HDC dc, HRGN region);

// LOGPIXELSX and LOGPIXELSY: the dots per inch the desktop asks for on the
// display of a window's context, or of the first display for any other;
// USER_DEFAULT_SCREEN_DPI at 100 %.
int GetDeviceCaps(HDC dc, int index);

void Sleep(DWORD ms);

// Timer resolution for Sleep: a no-op here, where sleeps are already fine-grained.
constexpr UINT TIMERR_NOERROR = 0;
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);

// The outer rectangle of a window whose client area is *rect, for a style.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

#endif

// Waits until a point of the monotonic clock, at once when it has passed: the
// frame loop's pacing, finer than Sleep's milliseconds. A browser gets the
// thread back meanwhile, as it does during every Sleep.
void sleepUntil(std::chrono::steady_clock::time_point deadline);

// Ours on every system: waits until a message is queued for the thread (a
// key, a pointer, the window's events) or the deadline passes (max(): none),
// whichever comes first, so an idle loop costs nothing; true when a message
// came. It may return sooner (a system that must look at something itself,
// as pads without events); the caller looks again.
bool waitForInputUntil(std::chrono::steady_clock::time_point deadline);
// Ours on every system: whether that wait also ends when what a connected
// pad holds changes (a button, a stick), so that a waiting loop need not
// wake to read the pads itself.
bool padsWakeWaits();

// Ours on every system: the game takes a typed name now, or no longer.
// Where the player types on a keyboard of the screen's own (a phone's), a
// touch of the name brings it up; what it types comes as key-down messages.
// Elsewhere the keyboard types as ever and nothing changes.
void wantTextInput(bool on);

// Our own, on every system: the picture in `from` of src's bitmap stretched
// into `onto` of dest, drawn only within the `count` rectangles of `parts`,
// each pixel exactly as the whole stretch gives it, so a window is brought up
// to date a changed part at a time without seams (a clipped StretchBlt does
// not promise that). HALFTONE blends smoothly, COLORONCOLOR takes the nearest
// pixel. src holds a 32-bit top-down bitmap made by CreateDIBSection.
BOOL stretchParts(HDC dest, const RECT& onto, HDC src, const RECT& from, const RECT* parts, int count, int mode);
