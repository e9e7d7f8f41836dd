#include "app/shell.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <type_traits>

#include "app/actions.h"
#include "app/commands.h"
#include "app/log.h"
#include "app/options.h"
#include "app/places.h"
#include "app/recording.h"
#include "app/verify.h"
#include "app/watch.h"
#include "platform/system.h"
#include "app/settings.h"
#include "sound/sound.h"
#include "app/testseam.h"
#include "game/game.h"
#include "leaderboard/board.h"
#include "leaderboard/topscores.h"
#include "render/render.h"
#include "platform/utf8.h"

void (*countdownSleep)(DWORD ms) = Sleep;
Comfort comfort;
WatchList watchAsked;

namespace {

// The player's choice of keys told to the system and kept, where there is a folder of the player's.
void keepChoice(const Bindings& b) {
    announceKeys(b);
    if (havePlayerFolder()) keepBindings(b);
}

bool askToWatch() {
    watchAsked = rowsWithReplays();
    return !watchAsked.files.empty();
}

// The rows of the table the frame shows, and the file each has when it has one.
int rowInList(const WatchList& list, int row) {
    if (row < 0 || row >= TOP_ROWS || leaderboard.names[row].empty()) return -1;
    const std::string file = rowReplayPath(leaderboard.scores[row], leaderboard.names[row]);
    for (std::size_t i = 0; i < list.files.size(); ++i)
        if (list.files[i] == file) return static_cast<int>(i);
    return -1;
}

std::uint32_t rowsToWatch() {
    const WatchList list = rowsWithReplays();
    std::uint32_t rows = 0;
    if (!list.files.empty())
        for (int i = 0; i < TOP_ROWS; ++i)
            if (rowInList(list, i) >= 0) rows |= std::uint32_t{1} << i;
    return rows;
}

bool askToWatchRow(int row) {
    WatchList list = rowsWithReplays();
    const int at = rowInList(list, row);
    if (at < 0) return false;
    list.at = at;
    watchAsked = std::move(list);
    return true;
}

bool askToWatchFromPause() {
    watchAsked = rowsWithReplays();
    if (watchAsked.files.empty()) watchAsked = lastGame();
    return !watchAsked.files.empty();
}

}  // namespace

const Commands commands = {
    togglePause,
    toggleFullscreen,
    toggleMute,
    [] { PostMessageA(window, WM_CLOSE, 0, 0); },
    keepChoice,
    askToWatch,
    [] { return !rowsWithReplays().files.empty(); },
    askToWatchFromPause,
    [] { return !lastGame().files.empty(); },
    rowsToWatch,
    askToWatchRow,
    [] { return comfort.view.paused; },
    [] { return comfort.view.fullscreen; },
    &comfort.input,
};

namespace {

TimePoint previousTime;
bool lastFrameChanged = true;  // the last iteration composed a new frame
TimePoint currentTime;

void pauseGame(int ms) { Sleep(static_cast<DWORD>(ms)); }

// A path in the wide form the drawing layer's file functions take: the
// system's own where its paths are wide (Windows), else its UTF-8 widened.
template <class Path>
std::wstring drawingPath(const Path& p) {
    if constexpr (std::is_same_v<typename Path::value_type, wchar_t>) return p.native();
    else return widePath(p.native());
}

// Paces the loop to absolute deadlines 1/60 s apart. After an overrun (a
// countdown second, the pause after a lost life, a frame late on a busy
// machine) the schedule starts again from now instead of bursting to catch
// up. A late frame still ends in a wait, one with no time left: a browser
// gets its thread back once a frame, to show the frame.
struct Pacer {
    TimePoint origin;
    long long frames = 0;

