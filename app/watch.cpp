#include "app/watch.h"

#include <algorithm>
#include <chrono>

#include "app/present.h"
#include "app/recording.h"
#include "app/verify.h"
#include "platform/system.h"
#include "platform/win32.h"
#include "platform/xinput.h"
#include "render/render.h"
#include "replay/player.h"

namespace {

struct Watching {
    int speed = 1;
    bool held = false;  // paused by the watcher
    bool leave = false;
    WORD padBefore = 0;
};

void key(Watching& w, WPARAM vk) {
    switch (vk) {
    case VK_SPACE:
    case 'P': w.held = !w.held; break;
    case '1': w.speed = 1; break;
    case '2': w.speed = 2; break;
    case '4': w.speed = 4; break;
    case VK_RIGHT: w.speed = w.speed == 4 ? 1 : w.speed * 2; break;
    case VK_ESCAPE:
    case 'Q': w.leave = true; break;
    default: break;
    }
}

void pads(Watching& w) {
    XINPUT_STATE s = {};
    WORD now = 0;
    if (XInputGetState(0, &s) == ERROR_SUCCESS) now = s.Gamepad.wButtons;
    const WORD pressed = static_cast<WORD>(now & ~w.padBefore);
    w.padBefore = now;
    if (pressed & XINPUT_GAMEPAD_A) w.held = !w.held;
    if (pressed & XINPUT_GAMEPAD_RIGHT_SHOULDER) w.speed = w.speed == 4 ? 1 : w.speed * 2;
    if (pressed & (XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_BACK)) w.leave = true;
}

// The watcher's input goes to the watching, never to the game: keys and
// clicks are taken here, the rest (painting, sizing) goes to the window.
void drain(Watching& w) {
    MSG msg = {};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) w.leave = true;
        else if (msg.message == WM_KEYDOWN) key(w, msg.wParam);
        else if (msg.message == WM_LBUTTONDOWN) w.held = !w.held;
        else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

std::wstring widened(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

int watchReplay(const std::string& path, const std::string& bytes, bool (*open)()) {
    replay::Player player;
    std::string error;
    if (!player.open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), gameVersion(), rulesDigest(), &error)) {
        showError("mugsley: " + path + ": " + error + "\n");
        return error.rfind("recorded by", 0) == 0 || error.rfind("a replay of format", 0) == 0 ? OTHER_VERSION : DAMAGED;
    }
    pauseRecording(true);
    if (!open()) return 1;
    player.start();
    const replay::Header& h = player.header();
    std::string who;
    for (char c : h.name) who += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' ? c : '?';
    const std::wstring mark =
        L"replay  " + widened(who.empty() ? std::string("last game") : who) + L"  " + std::to_wstring(h.finalPoints);

    Watching w;
    bool ended = false;
    int status = 0;
    // The recording's clock against the watcher's: a frame shows when its
    // time has come at the chosen speed (a long wait, as over a pause, at
    // most a second).
    auto wall = std::chrono::steady_clock::now();
    std::int64_t played = player.frameTime();
    while (!w.leave) {
        drain(w);
        pads(w);
        const auto now = std::chrono::steady_clock::now();
        if (!w.held && !ended) {
            const replay::Player::Result r = player.playFrame();
            if (r == replay::Player::Result::failed) {
                showError("mugsley: " + path + ": " + player.error() + "\n");
                status = player.error().find("damaged") != std::string::npos ? DAMAGED : DIVERGES;
                break;
            }
            ended = r == replay::Player::Result::end;
            const std::int64_t step = std::min<std::int64_t>(player.frameTime() - played, 1'000'000'000);
            played = player.frameTime();
            wall += std::chrono::nanoseconds(std::max<std::int64_t>(0, step) / w.speed);
            if (wall < now - std::chrono::seconds(1)) wall = now;  // behind: on from here
        } else {
            wall = now + std::chrono::milliseconds(16);
        }
        const std::wstring state = ended ? L"  ended: Esc leaves" : w.held ? L"  paused" : L"  " + std::to_wstring(w.speed) + L"x";
        notice = Notice{mark + state, TimePoint::max()};
        View view;
        view.paused = player.paused();
        showFrame(view);
        sleepUntil(wall);
    }
    player.stop();
    notice = Notice{};
    return status;
}
