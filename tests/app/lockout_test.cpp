// No binding can lock a player out: whatever the Controls card was made to
// do, every controller still pauses, opens the Controls card, reaches Quit
// (from play and from the start card) and saves a name, and the cards are
// worked by the arrows, Enter, Esc and Backspace and by the D-pad, A, B and
// Start whatever is bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/actions.h"
#include "app/settings.h"
#include "app/shell.h"
#include "game/game.h"
#include "tests/app/game_window.h"
#include "tests/app/inputs.h"
#include "tests/app/phases.h"

namespace {

using namespace apptest;

using Input = std::variant<Key, Button>;

constexpr PadButton BUTTONS[] = {
    padbutton::DPAD_UP, padbutton::DPAD_DOWN, padbutton::DPAD_LEFT, padbutton::DPAD_RIGHT, padbutton::A,
    padbutton::B,       padbutton::X,         padbutton::Y,         padbutton::START,      padbutton::BACK,
    padbutton::LEFT_SHOULDER, padbutton::RIGHT_SHOULDER, padbutton::LEFT_THUMB, padbutton::RIGHT_THUMB,
};

// The label of the line the card marks, as drawn.
std::wstring markedLine() {
    View v;
    describeScreens(v);
    if (v.card.marked < 0 || v.card.marked >= static_cast<int>(v.card.lines.size())) return L"";
    return v.card.lines[static_cast<std::size_t>(v.card.marked)].label;
}

// The button that pauses a game in play, its menu up (the Controls button
// pauses too, under its card), NONE when none does.
PadButton pausingButton() {
    for (PadButton b : BUTTONS) {
        playing();
        padDown(b);
        if (comfort.view.paused && !comfort.input.controls) return b;
    }
    return padbutton::NONE;
}

// What a player of the keyboard, then of a pad, could no longer reach under
// the bindings in force; empty when everything is reachable. Only the fixed
// keys and buttons move on the cards, so the check holds whatever is bound.
std::string lockedOut() {
    std::string lost;
    auto need = [&](bool ok, const char* what) {
        if (!ok) lost += std::string(what) + "; ";
    };
    using namespace keycode;
    // The keyboard in play: Esc pauses, the menu leads to Controls and to Quit.
    playing();
    give(Key{ESC});
    need(comfort.view.paused, "keyboard: Esc no longer pauses");
    for (int i = 0; i < 4; ++i) give(Key{DOWN});
    need(markedLine() == L"Quit", "keyboard: the arrows no longer reach Quit");
    give(Key{UP});
    give(Key{UP});
    give(Key{UP});
    give(Key{ENTER});
    need(comfort.input.controls, "keyboard: Enter on the menu's Controls line opens nothing");
    give(Key{ESC});
    give(Key{ESC});
    need(!comfort.view.paused && !comfort.input.controls, "keyboard: Esc no longer leaves the cards");
    // On the start card: Esc brings the menu with Quit.
    waiting();
    give(Key{ESC});
    for (int i = 0; i < 3; ++i) give(Key{DOWN});
    need(markedLine() == L"Quit", "keyboard: no Quit from the start card");
    give(Key{BACKSPACE});
    need(!cardShown(), "keyboard: Backspace no longer leaves the start card's menu");
    // A name is saved.
    naming();
    give(Key{'B'});
    give(Key{ENTER});
    need(repeat && hero.nick == "B           ", "keyboard: Enter no longer saves the name");
    // The bound save key saves too, and types no letter meanwhile.
    naming();
    give(Key{bindings.key[bindingIndex(Action::confirmName)]});
    need(repeat, "keyboard: the bound save key does not save");

    // A pad in play: some button pauses, its menu leads to Controls and Quit.
    const PadButton pause = pausingButton();
    need(pause != padbutton::NONE, "pad: no button pauses");
    if (pause != padbutton::NONE) {
        playing();
        padDown(pause);
        for (int i = 0; i < 4; ++i) padDown(padbutton::DPAD_DOWN);
        need(markedLine() == L"Quit", "pad: the D-pad no longer reaches Quit");
        for (int i = 0; i < 3; ++i) padDown(padbutton::DPAD_UP);
        padDown(padbutton::A);
        need(comfort.input.controls, "pad: A on the menu's Controls line opens nothing");
        padDown(padbutton::B);
        padDown(padbutton::B);
        need(!comfort.view.paused, "pad: B no longer leaves the cards");
        waiting();
        padDown(pause);
        for (int i = 0; i < 3; ++i) padDown(padbutton::DPAD_DOWN);
        need(markedLine() == L"Quit", "pad: no Quit from the start card");
    }
    bool opens = false;
    for (PadButton b : BUTTONS) {
        playing();
        padDown(b);
        opens = opens || comfort.input.controls;
    }
    need(opens, "pad: no button opens the Controls card");
    naming();
    padDown(padbutton::A);
    padDown(padbutton::START);
    need(repeat && hero.nick == "A           ", "pad: A and Start no longer take a letter and save");
    return lost;
}

// Rebinding by the Controls card, worked by the fixed keys: from the start
// card's menu, line `line`, then the new key or button.
std::vector<Input> rebind(int line, const Input& to) {
    std::vector<Input> in{Key{keycode::ESC}, Key{keycode::ENTER}};
    for (int i = 0; i < line; ++i) in.push_back(Key{keycode::DOWN});
    in.push_back(Key{keycode::ENTER});
    in.push_back(to);
    return in;
}

void play(const std::vector<Input>& inputs) {
    waiting();
    for (const Input& in : inputs) give(in);
}

class Lockout : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.enter("lockout");
        saved = std::cout.rdbuf(log.rdbuf());
        useBindings(defaultBindings());
    }
    void TearDown() override {
        std::cout.rdbuf(saved);
        useBindings(defaultBindings());
        scratch.leave();
    }
    Scratch scratch;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