    void wait() {
        ++frames;
        const TimePoint deadline = origin + std::chrono::nanoseconds(frames * 1'000'000'000LL / 60);
        const TimePoint now = adesso();
        if (now >= deadline) {
            origin = now;
            frames = 0;
            sleepUntil(now);
        } else {
            sleepUntil(deadline);
        }
    }

    // Waits for input until `until`; the schedule starts again from the moment it ends.
    void idle(TimePoint until) {
        waitForInputUntil(until);
        origin = adesso();
        frames = 0;
    }
};

// The point a mouse or pointer message carries: x and y as signed 16-bit words.
POINT pointOf(LPARAM lparam) {
    const auto bits = static_cast<std::uintptr_t>(lparam);
    return POINT{static_cast<short>(LOWORD(bits)), static_cast<short>(HIWORD(bits))};
}

}  // namespace

LRESULT WindowProcessMessages(HWND hwnd, UINT msg, WPARAM param, LPARAM lparam) {
    switch (msg) {
    case WM_PAINT: {
        // Uncovered or resized: the window gets the frame again at once, as
        // idle frames send nothing (and Windows resizes in a loop of its own).
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (hwnd == window) repaintWindow(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_KEYDOWN:
        // Bit 30: the key was down already, a repeat of a held key.
        keyDown(param, (lparam & (LPARAM{1} << 30)) != 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Enter: Alt is the context bit.
        if (param == VK_RETURN && (lparam & (LPARAM{1} << 29))) {
            act(Command{Action::fullScreen}, Source::keyboard);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, param, lparam);
    case WM_LBUTTONDOWN:
        pointerDown(hwnd, pointOf(lparam), true);
        return 0;
    case WM_POINTERDOWN: {
        // A touch: handled here, so Windows makes no mouse press of it as well.
        POINT p = pointOf(lparam);
        if (ScreenToClient(hwnd, &p)) pointerDown(hwnd, p);
        return 0;
    }
    case WM_MOUSEMOVE:
        pointerMoved(hwnd, pointOf(lparam));
        return 0;
    case WM_POINTERUPDATE:
    case WM_POINTERUP:
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(param) == WA_INACTIVE && inPlay() && !comfort.view.paused && !watchingNow()) togglePause();
        return DefWindowProcA(hwnd, msg, param, lparam);
    case WM_SIZE:
        if (param == SIZE_MINIMIZED && inPlay() && !comfort.view.paused && !watchingNow()) togglePause();
        if (param != SIZE_MINIMIZED) invalidateWindow();
        if (param == SIZE_RESTORED && !comfort.view.fullscreen)
            comfort.windowedClient = ClientSize{LOWORD(static_cast<std::uintptr_t>(lparam)),
                                                HIWORD(static_cast<std::uintptr_t>(lparam))};
        return DefWindowProcA(hwnd, msg, param, lparam);
    case WM_DPICHANGED: {
        // Dragged to a display of another scale: the size Windows suggests
        // keeps what the player sees the same size there.
        const int dpi = LOWORD(param);
        if (dpi > 0) {
            comfort.scale *= static_cast<double>(dpi) / comfort.dpi;
            comfort.dpi = dpi;
        }
        const RECT* r = reinterpret_cast<const RECT*>(lparam);
        if (r && !comfort.view.fullscreen)
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, param, lparam);
    }
}

void togglePause() {
    if (comfort.view.paused) {
        comfort.view.paused = false;
        pauseMenuClosed();
        const std::chrono::nanoseconds shift = adesso() - comfort.pausedAt;
        recordPause(false, shift);
        shiftTimes(shift);
    } else if (inPlay()) {
        comfort.view.paused = true;
        comfort.pausedAt = adesso();
        recordPause(true, {});
        pauseMenuOpened();
    }
}

void toggleMute() {
    const bool muted = !soundMuted();
    setMuted(muted);
    notice = Notice{muted ? L"Sound off" : L"Sound on", adesso() + std::chrono::milliseconds(1500)};
    // Without a folder of the player's, the setting goes nowhere.
    if (!havePlayerFolder()) return;
    Settings kept = loadSettings(settingsPath());
    kept.mute = muted;
    keepSettings(kept);
}

void toggleFullscreen() {
    if (!comfort.view.fullscreen) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (!GetWindowRect(window, &comfort.windowedRect) ||
            !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        // Set first: the sizes Windows tells during the switch are not the window's.
        comfort.view.fullscreen = true;
        comfort.windowedStyle = GetWindowLongPtrA(window, GWL_STYLE);
        SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
        const RECT& m = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        comfort.view.fullscreen = false;
        SetWindowLongPtrA(window, GWL_STYLE, comfort.windowedStyle);
        const RECT& r = comfort.windowedRect;
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
}

// The pointer hides over a game in play in full screen.
static void showCursorForPlay() {
    // One who plays with the mouse, or moves it, sees it.
    const bool hide = comfort.view.fullscreen && inPlay() && comfort.input.last != Source::pointer &&
                      !comfort.input.pointerSeen;
    if (hide == comfort.cursorHidden) return;
    ShowCursor(hide ? FALSE : TRUE);
    comfort.cursorHidden = hide;
}

void processInput(MSG* msg) {
    while (PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg->message == WM_QUIT) isRunning = false;
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
}

double scaleOfDpi(int dpi) { return std::max(1.0, static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI); }

ClientSize openingSize(double scale, ClientSize remembered, ClientSize room) {
    const bool kept = remembered.width > 0 && remembered.height > 0;
    const double w = kept ? remembered.width : WIDTH, h = kept ? remembered.height : HEIGHT;
    ClientSize size{std::max(1, static_cast<int>(std::lround(w * scale))),
                    std::max(1, static_cast<int>(std::lround(h * scale)))};
    if (room.width <= 0 || room.height <= 0 || (size.width <= room.width && size.height <= room.height)) return size;
    if (kept) return ClientSize{std::min(size.width, room.width), std::min(size.height, room.height)};
    const RECT f = fitFrame(room.width, room.height);
    return ClientSize{static_cast<int>(f.right - f.left), static_cast<int>(f.bottom - f.top)};
}

ClientSize windowSizeToKeep() {
    const ClientSize& now = comfort.windowedClient;
    if (now.width <= 0 || now.height <= 0 || now == comfort.openedClient) return ClientSize{};
    return ClientSize{static_cast<int>(std::lround(now.width / comfort.scale)),
                      static_cast<int>(std::lround(now.height / comfort.scale))};
}

namespace {

// The window made the size it opens at: the display's scale (or the one asked
// for) and the size the player left it at, within the display's work area.
void sizeForDisplay(HWND hwnd, DWORD style) {
    HDC dc = GetDC(hwnd);
    comfort.dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : USER_DEFAULT_SCREEN_DPI;
    if (comfort.dpi <= 0) comfort.dpi = USER_DEFAULT_SCREEN_DPI;
    ReleaseDC(hwnd, dc);
    comfort.scale = comfort.askedScale > 0 ? comfort.askedScale : scaleOfDpi(comfort.dpi);

    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    ClientSize room;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    const bool known = GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    if (known)
        room = ClientSize{static_cast<int>(work.right - work.left - (frame.right - frame.left)),
                          static_cast<int>(work.bottom - work.top - (frame.bottom - frame.top))};
    const ClientSize size = openingSize(comfort.scale, comfort.remembered, room);
    if (!(size == ClientSize{WIDTH, HEIGHT})) {  // else the design's window, as it was made
        RECT outer = {0, 0, size.width, size.height};
        AdjustWindowRectEx(&outer, style, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Grown where it was placed: moved back onto the display if it spills over.
        RECT placed = {};
        if (known && GetWindowRect(hwnd, &placed)) {
            const long dx = std::max(work.left - placed.left, std::min(0L, static_cast<long>(work.right - placed.right)));
            const long dy = std::max(work.top - placed.top, std::min(0L, static_cast<long>(work.bottom - placed.bottom)));
            if (dx != 0 || dy != 0)
                SetWindowPos(hwnd, nullptr, placed.left + dx, placed.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RECT client = {};
    if (GetClientRect(hwnd, &client))
        comfort.openedClient = comfort.windowedClient =
            ClientSize{static_cast<int>(client.right), static_cast<int>(client.bottom)};
}

}  // namespace

HWND openGameWindow(HINSTANCE instance, WNDPROC procedure) {
    const char CLASS_NAME[] = "Mugsley";
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;  // any resize repaints the whole window: the frame is scaled
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The game's icon for the title bar, Alt+Tab, the taskbar and docks.
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_MENU + 1});
    wc.lpszClassName = CLASS_NAME;
    RegisterClassA(&wc);

    createFonts();

    // The outer size that gives a client area of exactly WIDTH by HEIGHT with
    // whatever frame this style gets. It shows once sized for its display.
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT outer = {0, 0, WIDTH, HEIGHT};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    window = CreateWindowExA(0, CLASS_NAME, "Mugsley by Vellacourt", style, CW_USEDEFAULT, CW_USEDEFAULT,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    sizeForDisplay(window, style);
    ShowWindow(window, SW_SHOW);
    return window;
}

void frameIteration(MSG* msg) {
    ++cont;
    const TimePoint before = previousTime;
    currentTime = adesso();
    milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(currentTime - previousTime).count());
    previousTime = currentTime;
    recordFrameStart(before, currentTime);

    if (comfort.view.paused) {
        // The frame goes on being drawn; the game stands still.
    } else if (start == 0) {
        aggiorna(currentTime);
    } else if (start != 4) {
        countdownSleep(1000);
        --start;
        playSound(start > 0 ? Sound::tick : Sound::go);
    }
    pollGamepads();
    processInput(msg);
    // A replay handed in from outside the game waits for where one may be watched.
    if (watchAsked.files.empty() && mayWatch()) watchAsked = handedInReplay();
    if (!watchAsked.files.empty()) {
        watchRows(std::move(watchAsked));
        watchAsked = WatchList{};
        // The screen left as it was, its next frame a 60 Hz one after it.
        previousTime = adesso() - FRAME;
    }
    showCursorForPlay();
    const bool hadRecord = record;
    frameStep();
    recordFrameDone(comfort.view.paused);
    // A name asked for: a keyboard of the screen's own may type it.
    static bool naming = false;
    if (const bool now = nameBeingTyped(); now != naming) {
        naming = now;
        wantTextInput(now);
    }
    describeScreens(comfort.view);
    lastFrameChanged = showFrame(comfort.view);
    if (record && !hadRecord) playSound(Sound::newRecord);
}

void frameStep() {
    if (cont % 50 == 0) milliseconds2 = milliseconds;
    if (hero.lives == 0) {
        const bool saving = scritturaClassificaAggiornata;
        leaderboardStep(hero.nick, hero.points);
        if (saving && !scritturaClassificaAggiornata && lastSave.written) recordTableSaved();
    }
}

std::optional<TimePoint> idleUntil(TimePoint now, bool frameChanged) {
    const bool standsStill = comfort.view.paused || start == 4 || hero.lives == 0;
    // A frame that changed may lead the next one to change too (a name
    // typed shows in the frame after the key): the loop waits only after a
    // frame that changed nothing.
    if (!isRunning || !standsStill || frameChanged || scritturaClassificaAggiornata) return std::nullopt;
    // Nothing due: until input (a system may look sooner for its own sake).
    TimePoint until = TimePoint::max();
    // A pad sends no events where it is only read: while one is there the
    // loop looks at it a few times a second, not every frame, unless the
    // system's wait looks at it.
    if (padsConnected() && !padsWakeWaits()) until = now + PAD_LOOK;
    if (noticeShowing(now)) until = std::min(until, notice.until);
    // The figure reads a frame's time every 50 frames: an idle loop's frames
    // are 60 Hz ones, so it reads FRAME's whole milliseconds, a change only
    // when it shows another figure now.
    if (milliseconds2 != IDLE_FRAME_MS) until = std::min(until, now + (50 - cont % 50) * FRAME);
    return until;
}

void resumeAfterIdle(TimePoint last, TimePoint now) {
    cont += static_cast<int>(std::max<long long>(0, (now - last + FRAME / 2) / FRAME - 1));
    previousTime = now - FRAME;
}

void frameLoop(MSG* msg) {
    Pacer pacer{previousTime};
    while (isRunning) {
        frameIteration(msg);
        if (const std::optional<TimePoint> until = idleUntil(adesso(), lastFrameChanged)) {
            const TimePoint last = previousTime;
            pacer.idle(*until);
            resumeAfterIdle(last, adesso());
        } else {
            pacer.wait();
        }
    }
}

namespace {

ULONG_PTR gdiplusToken = 0;

}  // namespace

bool openGame(HINSTANCE instance) {
    Gdiplus::GdiplusStartupInput gdiplusStartupInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusStartupInput, nullptr);
    if (openGameWindow(instance, WindowProcessMessages) == nullptr) return false;
    newGame();
    loadPictures();
    initializeGraphics();
    return true;
}

void runFrameLoop() {
    MSG msg = {};
    // Sleeps as fine as the frame pacing needs, for as long as the loop runs.
    timeBeginPeriod(1);
    frameLoop(&msg);
    timeEndPeriod(1);
}

void closeGame() { Gdiplus::GdiplusShutdown(gdiplusToken); }

namespace {

// What the program's start-up made that its shut-down gives back.
struct Program {
    LogBuffer log;
    std::streambuf* sbuf = nullptr;  // standard output's own buffer
    Settings settings;
};

// The program's own start-up around openGame: its places and log, the
// seams, the kept settings, the sound. False when no window opened (said).
bool startUp(HINSTANCE instance, const Options& options, Program& program) {
    // Clone: the working folder, as ever. Installed: the player's own folders.
    // Without a folder of the player's nothing is read or saved: the table
    // says so on the leaderboard.
    whyNoPlayerFolder = enterPlaces(places(), std::cerr);
    if (havePlayerFolder()) shareTable();
    if (havePlayerFolder() && !places().oldConfig.empty())
        moveOldSettings((places().oldConfig / "settings.txt").string(), settingsPath());
    mediaFolder = drawingPath(places().media);
    program.sbuf = std::cout.rdbuf(openLog(program.log, places().state.empty() ? std::filesystem::path() : places().state / "cout.txt"));

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    pausa = pauseGame;
    onPlayEvent = hearPlayEvent;
    startRecording();

    // Without a folder of the player's, nothing is read.
    program.settings = havePlayerFolder() ? loadSettings(settingsPath()) : Settings{};
    if (havePlayerFolder()) useBindings(loadBindings(controlsPath()));
    announceKeys(bindings);
    comfort.askedScale = options.scale;
    comfort.remembered = ClientSize{program.settings.windowWidth, program.settings.windowHeight};

    if (!openGame(instance)) {
        // Running blind would only burn the player's time: say why and stop.
        showError("mugsley: cannot open the game window (" + windowSystemError() +
                  "); is a graphical display available?\n");
        closeGame();
        std::cout.rdbuf(program.sbuf);
        return false;
    }
    const std::string missingPictures = picturesTrouble(places().media, picturesNotLoaded(), PICTURE_COUNT);
    startSound(places().media / SOUND_FOLDER, options.mute || program.settings.mute);
    previousTime = adesso();
    std::cout << "LOG FILE FOR SUDSER GAME" << std::endl;
    // Said where both the player and the log show it: without a word, a game
    // started away from its pictures is a blank screen.
    if (!missingPictures.empty()) {
        std::cerr << missingPictures << std::endl;
        std::cout << missingPictures << std::endl;
    }
    applyTestSeam();
    if (options.fullscreen) toggleFullscreen();
    return true;
}

// The window for a watched game: the pictures and the sound, and nothing of
// the player's files (no log, no settings, no table).
HINSTANCE watchedInstance = nullptr;
bool watchedMute = false;
bool openForWatching() {
    mediaFolder = drawingPath(places().media);
    onPlayEvent = hearPlayEvent;
    if (!openGame(watchedInstance)) {
        showError("mugsley: cannot open the game window (" + windowSystemError() + ")\n");
        return false;
    }
    startSound(places().media / SOUND_FOLDER, watchedMute);
    return true;
}

void shutDown(Program& program) {
    stopSound();

    // A window the player made another size opens at that size next time.
    const ClientSize keep = windowSizeToKeep();
    if (keep.width > 0 && !(keep == comfort.remembered) && havePlayerFolder()) {
        Settings kept = loadSettings(settingsPath());
        kept.windowWidth = keep.width;
        kept.windowHeight = keep.height;
        keepSettings(kept);
    }

    closeGame();
    std::cout.rdbuf(program.sbuf);
    closeLog(program.log);
}

}  // namespace

int WinMain(HINSTANCE currentInstance, HINSTANCE, LPSTR cmdLine, int) {
    // Before anything else, so --help or a mistyped option leaves no log behind.
    const Options options = parseOptions(cmdLine);
    if (!options.unknown.empty()) {
        showError("mugsley: unknown option '" + options.unknown + "'\n" + usageText(places()));
        return 2;
    }
    if (!options.badScale.empty()) {
        showError("mugsley: --scale takes a number from 0.5 to 8 (or 50% to 800%), not " + options.badScale + "\n" +
                  usageText(places()));
        return 2;
    }
    if (!options.missingFile.empty()) {
        showError("mugsley: " + options.missingFile + " takes a file\n" + usageText(places()));
        return 2;
    }
    if (!options.verify.empty()) return verifyReplay(options.verify, options.frames);
    if (!options.replay.empty()) {
        // Read from where the watcher started it, before anything moves.
        std::string bytes, error;
        if (!readReplayFile(options.replay, &bytes, &error)) {
            showError("mugsley: cannot read the replay " + options.replay + ": " + error + "\n");
            return UNREADABLE;
        }
        watchedInstance = currentInstance;
        watchedMute = options.mute;
        const int status = watchReplay(options.replay, bytes, openForWatching);
        stopSound();
        closeGame();
        return status;
    }
    if (options.help) {
        // The keys in force: the player's choice, where there is one.
        const std::filesystem::path& config = places().config;
        showText(usageText(places(), config.empty() ? defaultBindings() : loadBindings((config / "controls.txt").string())));
        return 0;
    }
    if (options.version) {
        showText(versionText());
        return 0;
    }

    Program program;
    if (!startUp(currentInstance, options, program)) return 1;
    runFrameLoop();
    shutDown(program);
    return 0;
}
