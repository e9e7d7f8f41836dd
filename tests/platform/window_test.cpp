// The window and message layer on SDL's dummy video driver: SDL events pushed
// in come out as messages with Windows key codes, the close request ends in
// WM_QUIT, and the window shows its frame and its class background.
#include "platform/dib.h"
#include "platform/sdl/win32.h"
#include "tests/support/pixels.h"
#include "tests/support/screen_model.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <unistd.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// SDL events go in at one end and Windows-style messages come out at the other, and these tests
// check both ends. The Window fixture opens a fresh window per test, and its drain loop pulls
// messages from the queue and dispatches them to recordingProc, which logs them in the shared
// vector calls. Tests then compare the messages taken from the queue with those that reached the
// procedure. The drawing tests paint into memory contexts, copy them to the window or to each
// other, and read the pixels back. SetUp empties the log after creation, so what a test finds
// there comes from its own actions.
struct Call {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because a window procedure is a plain function and has no fixture to reach. It outlives
// each test, so SetUp has to clear it.
std::vector<Call> calls;

// Logs the message before acting on it, so a message sent from inside the handling of another
// stands after its cause: WM_CLOSE first, then the WM_DESTROY that DefWindowProcA brings about.
LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    calls.push_back({message, wParam, lParam});
    if (message == WM_DESTROY) {
        // This post is what turns a destroyed window into WM_QUIT. It happens for every window of
        // the class, so a test that destroys extra windows leaves quit messages in the queue.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<UINT> messagesOf(const std::vector<Call>& cs) {
    std::vector<UINT> out;
    for (const Call& c : cs) out.push_back(c.message);
    return out;
}

// Removes messages without dispatching them, so recordingProc does not run and calls stays as it
// is. The null window and the zero range mean no filter.
void discardQueue() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// An 800 by 550 bitmap like `like`'s, selected into a context of its own:
// the frame a test draws and copies to the window.
struct FrameDC {
    HDC dc;
    HBITMAP bitmap;
    explicit FrameDC(HDC like) : dc(CreateCompatibleDC(like)), bitmap(CreateCompatibleBitmap(like, 800, 550)) {
        SelectObject(dc, bitmap);
    }
    ~FrameDC() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    FrameDC(const FrameDC&) = delete;
    FrameDC& operator=(const FrameDC&) = delete;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = recordingProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // A class background may be a system colour index plus one in place of a brush handle; the
        // added one keeps index 0 apart from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_MENU + 1});
        wc.lpszClassName = "Mugsley";
        // No test unregisters the class, so when several run in one process the same name is
        // registered again and must still give a non-zero result.
        ASSERT_NE(RegisterClassA(&wc), 0);
        // An outer size: the frame takes 15 pixels of the width and 37 of the height, which leaves
        // 800 by 550 inside.
        hwnd = CreateWindowExA(0, "Mugsley", "Mugsley by Vellacourt", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CW_USEDEFAULT, CW_USEDEFAULT, 815, 587, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr) << SDL_GetError();
        // Showing the window may queue messages of its own. They are dispatched first and the log
        // is cleared after, since the other order would leave them in the test's log.
        drain();
        calls.clear();
    }
    void TearDown() override {
        // After the closing test the window is already gone; the call then just returns FALSE.
        DestroyWindow(hwnd);
        discardQueue();  // the procedure's WM_QUIT
    }

    // Every queued message, dispatched the way the game's input step does.
    std::vector<MSG> drain() {
        std::vector<MSG> seen;
        MSG msg{};
        // Runs until the queue is empty and does not stop at WM_QUIT, so the result also holds
        // anything queued behind it. The list differs from calls both ways: WM_QUIT has no window
        // and reaches no procedure, while WM_DESTROY is sent directly and is not taken from the
        // queue.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            seen.push_back(msg);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return seen;
    }
    // The event names its window by SDL's id, taken from the live handle, so this has to be called
    // while hwnd still exists. The repeat flag marks a key that is being held.
    void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(sdlWindow(hwnd));
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The size fields of the event stay zero and the window itself is not changed. A size in the
    // resulting message therefore has to come from the window, not from the event.
    void pushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(sdlWindow(hwnd));
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    HWND hwnd = nullptr;
};

