#include "app/watch.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/actions.h"
#include "app/menus.h"
#include "app/present.h"
#include "app/recording.h"
#include "app/verify.h"
#include "leaderboard/topscores.h"
#include "platform/system.h"
#include "platform/win32.h"
#include "platform/xinput.h"
#include "render/render.h"
#include "replay/player.h"
#include "sound/sound.h"

namespace {

struct Watching {
    int speed = 1;
    bool held = false;  // paused by the watcher
    bool leave = false;
    int step = 0;  // up or down: the row above or below
    WORD padBefore = 0;
    // A pointer has no keys: a press holds the replay and brings up its card
    // (play on, the speeds, leave), which the keys and the pad may use too.
    CardState card;
    Source last = Source::keyboard;
    bool mouse = false;
};

bool cardOpen(const Watching& w) { return w.card.menu == Menu::replay; }

void carryOut(Watching& w, CardChoice c) {
    switch (c) {
    case CardChoice::playOn: w.held = false; break;
    case CardChoice::at1x: w.speed = 1, w.held = false; break;
    case CardChoice::at2x: w.speed = 2, w.held = false; break;
    case CardChoice::at4x: w.speed = 4, w.held = false; break;
    case CardChoice::stopWatching: w.leave = true; break;
    default: break;
    }
}

void onCard(Watching& w, CardInput in, Source from) {
    w.last = from;
    carryOut(w, onCard(w.card, Menu::replay, in));
}

void key(Watching& w, WPARAM vk) {
    if (cardOpen(w)) {
        switch (vk) {
        case VK_UP: onCard(w, CardInput::up, Source::keyboard); return;
        case VK_DOWN: onCard(w, CardInput::down, Source::keyboard); return;
        case VK_RETURN: onCard(w, CardInput::choose, Source::keyboard); return;
        case VK_ESCAPE:
        case VK_BACK: onCard(w, CardInput::leave, Source::keyboard); return;
        default: w.card.menu = Menu::none; break;  // the replay's own key, the card put away
        }
    }
    w.last = Source::keyboard;
    switch (vk) {
    case VK_SPACE:
    case 'P': w.held = !w.held; break;
    case '1': w.speed = 1; break;
    case '2': w.speed = 2; break;
    case '4': w.speed = 4; break;
    case VK_RIGHT: w.speed = w.speed == 4 ? 1 : w.speed * 2; break;
    case VK_ESCAPE:
    case 'Q': w.leave = true; break;
    case VK_UP: w.step = -1; break;
    case VK_DOWN: w.step = 1; break;
    default: break;
    }
}

void pads(Watching& w) {
    XINPUT_STATE s = {};
    WORD now = 0;
    if (XInputGetState(0, &s) == ERROR_SUCCESS) now = s.Gamepad.wButtons;
    const WORD pressed = static_cast<WORD>(now & ~w.padBefore);
    w.padBefore = now;
    if (!pressed) return;
    if (cardOpen(w)) {
        if (pressed & XINPUT_GAMEPAD_DPAD_UP) onCard(w, CardInput::up, Source::pad);
        if (pressed & XINPUT_GAMEPAD_DPAD_DOWN) onCard(w, CardInput::down, Source::pad);
        if (pressed & (XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_START)) onCard(w, CardInput::choose, Source::pad);
        if (pressed & (XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_BACK)) onCard(w, CardInput::leave, Source::pad);
        return;
    }
    w.last = Source::pad;
    if (pressed & XINPUT_GAMEPAD_A) w.held = !w.held;
    if (pressed & XINPUT_GAMEPAD_RIGHT_SHOULDER) w.speed = w.speed == 4 ? 1 : w.speed * 2;
    if (pressed & (XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_BACK)) w.leave = true;
    if (pressed & XINPUT_GAMEPAD_DPAD_UP) w.step = -1;
    if (pressed & XINPUT_GAMEPAD_DPAD_DOWN) w.step = 1;
}

// A press of a mouse or a finger at a point of the client area: on the
// card its line, elsewhere the replay held with its card up.
void pointer(Watching& w, HWND hwnd, POINT client, bool pressed, bool mouse) {
    RECT area{};
    POINT p{};
    if (!GetClientRect(hwnd, &area) || !framePoint(area.right - area.left, area.bottom - area.top, client, &p)) return;
    const int lines = cardLines(w.card, Menu::replay);
    const int line = cardOpen(w) ? cardLineAt(CardView::Kind::pauseMenu, lines, p.x, p.y) : -1;
    if (!pressed) {
        if (cardOpen(w)) onCardLine(w.card, Menu::replay, line, false);
        return;
    }
    w.last = Source::pointer;
    w.mouse = mouse;
    if (!cardOpen(w)) {
        openMenu(w.card, Menu::replay, false);
        w.held = true;
        return;
    }
    carryOut(w, onCardLine(w.card, Menu::replay, line, true));
}

POINT pointOf(LPARAM lparam) {
    const auto bits = static_cast<std::uintptr_t>(lparam);
    return POINT{static_cast<short>(LOWORD(bits)), static_cast<short>(HIWORD(bits))};
}

// The watcher's input goes to the watching, never to the game: keys and
// presses are taken here, the rest (painting, sizing) goes to the window;
// the focus lost or the window made an icon holds the replay, and never
// pauses the game put aside.
void drain(Watching& w) {
    MSG msg = {};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            w.leave = true;
            PostQuitMessage(static_cast<int>(msg.wParam));  // the game's own loop ends too
            return;
        }
        if (msg.message == WM_KEYDOWN) key(w, msg.wParam);
        else if (msg.message == WM_LBUTTONDOWN) pointer(w, window, pointOf(msg.lParam), true, true);
        else if (msg.message == WM_MOUSEMOVE) pointer(w, window, pointOf(msg.lParam), false, true);
        else if (msg.message == WM_POINTERDOWN) {
            POINT p = pointOf(msg.lParam);
            if (ScreenToClient(window, &p)) pointer(w, window, p, true, false);
        } else if ((msg.message == WM_ACTIVATE && LOWORD(msg.wParam) == WA_INACTIVE) ||
                   (msg.message == WM_SIZE && msg.wParam == SIZE_MINIMIZED)) {
            w.held = true;
            DefWindowProcA(window, msg.message, msg.wParam, msg.lParam);
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

std::wstring widened(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The replay opened: 0, or the --verify status it is refused with and *said the words.
int opened(replay::Player& player, const std::string& path, const std::string& bytes, std::string* said) {
    std::string error;
    if (!player.open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), gameVersion(), rulesDigest(), &error)) {
        *said = "mugsley: " + path + ": " + error + "\n";
        return error.rfind("recorded by", 0) == 0 || error.rfind("a replay of format", 0) == 0 ? OTHER_VERSION : DAMAGED;
    }
    return 0;
}

std::wstring markOf(const std::string& name, int points) {
    std::string who;
    for (char c : name) who += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' ? c : '?';
    return L"replay  " + widened(who.empty() ? std::string("last game") : who) + L"  " + std::to_wstring(points);
}

std::string narrowed(const std::wstring& s) {
    std::string n;
    for (wchar_t c : s) n += c < 0x80 ? static_cast<char>(c) : '?';
    return n;
}

// Plays the started replay until the watcher leaves or asks for another
// row (w.step); the exit status. The system is told what plays and how it
// ended; why it stopped partway is said on standard error.
int play(replay::Player& player, const std::string& path, const std::string& shown, const std::wstring& mark,
         Watching& w) {
    bool ended = false;
    int status = 0;
    w.step = 0;
    WatchedReplay told;
    told.path = path;
    told.mark = narrowed(mark);
    tellWatched(told);
    // The recording's clock against the watcher's: a frame shows when its
    // time has come at the chosen speed (a long wait, as over a pause, at
    // most a second).
    auto wall = std::chrono::steady_clock::now();
    std::int64_t played = player.frameTime();
    while (!w.leave && w.step == 0) {
        drain(w);
        pads(w);
        const auto now = std::chrono::steady_clock::now();
        if (!w.held && !ended) {
            const replay::Player::Result r = player.playFrame();
            if (r == replay::Player::Result::failed) {
                told.problem = "mugsley: " + shown + ": " + player.error() + "\n";
                showError(told.problem);
                tellWatched(told);
                status = player.error().find("damaged") != std::string::npos ? DAMAGED : DIVERGES;
                break;
            }
            ended = r == replay::Player::Result::end;
            if (ended) {
                told.ended = true;
                told.points = player.values().v[1];
                told.digest = player.digest();
                tellWatched(told);
            }
            const std::int64_t step = std::min<std::int64_t>(player.frameTime() - played, 1'000'000'000);
            played = player.frameTime();
            wall += std::chrono::nanoseconds(std::max<std::int64_t>(0, step) / w.speed);
            if (wall < now - std::chrono::seconds(1)) wall = now;  // behind: on from here
        } else {
            wall = now + std::chrono::milliseconds(16);
        }
        const bool pointed = w.last == Source::pointer;
        const std::wstring state = ended     ? (pointed ? L"  ended" : L"  ended: Esc leaves")
                                   : w.held ? L"  paused"
                                            : L"  " + std::to_wstring(w.speed) + L"x";
        notice = Notice{mark + state, TimePoint::max()};
        View view;
        view.paused = player.paused();
        view.prompt = w.last;
        if (cardOpen(w))
            view.card = cardView(w.card, Menu::replay, bindings, CardFacts{w.last, soundMuted(), false, w.mouse, w.speed});
        showFrame(view);
        sleepUntil(wall);
    }
    player.stop();
    notice = Notice{};
    return status;
}

bool isRowFile(const std::string& name) {
    if (name.size() < 11 || name.substr(name.size() - 4) != ".rpl" || name[5] != '-') return false;
    for (int i = 0; i < 5; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string baseName(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

int watchReplay(const std::string& path, const std::string& bytes, bool (*open)()) {
    replay::Player player;
    std::string said;
    if (const int refused = opened(player, path, bytes, &said)) {
        showError(said);
        return refused;
    }
    pauseRecording(true);
    if (!open()) return 1;
    player.start();
    Watching w;
    int status = 0;
    do status = play(player, path, path, markOf(player.header().name, player.header().finalPoints), w);
    while (!w.leave && status == 0);  // up and down have no other row here
    return status;
}

WatchList watchList(std::vector<std::string> names) {
    WatchList list;
    for (std::string& name : names)
        if (isRowFile(name)) list.files.push_back(std::string(REPLAY_FOLDER) + "/" + name);
    std::sort(list.files.begin(), list.files.end(), std::greater<>());
    return list;
}

bool stepWatchList(WatchList& list, int step) {
    const int to = std::clamp(list.at + step, 0, std::max(0, static_cast<int>(list.files.size()) - 1));
    if (to == list.at) return false;
    list.at = to;
    return true;
}

std::string watchedName(const std::string& file) {
    const std::string base = baseName(file);
    return isRowFile(base) ? base.substr(6, base.size() - 10) : "";
}

int watchedScore(const std::string& file) {
    const std::string base = baseName(file);
    return isRowFile(base) ? std::stoi(base.substr(0, 5)) : 0;
}

PutAside putAside() {
    PutAside k{};
    k.start = start, k.cont = cont, k.milliseconds = milliseconds, k.milliseconds2 = milliseconds2;
    k.level = level, k.nClienti = nClienti, k.puntiLivello = puntiLivello, k.nBoccali = nBoccali;
    k.difficolta = difficolta, k.chiusura = chiusura, k.nuovoLivello = nuovoLivello, k.levelStart = levelStart;
    k.hero = hero;
    for (int i = 0; i < NUM_TABLES; ++i) {
        k.tavoli[i] = tavoli[i];
        k.posBarMan[i][0] = posBarMan[i][0], k.posBarMan[i][1] = posBarMan[i][1];
        k.clients[i] = POSY_CLIENTS[i], k.drinks[i] = POSY_DRINKS[i];
    }
    for (int i = 0; i < TOP_ROWS; ++i) k.punteggi[i] = punteggi[i], k.punteggi2[i] = punteggi2[i], k.n[i] = n[i], k.n2[i] = n2[i];
    k.aggiunto = aggiunto, k.migliora = migliora, k.peggiora = peggiora, k.m = m;
    k.classificaLetta = classificaLetta, k.record = record, k.insertNick = insertNick, k.repeat = repeat;
    k.scritturaClassificaAggiornata = scritturaClassificaAggiornata, k.spaceToStart = spaceToStart;
    k.pausa = pausa;
    k.rulesNow = rulesNow, k.rulesDraw = rulesDraw;
    return k;
}

void putBack(const PutAside& k) {
    start = k.start, cont = k.cont, milliseconds = k.milliseconds, milliseconds2 = k.milliseconds2;
    level = k.level, nClienti = k.nClienti, puntiLivello = k.puntiLivello, nBoccali = k.nBoccali;
    difficolta = k.difficolta, chiusura = k.chiusura, nuovoLivello = k.nuovoLivello, levelStart = k.levelStart;
    hero = k.hero;
    for (int i = 0; i < NUM_TABLES; ++i) {
        tavoli[i] = k.tavoli[i];
        posBarMan[i][0] = k.posBarMan[i][0], posBarMan[i][1] = k.posBarMan[i][1];
        POSY_CLIENTS[i] = k.clients[i], POSY_DRINKS[i] = k.drinks[i];
    }
    for (int i = 0; i < TOP_ROWS; ++i) punteggi[i] = k.punteggi[i], punteggi2[i] = k.punteggi2[i], n[i] = k.n[i], n2[i] = k.n2[i];
    aggiunto = k.aggiunto, migliora = k.migliora, peggiora = k.peggiora, m = k.m;
    classificaLetta = k.classificaLetta, record = k.record, insertNick = k.insertNick, repeat = k.repeat;
    scritturaClassificaAggiornata = k.scritturaClassificaAggiornata, spaceToStart = k.spaceToStart;
    pausa = k.pausa;
    // The seams as the game left them: a game in play goes on being recorded through them.
    rulesNow = k.rulesNow, rulesDraw = k.rulesDraw;
}

namespace {
bool watching = false;
}  // namespace

bool watchingNow() { return watching; }

void watchRows(WatchList list) {
    if (list.files.empty()) return;
    const PutAside kept = putAside();
    watching = true;
    // Nothing of the watched game reaches the recording: its frames are
    // played here, never through the frame's recording calls, and its time
    // points and draws through the player's seams, not the recorder's. A
    // game paused under it is recorded on from where it stood.
    // The rules' words while a watched game plays are not the player's game's: the log stays as it was.
    std::streambuf* const logged = std::cout.rdbuf(nullptr);
    Watching w;
    while (!w.leave) {
        const std::string& path = list.files[static_cast<std::size_t>(list.at)];
        // A file handed in is named as the player named it.
        const std::string shown = list.handedIn ? std::filesystem::path(path).filename().string() : path;
        std::string bytes, error, said;
        replay::Player player;
        if (!readReplayFile(path, &bytes, &error)) said = "mugsley: cannot read the replay " + shown + ": " + error + "\n";
        if (!said.empty() || opened(player, shown, bytes, &said) != 0) {
            showError(said);
            // A file handed in is refused in the words --replay has for it.
            if (list.handedIn) {
                WatchedReplay refused;
                refused.problem = said;
                tellWatched(refused);
            }
            // A damaged or unreadable row is passed over (said on standard error).
            list.files.erase(list.files.begin() + list.at);
            if (list.files.empty()) break;
            list.at = std::min(list.at, static_cast<int>(list.files.size()) - 1);
            continue;
        }
        player.start();
        // A row's replay is named by its row; the last game's, or a file
        // handed in, by what it holds.
        const std::wstring mark = list.handedIn || watchedName(path).empty()
                                      ? markOf(player.header().name, player.header().finalPoints)
                                      : markOf(watchedName(path), watchedScore(path));
        if (play(player, path, shown, mark, w) != 0) break;
        if (w.step != 0) stepWatchList(list, w.step);
    }
    if (!list.files.empty()) tellWatched(WatchedReplay{});
    std::cout.rdbuf(logged);
    std::cout.clear();
    putBack(kept);
    watching = false;
}

WatchList lastGame() {
    WatchList list;
    std::error_code ec;
    if (havePlayerFolder() && std::filesystem::is_regular_file(LAST_REPLAY, ec)) list.files.push_back(LAST_REPLAY);
    return list;
}

WatchList handedInReplay() {
    WatchList list;
    if (std::string path = takeHandedInReplay(); !path.empty()) {
        list.files.push_back(std::move(path));
        list.handedIn = true;
    }
    return list;
}

WatchList rowsWithReplays() {
    std::vector<std::string> names;
    std::error_code ec;
    if (havePlayerFolder())
        for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER, ec))
            names.push_back(entry.path().filename().string());
    return watchList(std::move(names));
}