constexpr int UP_LINE = 0, SERVE_LINE = 2, SAVE_LINE = 3, PAUSE_LINE = 5, SOUND_LINE = 6, FULL_LINE = 7,
              CONTROLS_LINE = 8;

struct Dangerous {
    const char* what;
    std::vector<std::vector<Input>> rebindings;
};

TEST_F(Lockout, TheDangerousRebindingsLeaveEveryWayOut) {
    const Dangerous cases[] = {
        {"Sound's button to Back, Full screen's to Y: pause and Controls lose their buttons",
         {rebind(SOUND_LINE, Button{padbutton::BACK}), rebind(FULL_LINE, Button{padbutton::Y})}},
        {"Counter up to Enter: save goes to the up arrow", {rebind(UP_LINE, Key{keycode::ENTER})}},
        {"Pause to Enter: the swap would give save P", {rebind(PAUSE_LINE, Key{keycode::ENTER})}},
        {"Save on a letter", {rebind(SAVE_LINE, Key{'Q'})}},
        {"Counter down to Esc, Backspace and the arrows everywhere",
         {rebind(1, Key{keycode::ESC}), rebind(SERVE_LINE, Key{keycode::UP}), rebind(4, Key{keycode::DOWN}),
          rebind(CONTROLS_LINE, Key{keycode::BACKSPACE})}},
        {"Every card button given to another line",
         {rebind(UP_LINE, Button{padbutton::A}), rebind(1, Button{padbutton::B}), rebind(SERVE_LINE, Button{padbutton::START}),
          rebind(SOUND_LINE, Button{padbutton::DPAD_DOWN}), rebind(FULL_LINE, Button{padbutton::DPAD_UP})}},
        {"Controls' and pause's buttons given away, then their keys",
         {rebind(SERVE_LINE, Button{padbutton::Y}), rebind(4, Button{padbutton::BACK}),
          rebind(SOUND_LINE, Key{'C'}), rebind(FULL_LINE, Key{keycode::P})}},
    };
    for (const Dangerous& c : cases) {
        SCOPED_TRACE(c.what);
        useBindings(defaultBindings());
        std::remove("controls.txt");
        for (const auto& r : c.rebindings) play(r);
        EXPECT_EQ(lockedOut(), "");
        EXPECT_EQ(loadBindings(controlsPath()), bindings) << "the file holds what is in force, nothing to mend";
    }
}