TEST_F(Window, OuterSizeOfTheGameGivesAnEightHundredByFiveHundredFiftyClientArea) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 550);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow(hwnd)) & SDL_WINDOW_RESIZABLE);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow(hwnd)), "Mugsley by Vellacourt");
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
}

// The outer size the game asks for comes from the client size and the style,
// so every frame style gives the same 800 by 550 client area.
TEST_F(Window, OuterSizeFromAdjustWindowRectExGivesTheClientSizeForEveryStyle) {
    for (DWORD style : {WS_OVERLAPPEDWINDOW, WS_CAPTION, WS_POPUP}) {
        SCOPED_TRACE(style);
        // Starts as the wanted client area and is grown to the outer size. The left and top edges
        // can move below zero, so the width and height passed on are differences between edges.
        RECT outer{0, 0, 800, 550};
        ASSERT_TRUE(AdjustWindowRectEx(&outer, style, FALSE, 0));
        HWND other = CreateWindowExA(0, "Mugsley", "other", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                     outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, nullptr,
                                     nullptr);
        ASSERT_NE(other, nullptr) << SDL_GetError();
        RECT client{};
        ASSERT_TRUE(GetClientRect(other, &client));
        EXPECT_EQ(client.right - client.left, 800);
        EXPECT_EQ(client.bottom - client.top, 550);
        DestroyWindow(other);
    }
    // Destroying the extra windows made the procedure post quit messages; they are taken out here.
    drain();
}

// One key as SDL reports it and the code expected for it. The keycode is what the layout puts on
// the key, the scancode is its physical place, and the rows where the two disagree are the telling
// ones. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    WPARAM vk;  // 0: no message at all
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

class KeyTable : public Window, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, KeyDownCarriesTheWindowsCode) {
    const KeyCase& k = GetParam();
    pushKey(SDL_KEYDOWN, k.sym, k.scancode);
    std::vector<MSG> seen = drain();
    // An unmapped key must leave the queue empty; a WM_KEYDOWN with code 0 would fail here.
    if (k.vk == 0) {
        EXPECT_TRUE(seen.empty());
        return;
    }
    // TranslateMessage runs inside drain, so a character message posted by it would show up here
    // as a second entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hwnd, hwnd);
    EXPECT_EQ(seen[0].message, WM_KEYDOWN);
    EXPECT_EQ(seen[0].wParam, k.vk);
    ASSERT_EQ(calls.size(), 1u);  // dispatched to the procedure, synchronously
    EXPECT_EQ(calls[0].wParam, k.vk);
    // Two ways to be a letter key: the layout gives a Latin letter, or it gives a character beyond
    // ASCII on a key in the A to Z places. Cyrillic 0x0444 on the A place counts. The o-grave 0xF2
    // does not, because its place is the semicolon.
    const bool nonLatinLetter = k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z && k.sym > 0x7F;
    bool isLetterKey = (k.sym >= SDLK_a && k.sym <= SDLK_z) || nonLatinLetter;
    if (!isLetterKey) {
        // 0x41 to 0x5A are the codes of A to Z, so punctuation landing in that range would be
        // taken for a typed letter.
        EXPECT_FALSE(seen[0].wParam >= 0x41 && seen[0].wParam <= 0x5A);
    }
}

