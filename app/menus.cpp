/*
 * Keeps the state of the menus and the Controls card, turns input into choices and builds the text
 * to draw. The input functions change only CardState and hand back a CardChoice or new Bindings
 * for the caller to act on. The menu on screen comes in as `up` with each call, since s.menu is
 * written here but never read; while s.controls is set, the Controls card goes before that menu.
 * linesOf gives the one list that moving, choosing and drawing share, so a place on a menu means
 * the same line in each.
 */
#include "app/menus.h"

#include <vector>

#include "app/prompts.h"
#include "render/widen.h"

namespace {

// Each menu's lines, top to bottom.
std::vector<int> linesOf(const CardState& s, Menu m) {
    switch (m) {
    // Watch once there is a game to watch, just above Quit: Quit stays the
    // last line, one up from Resume, where a hand finds it (the card grows upwards).
    case Menu::pause:
        if (s.watchable) return {RESUME, CONTROLS, SOUND, FULL_SCREEN, WATCH, QUIT};
        return {RESUME, CONTROLS, SOUND, FULL_SCREEN, QUIT};
    case Menu::start:
        if (s.watchable) return {CONTROLS, SOUND, FULL_SCREEN, QUIT, WATCH};
        return {CONTROLS, SOUND, FULL_SCREEN, QUIT};
    case Menu::record: return {SAVE_AGAIN, DROP_RECORD};
    case Menu::replay: return {PLAY_ON, AT_1X, AT_2X, AT_4X, STOP_WATCHING};
    case Menu::none: break;
    }
    return {};
}

// Turns a line's identity into its place in the list as it stands now. menuLine keeps the
// identity, so the mark stays on Quit when Watch appears above it and moves it from place 4 to 5.
// A line no longer listed counts as place 0.
int placeOf(const CardState& s, Menu m, int line) {
    const std::vector<int> lines = linesOf(s, m);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return static_cast<int>(i);
    return 0;
}

// The Controls card's words for each binding, in DEFAULT_BINDINGS' order.
const wchar_t* const BINDING_LABELS[BINDABLE] = {
    L"Counter up",      L"Counter down",          L"Serve, start, next bar, again",
    L"Save your name",  L"Erase a letter",        L"Pause (and Esc)",
    L"Sound on or off", L"Full screen (and Alt+Enter)", L"Controls",
    L"Watch a top score (or tap its row)",
};

// Goes back to the menu the card was opened from, with Controls marked there; opened from no menu,
// it leaves the menu's line and mark alone.
void leaveControls(CardState& s) {
    s.controls = s.waiting = false;
    if (s.controlsFrom != Menu::none) {
        s.menuLine = CONTROLS;
        s.menuMarked = true;
    }
}

// The first BINDABLE places are rows of the binding table, so controlsLine is also the index that
// takeKey and takeButton rebind. Choosing one only starts the wait; the key or button arrives in a
// later call. A place that is neither a row nor RESET_LINE is Done.
CardChoice chooseControlsLine(CardState& s) {
    if (s.controlsLine < BINDABLE) {
        s.waiting = true;
        return CardChoice::rebind;
    }
    if (s.controlsLine == RESET_LINE) return CardChoice::reset;
    leaveControls(s);
    return CardChoice::none;
}

// Only names what was chosen; the caller carries it out. The one state changed here is s.menu,
// cleared where the choice ends the card.
CardChoice chooseMenuLine(CardState& s, Menu up, int line) {
    if (up == Menu::record || up == Menu::replay) s.menu = Menu::none;  // answered: the card goes
    switch (line) {
    case RESUME: return CardChoice::resume;
    case CONTROLS: return CardChoice::controls;
    case SOUND: return CardChoice::sound;
    case FULL_SCREEN: return CardChoice::fullScreen;
    case QUIT: return CardChoice::quit;
    case SAVE_AGAIN: return CardChoice::saveAgain;
    case DROP_RECORD: return CardChoice::dropRecord;
    case WATCH:
        // The start card the watcher comes back to is the card itself; a
        // paused game comes back paused, its menu as it was.
        if (up == Menu::start) s.menu = Menu::none;
        return CardChoice::watch;
    case PLAY_ON: return CardChoice::playOn;
    case AT_1X: return CardChoice::at1x;
    case AT_2X: return CardChoice::at2x;
    case AT_4X: return CardChoice::at4x;
    case STOP_WATCHING: return CardChoice::stopWatching;
    default: return CardChoice::none;
    }
}

}  // namespace

bool cardUp(const CardState& s, Menu up) { return s.controls || up != Menu::none; }