// A refused rebinding keeps the bindings and says why on the card.
TEST_F(Lockout, ARefusedRebindingSaysWhy) {
    // Sound has no pad button: the swap would leave pause with none.
    play(rebind(SOUND_LINE, Button{padbutton::BACK}));
    EXPECT_EQ(bindings, defaultBindings());
    View v;
    describeScreens(v);
    EXPECT_EQ(v.card.hint, L"kept as it was: Pause needs a pad button");
    give(Key{keycode::DOWN});
    describeScreens(v);
    EXPECT_EQ(v.card.hint, L"Enter changes the line, Esc goes back") << "said once, until the next input";
    play(rebind(SAVE_LINE, Key{'Q'}));
    describeScreens(v);
    EXPECT_EQ(v.card.hint, L"kept as it was: that key edits the name");
    EXPECT_EQ(bindings.key[SAVE_LINE], keycode::ENTER);
}

// Thousands of rebindings of every line, by keys and by pad buttons, the
// unbindable Esc and the navigation keys among them: after each, nobody is
// locked out.
TEST_F(Lockout, ARandomWalkOfRebindingsNeverLocksAnyoneOut) {
    std::mt19937 random(20270104);
    std::vector<KeyCode> keys = {keycode::ESC, keycode::ENTER, keycode::BACKSPACE, keycode::SPACE, keycode::UP,
                                 keycode::DOWN, keycode::LEFT,  keycode::RIGHT,     keycode::F11,   0x70, 0x09};
    for (KeyCode k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
    int refused = 0;
    for (int step = 0; step < 2500; ++step) {
        const int line = static_cast<int>(random() % BINDABLE);
        const bool pad = random() % 2 == 0;
        const Input to = pad ? Input{Button{BUTTONS[random() % std::size(BUTTONS)]}} : Input{Key{keys[random() % keys.size()]}};
        const Bindings before = bindings;
        play(rebind(line, to));
        refused += bindings == before;
        if (step % 25 == 0 || bindings == before) {
            const std::string lost = lockedOut();
            ASSERT_EQ(lost, "") << "after step " << step;
        }
        // The lasting facts every step: the kept actions keep a key and a button, save no letter.
        for (Action a : KEPT_ACTIONS) {
            const int i = bindingIndex(a);
            ASSERT_NE(bindings.button[i], padbutton::NONE) << "step " << step << " " << DEFAULT_BINDINGS[i].name;
            if (a != Action::pause) {
                ASSERT_NE(bindings.key[i], keycode::NONE) << "step " << step;
            }
        }
        ASSERT_FALSE(isLetterKey(bindings.key[SAVE_LINE])) << "step " << step;
    }
    EXPECT_GT(refused, 50) << "the walk met the refusals it is meant to";
    EXPECT_EQ(lockedOut(), "");
    EXPECT_EQ(loadBindings(controlsPath()), bindings);
}

// After the worst of them the menu's Quit really closes the game, and in
// full screen too, where no window manager may be there to.
TEST_F(Lockout, QuitClosesTheGameAfterTheWorstBindings) {
    ASSERT_NE(openGameWindowWithPictures(), nullptr);
    play(rebind(UP_LINE, Key{keycode::ENTER}));
    play(rebind(SOUND_LINE, Button{padbutton::BACK}));
    play(rebind(FULL_LINE, Button{padbutton::Y}));
    isRunning = true;
    waiting();
    toggleFullscreen();
    const PadButton pause = pausingButton();
    ASSERT_NE(pause, padbutton::NONE);
    waiting();
    padDown(pause);  // the start card's menu
    for (int i = 0; i < 3; ++i) padDown(padbutton::DPAD_DOWN);
    padDown(padbutton::A);
    expectTheLoopEnded();
}

// A pad player whose serve button went elsewhere still takes letters with A.
TEST_F(Lockout, ATakesALetterAfterServeIsRebound) {
    play(rebind(SERVE_LINE, Button{padbutton::X}));
    ASSERT_EQ(bindings.button[SERVE_LINE], padbutton::X);
    naming();
    padDown(padbutton::A);
    padDown(padbutton::X);
    EXPECT_EQ(hero.nick, "Aa__________") << "A, and the serve button too";
    EXPECT_EQ(mugsOn(0), 0);
}

}  // namespace