// The rows fix which of the two SDL codes decides. Latin letters follow the keycode, so 'a' on the
// Q place gives 0x41. Digits follow the place, so '&' on the 1 key gives 0x31. Non-Latin letters
// fall back to the place. Both Enter keys give the same code, so the procedure can't tell them
// apart by it.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"A", SDLK_a, SDL_SCANCODE_A, 0x41}, KeyCase{"Z", SDLK_z, SDL_SCANCODE_Z, 0x5A},
        // The letter the layout puts on the key, not the key's US place (AZERTY).
        KeyCase{"AzertyA", SDLK_a, SDL_SCANCODE_Q, 0x41}, KeyCase{"AzertyQ", SDLK_q, SDL_SCANCODE_A, 0x51},
        KeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        KeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, VK_UP}, KeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        KeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        KeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        KeyCase{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        KeyCase{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        KeyCase{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        KeyCase{"Digit1", SDLK_1, SDL_SCANCODE_1, 0x31}, KeyCase{"Digit0", SDLK_0, SDL_SCANCODE_0, 0x30},
        // AZERTY's digit row gives '&' unshifted: same code as VK_UP if taken raw.
        KeyCase{"AzertyDigit1", SDLK_AMPERSAND, SDL_SCANCODE_1, 0x31},
        KeyCase{"AzertyDigit2", 0xE9 /* e-acute */, SDL_SCANCODE_2, 0x32},
        KeyCase{"Keypad0", SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60}, KeyCase{"Keypad1", SDLK_KP_1, SDL_SCANCODE_KP_1, 0x61},
        KeyCase{"Keypad9", SDLK_KP_9, SDL_SCANCODE_KP_9, 0x69},
        KeyCase{"F1", SDLK_F1, SDL_SCANCODE_F1, 0x70}, KeyCase{"F12", SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        KeyCase{"Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        KeyCase{"Minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
        // An Italian o-grave on the semicolon key: punctuation, never a letter.
        KeyCase{"ItalianOGrave", 0xF2, SDL_SCANCODE_SEMICOLON, 0xBA},
        // Letter keys of non-Latin layouts: the letter of the key's place.
        KeyCase{"CyrillicEf", 0x0444, SDL_SCANCODE_A, 0x41}, KeyCase{"CyrillicYa", 0x044F, SDL_SCANCODE_Z, 0x5A},
        KeyCase{"GreekSigma", 0x03C3, SDL_SCANCODE_S, 0x53},
        // AZERTY's comma sits where a US keyboard has M: not a letter, so never M.
        KeyCase{"AzertyComma", SDLK_COMMA, SDL_SCANCODE_M, 0},
        KeyCase{"Unknown", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(Window, HeldKeyRepeatsAsFurtherKeyDownsAndReleaseIsAKeyUp) {
    pushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    pushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 1);
    pushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 1);
    pushKey(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
    drain();
    ASSERT_THAT(messagesOf(calls), ::testing::ElementsAre(WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP));
    // Bit 30 of lParam says the key was already down before this message. It is clear for the
    // first press and set for the two repeats, which lets a procedure ignore a held key.
    const LPARAM previouslyDown = LPARAM{1} << 30;
    EXPECT_EQ(calls[0].lParam & previouslyDown, 0);
    EXPECT_NE(calls[1].lParam & previouslyDown, 0);
    EXPECT_NE(calls[2].lParam & previouslyDown, 0);
    for (const Call& c : calls) EXPECT_EQ(c.wParam, VK_SPACE);
}

// The mouse and touches come as Windows sends them: the left button as
// WM_LBUTTONDOWN/UP and WM_MOUSEMOVE with the client point, a finger as
// WM_POINTERDOWN/UPDATE/UP with its id and the point on the screen; SDL's
// mouse copies of a touch are left out, so one touch is one press.
TEST_F(Window, MouseAndTouchComeAsTheMessagesWindowsSends) {
    const Uint32 id = SDL_GetWindowID(sdlWindow(hwnd));
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    auto button = [&](Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.which = mouse;
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    };
    auto motion = [&](int x, int y, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.which = mouse;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    };
    auto finger = [&](Uint32 type, SDL_FingerID f, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = id;
        e.tfinger.fingerId = f;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    };
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 340);
    motion(130, 345);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 345);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);           // not the game's
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch
    motion(6, 6, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
    drain();
    ASSERT_THAT(messagesOf(calls), ::testing::ElementsAre(WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_POINTERDOWN,
                                                          WM_POINTERUPDATE, WM_POINTERUP));
    auto x = [](LPARAM p) { return static_cast<short>(p & 0xFFFF); };
    auto y = [](LPARAM p) { return static_cast<short>((p >> 16) & 0xFFFF); };
    EXPECT_EQ(x(calls[0].lParam), 120);
    EXPECT_EQ(y(calls[0].lParam), 340);
    EXPECT_EQ(calls[0].wParam, MK_LBUTTON);
    EXPECT_EQ(x(calls[2].lParam), 130);
    EXPECT_EQ(calls[2].wParam, 0u);
    // A touch's point is on the screen: ScreenToClient brings it back to
    // the share of the client area the finger touched.
    const WPARAM down = calls[3].wParam;
    EXPECT_EQ(down & 0xFFFF, 7u) << "the pointer's id";
    EXPECT_TRUE((down >> 16) & POINTER_MESSAGE_FLAG_NEW);
    EXPECT_TRUE((down >> 16) & POINTER_MESSAGE_FLAG_INCONTACT);
    EXPECT_FALSE((calls[5].wParam >> 16) & POINTER_MESSAGE_FLAG_INCONTACT) << "lifted";
    POINT p{x(calls[3].lParam), y(calls[3].lParam)};
    ASSERT_TRUE(ScreenToClient(hwnd, &p));
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 137);
    POINT q{x(calls[4].lParam), y(calls[4].lParam)};
    ASSERT_TRUE(ScreenToClient(hwnd, &q));
    EXPECT_EQ(q.x, 600);
    EXPECT_EQ(q.y, 275);
}

TEST_F(Window, ClosingEndsInDestroyThenQuitAndTheDeadWindowIsHarmless) {
    HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    // The window's close and SDL's quit for the last window: one close request.
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);

    std::vector<MSG> seen = drain();
    // WM_DESTROY came inside the dispatch of WM_CLOSE; the key was for a dead window.
    EXPECT_THAT(messagesOf(calls), ::testing::ElementsAre(WM_CLOSE, WM_DESTROY));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, WM_QUIT);
    EXPECT_EQ(seen.back().hwnd, nullptr);

    const FrameDC frame(nullptr);
    HDC memory = frame.dc;
    EXPECT_EQ(GetDC(hwnd), nullptr);
    EXPECT_FALSE(BitBlt(GetDC(hwnd), 0, 0, 800, 550, memory, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 800, 550, memory, 0, 0, SRCCOPY));  // a DC taken before the close
    EXPECT_TRUE(readPixels(dc).empty());
    RECT r;
    EXPECT_FALSE(GetClientRect(hwnd, &r));
    EXPECT_FALSE(DestroyWindow(hwnd));
    MSG stale{hwnd, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&stale), 0);
    EXPECT_THAT(messagesOf(calls), ::testing::ElementsAre(WM_CLOSE, WM_DESTROY));
}