void openMenu(CardState& s, Menu m, bool marked) {
    // Pause is not stored in s.menu, so the caller has to know by itself that it is up and pass it
    // as `up`.
    if (m != Menu::pause) s.menu = m;
    const std::vector<int> lines = linesOf(s, m);
    s.menuLine = lines.empty() ? 0 : lines.front();
    s.menuMarked = marked;
}

void openControlsCard(CardState& s, Menu from) {
    s.controls = true;
    s.controlsFrom = from;
    s.controlsLine = 0;
    s.waiting = false;
    s.refused = Action::none;
}

CardChoice onCard(CardState& s, Menu up, CardInput in) {
    // A refusal's hint lasts only until the next input to the card.
    s.refused = Action::none;
    if (s.controls) {
        switch (in) {
        // Adding CONTROLS_LINES - 1 steps back without going negative: from place 0 it gives the
        // last line, where a plain - 1 would leave -1 as the remainder.
        case CardInput::up: s.controlsLine = (s.controlsLine + CONTROLS_LINES - 1) % CONTROLS_LINES; break;
        case CardInput::down: s.controlsLine = (s.controlsLine + 1) % CONTROLS_LINES; break;
        case CardInput::choose: return chooseControlsLine(s);
        case CardInput::leave: leaveControls(s); break;
        }
        return CardChoice::none;
    }
    const std::vector<int> lines = linesOf(s, up);
    if (lines.empty()) return CardChoice::none;
    const int n = static_cast<int>(lines.size());
    switch (in) {
    // Steps by place, then stores the identity found there. Up from Resume in a pause menu of five
    // lines is (0 + 4) % 5 = 4, which is Quit.
    case CardInput::up:
    case CardInput::down:
        // Moves from where it stands, marked or not.
        s.menuLine = lines[static_cast<std::size_t>((placeOf(s, up, s.menuLine) + (in == CardInput::up ? n - 1 : 1)) % n)];
        s.menuMarked = true;
        return CardChoice::none;
    case CardInput::choose: {
        // On an unmarked menu the first choose only shows the mark, and the second acts on it. The
        // old value is read before the mark is set, or the first would act too.
        const bool marked = s.menuMarked;
        s.menuMarked = true;
        return marked ? chooseMenuLine(s, up, s.menuLine) : CardChoice::none;
    }
    // Leaving pause resumes and leaves s.menu alone. The other menus are closed here, a replay's
    // with the choice to play on.
    case CardInput::leave:
        if (up == Menu::pause) return CardChoice::resume;
        s.menu = Menu::none;
        return up == Menu::replay ? CardChoice::playOn : CardChoice::leave;
    }
    return CardChoice::none;
}

// Chooses Watch directly, without the first press that only marks, and only when the menu that is
// up lists it. It goes through chooseMenuLine so that the start card closes just as when its line
// is chosen.
CardChoice onCardWatch(CardState& s, Menu up) {
    if (s.controls) return CardChoice::none;
    for (int line : linesOf(s, up))
        if (line == WATCH) {
            s.refused = Action::none;
            s.menuLine = WATCH;
            s.menuMarked = true;
            return chooseMenuLine(s, up, WATCH);
        }
    return CardChoice::none;
}

// `line` is a place on the card, 0 at the top and negative when the pointer is on none. It indexes
// the list unchecked, so it must be below cardLines. Without a press it only moves the mark; a
// press chooses at once, marked or not.
CardChoice onCardLine(CardState& s, Menu up, int line, bool pressed) {
    if (!pressed) {
        // While a binding waits the pointer must not move controlsLine, or the next key would go
        // to whichever line it passed over.
        if (line < 0 || s.waiting) return CardChoice::none;
        if (s.controls) s.controlsLine = line;
        else {
            s.menuLine = linesOf(s, up)[static_cast<std::size_t>(line)];
            s.menuMarked = true;
        }
        return CardChoice::none;
    }
    // Cleared by a press alone, so a refusal's hint stays while the pointer merely moves.
    s.refused = Action::none;
    if (s.controls) {
        if (s.waiting) {
            // A press elsewhere keeps the line as it was; on another line, that one waits.
            s.waiting = false;
            if (line < 0 || line == s.controlsLine) return CardChoice::none;
        }
        if (line < 0) return CardChoice::none;
        s.controlsLine = line;
        return chooseControlsLine(s);
    }
    if (line < 0) return CardChoice::none;
    s.menuLine = linesOf(s, up)[static_cast<std::size_t>(line)];
    s.menuMarked = true;
    return chooseMenuLine(s, up, s.menuLine);
}

