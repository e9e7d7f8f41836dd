#include "app/menus.h"

#include <string>

#include "app/options.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/shell.h"
#include "game/game.h"
#include "leaderboard/board.h"
#include "leaderboard/topscores.h"
#include "render/widen.h"
#include "sound/sound.h"

namespace {

enum MenuLine { RESUME, CONTROLS, SOUND, FULL_SCREEN, QUIT, MENU_LINES };
// The Controls card: a line per binding, then these two.
constexpr int RESET_LINE = BINDABLE, CONTROLS_LINES = BINDABLE + 2;  // and Done, the last

// The Controls card's words for each binding, in DEFAULT_BINDINGS' order.
const wchar_t* const BINDING_LABELS[BINDABLE] = {
    L"Counter up",      L"Counter down",          L"Serve, start, next bar, again",
    L"Save your name",  L"Erase a letter",        L"Pause (and Esc)",
    L"Sound on or off", L"Full screen (and Alt+Enter)", L"Controls",
};

InputState& state() { return comfort.input; }

void keepChoice() {
    announceKeys(bindings);
    // Without a folder of the player's, the choice lasts this game only.
    if (noPlayerFolder.empty()) keepBindings(bindings);
}

void leaveControls() {
    InputState& s = state();
    s.controls = s.waiting = false;
    if (s.controlsFromPause) {
        s.menuLine = CONTROLS;
        s.menuMarked = true;
    }
}

void chooseControlsLine() {
    InputState& s = state();
    if (s.controlsLine < BINDABLE) {
        s.waiting = true;
    } else if (s.controlsLine == RESET_LINE) {
        bindings = defaultBindings();
        keepChoice();
    } else {
        leaveControls();
    }
}

void chooseMenuLine(int line) {
    switch (line) {
    case RESUME: togglePause(); break;
    case CONTROLS: openControls(); break;
    case SOUND: toggleMute(); break;
    case FULL_SCREEN: toggleFullscreen(); break;
    case QUIT: PostMessageA(window, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

void openControlsCard(bool fromPause) {
    InputState& s = state();
    s.controls = true;
    s.controlsFromPause = fromPause;
    s.controlsLine = 0;
    s.waiting = false;
}

std::wstring buttonOf(Action a) {
    const int i = bindingIndex(a);
    return i < 0 ? L"" : widen(buttonName(bindings.button[i]));
}

CardView pauseMenuView() {
    const InputState& s = state();
    const bool pad = s.last == Source::pad;
    auto keys = [&](Action a) { return pad ? buttonOf(a) : widen(keysFor(a, bindings)); };
    CardView v;
    v.kind = CardView::Kind::pauseMenu;
    v.lines = {
        {L"Resume", keys(Action::pause), L""},
        {L"Controls", keys(Action::controls), L""},
        {soundMuted() ? L"Sound: off" : L"Sound: on", keys(Action::sound), L""},
        {comfort.view.fullscreen ? L"Back to the window" : L"Full screen", keys(Action::fullScreen), L""},
        {L"Quit", L"", L""},
    };
    v.marked = s.menuMarked ? s.menuLine : -1;
    v.hint = pauseMenuHint(controllerInHand(s), bindings);
    return v;
}

CardView controlsView() {
    const InputState& s = state();
    CardView v;
    v.kind = CardView::Kind::controls;
    for (int i = 0; i < BINDABLE; ++i) {
        const std::string key = keyName(bindings.key[i]), button = buttonName(bindings.button[i]);
        v.lines.push_back({BINDING_LABELS[i], key.empty() ? L"-" : widen(key), button.empty() ? L"-" : widen(button)});
    }
    v.lines.push_back({L"Back to the game's own keys and buttons", L"", L""});
    v.lines.push_back({L"Done", L"", L""});
    v.marked = s.controlsLine;
    v.waiting = s.waiting;
    v.hint = controlsHint(controllerInHand(s), s.waiting);
    return v;
}

// The keys as the start card lines them up, when they are no longer the
// ones its picture names (for a pad player, the pad's buttons, a line for
// each action a button does); and its call, in the words of the controller
// in hand.
StartCardView startCardView() {
    StartCardView v;
    const Controller c = controllerInHand(state());
    const Bindings own = defaultBindings();
    for (const KeyHelp& k : KEYS) {
        if (!k.card) continue;
        StartCardView::Line line;
        line.words = widen(k.card);
        if (c == Controller::pad) {
            v.redrawn = true;
            for (Action a : {k.first, k.second}) {
                const int i = bindingIndex(a);
                if (i >= 0 && bindings.button[i] != padbutton::NONE)
                    line.keys.push_back(widen(shortButtonName(bindings.button[i])));
            }
            if (!line.keys.empty()) v.lines.push_back(line);
            continue;
        }
        const std::string keys = keysText(k, bindings);
        if (keys != keysText(k, own)) v.redrawn = true;
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t comma = keys.find(", ", at);
            line.keys.push_back(widen(keys.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
            at = comma == std::string::npos ? comma : comma + 2;
        }
        v.lines.push_back(line);
    }
    v.call = startCall(c, bindings);
    if (v.call != L"press space to start") v.redrawn = true;
    if (!v.redrawn) return StartCardView{};
    return v;
}

}  // namespace

bool cardShown() { return comfort.view.paused || state().controls; }

void pauseMenuOpened() {
    InputState& s = state();
    s.menuLine = RESUME;
    s.menuMarked = s.last == Source::keyboard;
}

void onCard(CardInput in) {
    InputState& s = state();
    if (s.controls) {
        switch (in) {
        case CardInput::up: s.controlsLine = (s.controlsLine + CONTROLS_LINES - 1) % CONTROLS_LINES; break;
        case CardInput::down: s.controlsLine = (s.controlsLine + 1) % CONTROLS_LINES; break;
        case CardInput::choose: chooseControlsLine(); break;
        case CardInput::leave: leaveControls(); break;
        }
        return;
    }
    switch (in) {
    case CardInput::up:
    case CardInput::down:
        // Moves from where it stands, marked or not.
        s.menuLine = (s.menuLine + (in == CardInput::up ? MENU_LINES - 1 : 1)) % MENU_LINES;
        s.menuMarked = true;
        break;
    case CardInput::choose:
        if (s.menuMarked) chooseMenuLine(s.menuLine);
        s.menuMarked = true;
        break;
    case CardInput::leave:
        togglePause();
        break;
    }
}

void openControls() {
    if (state().controls) return;
    if (comfort.view.paused) {
        openControlsCard(true);
    } else if (start == 4 && hero.lives > 0 && !nuovoLivello) {
        openControlsCard(false);
    } else if (inPlay()) {
        togglePause();
        openControlsCard(true);
    }
}

void bindWaitingKey(KeyCode key) {
    InputState& s = state();
    s.waiting = false;
    if (!bindableKey(key) || s.controlsLine >= BINDABLE) return;
    const int line = s.controlsLine;
    for (int j = 0; j < BINDABLE; ++j)
        if (j != line && bindings.key[j] == key) bindings.key[j] = bindings.key[line];
    bindings.key[line] = key;
    keepChoice();
}

void bindWaitingButton(PadButton button) {
    InputState& s = state();
    s.waiting = false;
    if (button == padbutton::NONE || s.controlsLine >= BINDABLE) return;
    const int line = s.controlsLine;
    for (int j = 0; j < BINDABLE; ++j)
        if (j != line && bindings.button[j] == button) bindings.button[j] = bindings.button[line];
    bindings.button[line] = button;
    keepChoice();
}

bool cardPointer(int x, int y, bool pressed) {
    if (!cardShown()) return false;
    InputState& s = state();
    const CardView::Kind kind = s.controls ? CardView::Kind::controls : CardView::Kind::pauseMenu;
    const int line = cardLineAt(kind, s.controls ? CONTROLS_LINES : MENU_LINES, x, y);
    if (!pressed) {
        if (line < 0 || s.waiting) return true;
        if (s.controls) s.controlsLine = line;
        else {
            s.menuLine = line;
            s.menuMarked = true;
        }
        return true;
    }
    if (s.controls) {
        if (s.waiting) {
            // A press elsewhere keeps the line as it was; on another line, that one waits.
            s.waiting = false;
            if (line < 0 || line == s.controlsLine) return true;
        }
        if (line >= 0) {
            s.controlsLine = line;
            chooseControlsLine();
        }
        return true;
    }
    if (line >= 0) {
        s.menuLine = line;
        s.menuMarked = true;
        chooseMenuLine(line);
    }
    return true;
}

void describeScreens(View& view) {
    const InputState& s = state();
    const Controller c = controllerInHand(s);
    const bool naming = hero.lives == 0 && insertNick && !repeat;
    leaderboard.serveKey = messageKey(Action::serve, "space", c, bindings);
    // A pad player names the letters' own enter, which shows the pad's button.
    leaderboard.saveKey = c == Controller::pad && naming ? "enter" : messageKey(Action::confirmName, "enter", c, bindings);
    leaderboard.gesture = gesture(c);
    view.card = CardView{};
    if (s.controls) view.card = controlsView();
    else if (comfort.view.paused) view.card = pauseMenuView();
    view.letters = LettersView{};
    view.letters.shown = naming && s.last != Source::keyboard;
    if (view.letters.shown && s.last == Source::pad) {
        view.letters.marked = s.padLetter;
        // "B (Circle)" as a key's few pixels take it: "B".
        auto shortName = [](Action a) {
            std::wstring name = buttonOf(a);
            return name.substr(0, name.find(L" ("));
        };
        view.letters.eraseButton = shortName(Action::eraseLetter);
        view.letters.enterButton = shortName(Action::confirmName);
    }
    view.pauseButton = inPlay() && !comfort.view.paused && s.last == Source::pointer;
    view.startCard = start == 4 ? startCardView() : StartCardView{};
}