TEST_F(Window, FrameIsCopiedToTheClientAreaAndBeyondItShowsTheClassBackground) {
    HDC windowDC = GetDC(hwnd);
    const FrameDC frame(windowDC);
    HDC memory = frame.dc;
    RECT all{0, 0, 800, 550};
    HBRUSH teal = CreateSolidBrush(RGB(40, 151, 151));
    FillRect(memory, &all, teal);

    SDL_SetWindowSize(sdlWindow(hwnd), 900, 620);
    std::vector<MSG> seen = drain();
    EXPECT_THAT(messagesOf(calls), ::testing::Contains(WM_PAINT));
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_EQ(client.right, 900);
    ASSERT_EQ(client.bottom, 620);

    ASSERT_TRUE(BitBlt(GetDC(hwnd), 0, 0, 800, 550, memory, 0, 0, SRCCOPY));
    Pixels shown = readPixels(GetDC(hwnd));
    ASSERT_EQ(shown.width, 900);
    auto rgb = [&](int x, int y) {
        const std::uint32_t p = shown.at(x, y);
        return std::vector<int>{int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)};
    };
    EXPECT_EQ(rgb(0, 0), (std::vector<int>{40, 151, 151}));
    EXPECT_EQ(rgb(799, 549), (std::vector<int>{40, 151, 151}));
    EXPECT_EQ(rgb(800, 10), (std::vector<int>{240, 240, 240}));
    EXPECT_EQ(rgb(10, 550), (std::vector<int>{240, 240, 240}));
    EXPECT_EQ(rgb(899, 619), (std::vector<int>{240, 240, 240}));

    // Shrunk below the frame: the copy is clipped, not refused.
    SDL_SetWindowSize(sdlWindow(hwnd), 300, 200);
    drain();
    EXPECT_TRUE(BitBlt(GetDC(hwnd), 0, 0, 800, 550, memory, 0, 0, SRCCOPY));
    shown = readPixels(GetDC(hwnd));
    EXPECT_EQ(rgb(299, 199), (std::vector<int>{40, 151, 151}));

    DeleteObject(teal);
}