// The start, record and replay menus are drawn as the pauseMenu kind too; their title and lines
// tell them apart.
CardView::Kind cardKind(const CardState& s, Menu up) {
    if (s.controls) return CardView::Kind::controls;
    return up == Menu::none ? CardView::Kind::none : CardView::Kind::pauseMenu;
}

int cardLines(const CardState& s, Menu up) {
    return s.controls ? CONTROLS_LINES : static_cast<int>(linesOf(s, up).size());
}

namespace {

// Ends the wait even when the rebinding is refused. The bindings in `r` are then the old ones, so
// the caller can use the result either way.
Bindings take(CardState& s, const Rebound& r) {
    s.waiting = false;
    s.refused = r.refused ? r.kept : Action::none;
    return r.bindings;
}

}  // namespace

// Without a binding line waiting, the bindings come back unchanged and the key is not used.
// refusedButton notes which kind of input was tried, for the wording in refusal; it means
// something only while s.refused is set.
Bindings takeKey(CardState& s, const Bindings& b, KeyCode key) {
    if (!s.controls || !s.waiting || s.controlsLine >= BINDABLE) return b;
    s.refusedButton = false;
    return take(s, rebindKey(b, s.controlsLine, key));
}

Bindings takeButton(CardState& s, const Bindings& b, PadButton button) {
    if (!s.controls || !s.waiting || s.controlsLine >= BINDABLE) return b;
    s.refusedButton = true;
    return take(s, rebindButton(b, s.controlsLine, button));
}

namespace {

// "Esc, P" as the hint says it: "Esc or P".
std::wstring either(std::string keys) {
    // The replacement holds no comma, so the search runs out once each ", " is replaced.
    for (std::size_t at; (at = keys.find(", ")) != std::string::npos;) keys.replace(at, 2, " or ");
    return widen(keys);
}

std::wstring buttonOf(const Bindings& b, Action a) {
    const int i = bindingIndex(a);
    return i < 0 ? L"" : widen(buttonName(b.button[i]));
}

CardView menuView(const CardState& s, Menu up, const Bindings& b, const CardFacts& f) {
    const bool pad = f.last == Source::pad;
    // A pointer has no names of its own for these actions, so it is shown the keyboard's.
    auto keys = [&](Action a) { return pad ? buttonOf(b, a) : widen(keysFor(a, b)); };
    CardView v;
    v.kind = CardView::Kind::pauseMenu;
    v.title = up == Menu::pause    ? L"Paused"
              : up == Menu::start  ? L"Mugsley"
              : up == Menu::replay ? L"Replay at " + std::to_wstring(f.speed) + L"x"
                                   : L"Not saved yet";
    for (int line : linesOf(s, up)) {
        switch (line) {
        case RESUME: v.lines.push_back({L"Resume", keys(Action::pause), L""}); break;
        case CONTROLS: v.lines.push_back({L"Controls", keys(Action::controls), L""}); break;
        case SOUND: v.lines.push_back({f.muted ? L"Sound: off" : L"Sound: on", keys(Action::sound), L""}); break;
        case FULL_SCREEN:
            v.lines.push_back({f.fullScreen ? L"Back to the window" : L"Full screen", keys(Action::fullScreen), L""});
            break;
        case QUIT: v.lines.push_back({L"Quit", L"", L""}); break;
        case SAVE_AGAIN: v.lines.push_back({L"Try the save again", keys(Action::confirmName), L""}); break;
        case DROP_RECORD: v.lines.push_back({L"Drop the record, play again", L"", L""}); break;
        case WATCH:
            v.lines.push_back({s.watchesLast ? L"Watch the last game" : L"Watch a top score", keys(Action::watch), L""});
            break;
        // The replay's own keys, which no binding changes (app/watch.h).
        case PLAY_ON: v.lines.push_back({L"Play on", pad ? L"A" : L"space", L""}); break;
        case AT_1X: v.lines.push_back({L"At 1x", pad ? L"" : L"1", L""}); break;
        case AT_2X: v.lines.push_back({L"At 2x", pad ? L"" : L"2", L""}); break;
        case AT_4X: v.lines.push_back({L"At 4x", pad ? L"RB" : L"4", L""}); break;
        case STOP_WATCHING: v.lines.push_back({L"Leave the replay", pad ? L"B" : L"Esc", L""}); break;
        default: break;
        }
    }
    v.marked = s.menuMarked ? placeOf(s, up, s.menuLine) : -1;
    // A pointer's gesture: a mouse clicks, a finger taps.
    const std::wstring tap = widen(gesture(controllerInHand(f.last, f.mouse)));
    if (up == Menu::record) {
        v.hint = f.last == Source::pointer ? tap + L" a line" : pad ? L"B goes back to the table" : L"Esc goes back to the table";
    } else if (f.last == Source::pointer) {
        v.hint = tap + L" a line";
    } else if (up == Menu::start) {
        v.hint = pad ? L"B goes back" : L"Esc goes back";
    } else if (up == Menu::replay) {
        v.hint = pad ? L"B plays on" : L"Esc plays on";
    } else if (pad) {
        v.hint = L"B or " + buttonOf(b, Action::pause) + L" plays on";
    } else {
        // With the game's own bindings this reads "Esc or P plays on".
        v.hint = either(keysFor(Action::pause, b)) + L" plays on";
    }
    return v;
}

// Why a rebinding was refused, in the card's bottom line.
std::wstring refusal(const CardState& s) {
    const int i = bindingIndex(s.refused);
    if (i < 0) return L"";
    std::wstring what = BINDING_LABELS[i];
    // Drops the bracketed remark, so "Pause (and Esc)" becomes "Pause". A label without one is
    // kept whole, since find then gives npos.
    what = what.substr(0, what.find(L" ("));
    // Short enough for the card's bottom line in every face the systems set it in.
    if (s.refused == Action::confirmName && !s.refusedButton) return L"kept as it was: that key edits the name";
    // Erase is not among KEPT_ACTIONS, so its refusal is about a key that the name keeps for
    // something else, not about a key lost.
    if (s.refused == Action::eraseLetter) return L"kept as it was: Enter saves the name";
    return L"kept as it was: " + what + (s.refusedButton ? L" needs a pad button" : L" needs a key");
}

CardView controlsView(const CardState& s, const Bindings& b, const CardFacts& f) {
    CardView v;
    v.kind = CardView::Kind::controls;
    for (int i = 0; i < BINDABLE; ++i) {
        const std::string key = keyName(b.key[i]), button = buttonName(b.button[i]);
        v.lines.push_back({BINDING_LABELS[i], key.empty() ? L"-" : widen(key), button.empty() ? L"-" : widen(button)});
    }
    // These two lines must follow the bindings in this order, because chooseControlsLine tells
    // them apart by place alone.
    v.lines.push_back({L"Back to the game's own keys and buttons", L"", L""});
    v.lines.push_back({L"Done", L"", L""});
    v.marked = s.controlsLine;
    v.waiting = s.waiting;
    const std::wstring tap = widen(gesture(controllerInHand(f.last, f.mouse)));
    // A pad has no Esc: any of its buttons, B too, is the new one.
    if (s.waiting && f.last == Source::pad) v.hint = L"press the new pad button or key; its own button keeps it";
    else if (s.waiting && f.last == Source::pointer) v.hint = L"press the new key or pad button; a " + tap + L" elsewhere keeps it";
    else if (s.waiting) v.hint = L"press the new key or pad button; Esc keeps it as it is";
    else if (s.refused != Action::none) v.hint = refusal(s);
    else if (f.last == Source::pointer) v.hint = tap + L" a line to change it";
    else if (f.last == Source::pad) v.hint = L"A changes the line, B goes back";
    else v.hint = L"Enter changes the line, Esc goes back";
    return v;
}

}  // namespace

