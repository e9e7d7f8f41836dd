#include "app/shell.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/options.h"
#include "app/places.h"
#include "app/platform.h"
#include "app/settings.h"
#include "app/sound.h"
#include "app/testseam.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "render/render.h"
#include "render/widen.h"

void (*countdownSleep)(DWORD ms) = Sleep;

namespace {

TimePoint previousTime;
TimePoint currentTime;

void pauseGame(int ms) { Sleep(static_cast<DWORD>(ms)); }

// Paces the loop to absolute deadlines 1/60 s apart. After an overrun (a
// countdown second, the pause after a lost life) the schedule starts again
// from now instead of bursting to catch up.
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
        } else {
            std::this_thread::sleep_until(deadline);
        }
    }
};

void hearPlayEvent(PlayEvent e) {
    switch (e) {
    case PlayEvent::served: playSound(Sound::served); break;
    case PlayEvent::caught: playSound(Sound::caught); break;
    case PlayEvent::left: playSound(Sound::left); break;
    case PlayEvent::smashed: playSound(Sound::smashed); break;
    case PlayEvent::reachedTap: playSound(Sound::reachedTap); break;
    case PlayEvent::levelComplete: playSound(Sound::levelComplete); break;
    case PlayEvent::gameOver: playSound(Sound::gameOver); break;
    }
}

void toggleMute() {
    const bool muted = !soundMuted();
    setMuted(muted);
    notice = Notice{muted ? L"Sound off" : L"Sound on", adesso() + std::chrono::milliseconds(1500)};
    saveSettings(settingsPath(), Settings{muted});
}

bool typeLetter(WPARAM param) {
    for (int i = 0; i < NICK_LENGTH; ++i) {
        if (hero.nick[i] == '_') {
            hero.nick[i] = static_cast<char>(i == 0 ? param : param + 32);
            return true;
        }
    }
    return false;
}

bool eraseLetter() {
    for (int i = 0; i < NICK_LENGTH; ++i) {
        if (hero.nick[i] == '_' && i != 0) {
            hero.nick[i - 1] = '_';
            return true;
        }
    }
    return false;
}

void confirmNick() {
    scritturaClassificaAggiornata = true;
    for (char& c : hero.nick) {
        if (c == '_') c = ' ';
    }
    repeat = true;
    insertNick = false;
}

void keyDown(WPARAM param) {
    switch (param) {
    case VK_SPACE:
        if (start == 4) {
            start = 3;
            playSound(Sound::tick);
        } else if (start == 0 && !nuovoLivello) {
            AttivazioneBoccale();
        } else if (nuovoLivello) {
            AvanzaLivello();
        }
        if (spaceToStart) RicominciaGioco();
        break;
    case VK_UP:
        if (!nuovoLivello) hero.pos = hero.pos == 0 ? 3 : hero.pos - 1;
        break;
    case VK_DOWN:
        if (!nuovoLivello) hero.pos = hero.pos == 3 ? 0 : hero.pos + 1;
        break;
    case VK_RETURN:
        // Once the name is saved the screen says "press enter to restart";
        // a save the disk refused is tried again first.
        if (repeat && spaceToStart && lastSave.written) RicominciaGioco();
        else if (insertNick) confirmNick();
        break;
    case VK_BACK:
        if (insertNick && eraseLetter()) playSound(Sound::key);
        break;
    default:
        break;
    }
    // On the name entry M is a letter like the others.
    if (param == 'M' && !insertNick) toggleMute();
    if (insertNick && param >= 0x41 && param <= 0x5A && typeLetter(param)) playSound(Sound::key);
}

}  // namespace

LRESULT WindowProcessMessages(HWND hwnd, UINT msg, WPARAM param, LPARAM lparam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_KEYDOWN:
        keyDown(param);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, param, lparam);
    }
}

void processInput(MSG* msg) {
    while (PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg->message == WM_QUIT) isRunning = false;
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
}

HWND openGameWindow(HINSTANCE instance, WNDPROC procedure) {
    const char CLASS_NAME[] = "Mugsley";
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_MENU + 1});
    wc.lpszClassName = CLASS_NAME;
    RegisterClassA(&wc);

    createFonts();

    // The outer size that gives a client area of exactly WIDTH by HEIGHT with
    // whatever frame this style gets.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    RECT outer = {0, 0, WIDTH, HEIGHT};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    window = CreateWindowExA(0, CLASS_NAME, "Mugsley by Vellacourt", style, CW_USEDEFAULT, CW_USEDEFAULT,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    return window;
}

void frameIteration(MSG* msg) {
    ++cont;
    currentTime = adesso();
    milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(currentTime - previousTime).count());
    previousTime = currentTime;

    if (start == 0) {
        aggiorna(currentTime);
    } else if (start != 4) {
        countdownSleep(1000);
        --start;
        playSound(start > 0 ? Sound::tick : Sound::go);
    }
    processInput(msg);
    const bool hadRecord = record;
    render();
    if (record && !hadRecord) playSound(Sound::newRecord);
}

void frameLoop(MSG* msg) {
    Pacer pacer{previousTime};
    while (isRunning) {
        frameIteration(msg);
        pacer.wait();
    }
}

int WinMain(HINSTANCE currentInstance, HINSTANCE, LPSTR cmdLine, int) {
    // Before anything else, so --help or a mistyped option leaves no log behind.
    const Options options = parseOptions(cmdLine);
    if (!options.unknown.empty()) {
        showError("mugsley: unknown option '" + options.unknown + "'\n" + usageText(places()));
        return 2;
    }
    if (options.help) {
        showText(usageText(places()));
        return 0;
    }
    if (options.version) {
        showText(versionText());
        return 0;
    }

    // Clone: the working folder, as ever. Installed: the player's own folders.
    enterPlaces(places(), std::cerr);
    mediaFolder = widePath(places().media.string());
    std::ofstream file(places().state.empty() ? std::filesystem::path() : places().state / "cout.txt");
    std::streambuf* sbuf = std::cout.rdbuf(file.rdbuf());

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    pausa = pauseGame;
    onPlayEvent = hearPlayEvent;

    Gdiplus::GdiplusStartupInput gdiplusStartupInput;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusStartupInput, nullptr);

    if (openGameWindow(currentInstance, WindowProcessMessages) == nullptr) {
        // Running blind would only burn the player's time: say why and stop.
        showError("mugsley: cannot open the game window (" + windowSystemError() +
                  "); is a graphical display available?\n");
        Gdiplus::GdiplusShutdown(gdiplusToken);
        std::cout.rdbuf(sbuf);
        return 1;
    }

    hero.lives = 3;
    hero.points = 0;
    level = 1;
    init();

    MSG msg = {};
    loadPictures();
    initializeGraphics();
    startSound(SOUND_FOLDER, options.mute || loadSettings(settingsPath()).mute);
    previousTime = adesso();
    std::cout << "LOG FILE FOR SUDSER GAME" << std::endl;
    applyTestSeam();

    // Sleeps as fine as the frame pacing needs, for as long as the loop runs.
    timeBeginPeriod(1);
    frameLoop(&msg);
    timeEndPeriod(1);
    stopSound();

    Gdiplus::GdiplusShutdown(gdiplusToken);
    std::cout.rdbuf(sbuf);
    file.close();
    return 0;
}