// Only changed parts of a frame are handed to the window system, yet the
// screen always shows exactly the frame, through exposes and resizes.
TEST_F(Window, PresentingOnlyWhatChangedShowsExactlyTheFrame) {
    HDC windowDC = GetDC(hwnd);
    const FrameDC frame(windowDC);
    HDC memory = frame.dc;
    std::mt19937 rng(10);
    auto any = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto paint = [&](int x, int y, int w, int h) { fillRandomColour(memory, rng, x, y, w, h); };
    auto showsTheFrame = [&]() -> ::testing::AssertionResult {
        SDL_Surface* s = SDL_GetWindowSurface(sdlWindow(hwnd));
        const Pixels back = readPixels(memory);
        for (int y = 0; y < std::min(550, s->h); ++y)
            for (int x = 0; x < std::min(800, s->w); ++x) {
                const Uint32 want = back.at(x, y);
                if (screen.px[static_cast<std::size_t>(y) * screen.w + x] != want)
                    return ::testing::AssertionFailure() << "differs at " << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    };
    paint(0, 0, 800, 550);
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int what = any(20);
        if (what == 0) {
            pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
            drain();
        } else if (what == 1) {
            SDL_SetWindowSize(sdlWindow(hwnd), 600 + any(300), 400 + any(250));
            drain();
        }
        // A few sprites move, a single pixel changes, or the whole frame does.
        const int kind = any(10);
        if (kind == 0) paint(0, 0, 800, 550);
        if (kind == 1) paint(any(800), any(550), 1, 1);
        for (int i = 0; kind > 1 && i < kind - 2; ++i) paint(any(820) - 20, any(570) - 20, 1 + any(90), 1 + any(90));
        const long long before = screen.pixelsSent;
        ASSERT_TRUE(BitBlt(windowDC, 0, 0, 800, 550, memory, 0, 0, SRCCOPY));
        ASSERT_TRUE(showsTheFrame());
        if (what > 1 && kind == 1) {
            EXPECT_LE(screen.pixelsSent - before, 64 * 16) << "one pixel sends one tile";
        }
    }
    // A frame that did not change sends nothing at all.
    const long long before = screen.pixelsSent;
    ASSERT_TRUE(BitBlt(windowDC, 0, 0, 800, 550, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(screen.pixelsSent, before);
    EXPECT_TRUE(showsTheFrame());
}

// Resizing, maximising and restoring all tell the procedure the client size
// and the state, and ask for a repaint; minimising says only that.
TEST_F(Window, SizeMessagesCarryTheClientSizeAndWhetherMaximised) {
    // Picks the size messages out of calls at the moment it is called, so clearing the log starts
    // a new list.
    auto sizes = [&] {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const Call& c : calls)
            if (c.message == WM_SIZE) out.emplace_back(c.wParam, c.lParam);
        return out;
    };
    SDL_SetWindowSize(sdlWindow(hwnd), 1000, 700);
    drain();
    // Width in the low 16 bits and height in the high ones: 700 * 65536 + 1000 = 45876200.
    const LPARAM big = 1000 | (700 << 16);
    // Exactly one size message for one resize; a second one with the same size would fail.
    EXPECT_THAT(sizes(), ::testing::ElementsAre(std::make_pair(SIZE_RESTORED, big)));
    EXPECT_THAT(messagesOf(calls), ::testing::Contains(WM_PAINT));
    calls.clear();
    // These events announce a state without resizing anything, so maximised and restored both
    // report 1000 by 700, while minimised reports zero.
    pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    drain();
    EXPECT_THAT(sizes(), ::testing::ElementsAre(std::make_pair(SIZE_MAXIMIZED, big), std::make_pair(SIZE_RESTORED, big),
                                                std::make_pair(SIZE_MINIMIZED, LPARAM{0})));
}

TEST(MemoryDC, ClipRegionLimitsFillsCopiesAndStretchesUntilLifted) {
    HDC dc = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(nullptr, 40, 30), picture = CreateCompatibleBitmap(nullptr, 10, 10);
    SelectObject(dc, target);
    SelectObject(src, picture);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 40, 30}, small{0, 0, 10, 10};
    FillRect(src, &small, red);

    // Two rectangles, one of them empty: the union of what is there.
    HRGN region = CreateRectRgn(2, 2, 6, 5), other = CreateRectRgn(20, 10, 24, 14), empty = CreateRectRgn(5, 5, 5, 9);
    // The region is source and target at once, so the union has to be built without losing the
    // first rectangle.
    EXPECT_EQ(CombineRgn(region, region, other, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(CombineRgn(region, region, empty, RGN_OR), COMPLEXREGION);
    // The refused call must leave the union as it was, because the same region is selected next.
    EXPECT_EQ(CombineRgn(region, region, empty, 1 /* RGN_AND */), ERROR) << "only the union is offered";
    EXPECT_EQ(SelectClipRgn(dc, region), COMPLEXREGION);
    DeleteObject(region);  // the context keeps its own copy
    DeleteObject(other);
    DeleteObject(empty);

    // Repeats the two rectangles with right and bottom edges excluded: 4 by 3 pixels and 4 by 4.
    auto inside = [](int x, int y) { return (x >= 2 && x < 6 && y >= 2 && y < 5) || (x >= 20 && x < 24 && y >= 10 && y < 14); };
    // Checks both directions: a pixel inside without the colour fails, and so does one outside
    // that has it.
    auto onlyInside = [&](std::uint32_t colour) -> ::testing::AssertionResult {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if ((pixelAt(dc, x, y) == colour) != inside(x, y))
                    return ::testing::AssertionFailure() << std::hex << pixelAt(dc, x, y) << " at " << std::dec << x << "," << y;
        return ::testing::AssertionSuccess();
    };
    FillRect(dc, &all, white);
    EXPECT_TRUE(onlyInside(0xFFFFFF));
    EXPECT_TRUE(BitBlt(dc, 0, 0, 40, 30, src, 0, 0, SRCCOPY));  // the red picture over the left part only
    // Three outcomes. Outside the region the bitmap is still black. The first rectangle lies
    // within the 10 by 10 picture and turns red. The second starts at x = 20, beyond the picture,
    // and keeps its white.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(pixelAt(dc, x, y), inside(x, y) ? (x < 10 && y < 10 ? 0xFF0000u : 0xFFFFFFu) : 0u);
    SetStretchBltMode(dc, HALFTONE);
    // Stretched to 40 by 30 the picture covers both rectangles, so this time the second turns red
    // as well.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 40, 30, src, 0, 0, 10, 10, SRCCOPY));
    EXPECT_TRUE(onlyInside(0xFF0000));

    // A null region lifts the clipping, and the corners outside the old region can be painted
    // again.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    FillRect(dc, &all, white);
    EXPECT_EQ(pixelAt(dc, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(dc, 39, 29), 0xFFFFFFu);
    DeleteDC(dc);
    DeleteDC(src);
    for (HGDIOBJ o : {target, picture, white, red}) DeleteObject(o);
}

TEST(MemoryDC, DibSectionPixelsAreTheBitmapsOwn) {
    BITMAPINFO info = topDownInfo(20, 10);
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, b);
    const RECT r{3, 2, 5, 4};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, blue);
    GdiFlush();
    auto* p = static_cast<std::uint32_t*>(bits);
    EXPECT_EQ(p[2 * 20 + 3] & 0xFFFFFF, 0x0000FFu) << "drawn through the context, read in place";
    EXPECT_EQ(p[2 * 20 + 5] & 0xFFFFFF, 0u);
    p[9 * 20 + 19] = 0x00ABCDEF;
    EXPECT_EQ(pixelAt(dc, 19, 9), 0xABCDEFu) << "written in place, seen through the context";
    DeleteDC(dc);
    DeleteObject(b);
    DeleteObject(blue);

    // Only what the layer keeps as it is: bottom-up rows or 24 bits are refused.
    for (auto [height, bitsPerPixel] : {std::pair{10, 32}, std::pair{-10, 24}}) {
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
        bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
}

TEST(MemoryDC, BitmapKeepsItsPixelsAndCopiesAreClippedToBothSides) {
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP big = CreateCompatibleBitmap(nullptr, 40, 30), small = CreateCompatibleBitmap(nullptr, 10, 10);
    // A new context has no bitmap selected here, so there is no previous one to hand back.
    ASSERT_EQ(SelectObject(a, big), nullptr);
    SelectObject(b, small);
    EXPECT_EQ(pixelAt(a, 0, 0), 0u);  // a new bitmap is black
    RECT r{0, 0, 10, 10};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(b, &r, white);
    // Source partly outside the small bitmap, destination partly outside the big one.
    EXPECT_TRUE(BitBlt(a, 35, -3, 10, 10, b, 2, 0, SRCCOPY));
    auto px = [&](int x, int y) { return pixelAt(a, x, y); };
    // The copy aims at x 35 to 44 and y -3 to 6. The target cuts that to x 35 to 39 and y 0 to 6,
    // filled from source x 2 to 6 and y 3 to 9. These are two opposite corners of that area, and
    // the next two pixels lie just outside it.
    EXPECT_EQ(px(35, 0), 0xFFFFFFu);
    EXPECT_EQ(px(39, 6), 0xFFFFFFu);
    EXPECT_EQ(px(34, 0), 0u);
    EXPECT_EQ(px(35, 7), 0u);
    EXPECT_FALSE(BitBlt(a, 0, 0, 10, 10, b, 0, 0, 0x00EE0086));  // only plain copies
    // A bitmap in use is not deleted under its DC.
    EXPECT_FALSE(DeleteObject(big));
    // Deleting the context releases the bitmap, so the deletion refused a moment ago now succeeds.
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_TRUE(DeleteObject(big));
    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(readPixels(empty).empty());
    DeleteDC(empty);
    DeleteDC(b);
    DeleteObject(small);
    DeleteObject(white);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 10), nullptr);
}