CardView cardView(const CardState& s, Menu up, const Bindings& b, const CardFacts& facts) {
    if (s.controls) return controlsView(s, b, facts);
    if (up != Menu::none) return menuView(s, up, b, facts);
    return CardView{};
}

// Gives an empty view when the card would say just what the game's own keys say, and a full one as
// soon as a line or the call differs. A pad gets a full view whatever is bound.
StartCardView startCardView(const Bindings& bindings, Source last, bool mouse) {
    StartCardView v;
    const Controller c = controllerInHand(last, mouse);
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
            // A line whose actions have no pad button is left out. With the game's own bindings
            // that drops sound and full screen.
            if (!line.keys.empty()) v.lines.push_back(line);
            continue;
        }
        const std::string keys = keysText(k, bindings);
        if (keys != keysText(k, own)) v.redrawn = true;
        // Splits the text at each ", " into separate keys. For "up, down" the comma is at 2, so
        // "up" is taken and `at` becomes 4; no comma follows, so "down" is taken and npos ends the
        // loop.
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t comma = keys.find(", ", at);
            line.keys.push_back(widen(keys.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
            at = comma == std::string::npos ? comma : comma + 2;
        }
        v.lines.push_back(line);
    }
    v.call = startCall(c, bindings);
    // Compared apart from the lines, since the call is made from the controller in hand as well as
    // from the bindings.
    if (v.call != L"press space to start") v.redrawn = true;
    if (!v.redrawn) return StartCardView{};
    return v;
}