TEST(Queue, PeekWithoutRemovingKeepsTheMessageAndPostedMessagesComeInOrder) {
    // The queue is shared by the tests of a process, and a leftover message would come out ahead
    // of the two posted here.
    discardQueue();
    PostQuitMessage(3);
    PostMessageA(nullptr, WM_CHAR, 'x', 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    // The filter takes just WM_CHAR and so passes over the quit message in front of it, which
    // stays queued for the next call.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM{'x'});
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    // The exit code given to PostQuitMessage travels in wParam.
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(WindowStartUp, NoVideoMeansNoWindow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // SDL may have started threads
    // Runs in a child process, so shutting SDL down and changing the environment do not reach the
    // other tests. SDL is quit first so that creating the window has to start video again and
    // meets the driver name that doesn't exist. Exit code 0 means the window was refused, and the
    // empty pattern accepts whatever is printed.
    EXPECT_EXIT(
        {
            SDL_Quit();
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            WNDCLASSA wc{};
            wc.lpfnWndProc = recordingProc;
            wc.lpszClassName = "Mugsley";
            RegisterClassA(&wc);
            HWND w = CreateWindowExA(0, "Mugsley", "Mugsley by Vellacourt", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     CW_USEDEFAULT, CW_USEDEFAULT, 815, 587, nullptr, nullptr, nullptr, nullptr);
            _exit(w == nullptr ? 0 : 1);  // no exit handlers: only the answer counts
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
