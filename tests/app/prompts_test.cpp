// The screens ask in the words of the controller in hand: the keyboard's
// keys, the pad's buttons, a click or a tap; the keyboard's are the design's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/actions.h"
#include "app/menus.h"
#include "app/prompts.h"
#include "app/shell.h"
#include "leaderboard/board.h"
#include "tests/app/phases.h"

namespace {

using namespace apptest;

void hold(Controller c) {
    comfort.input.last = c == Controller::keyboard ? Source::keyboard
                         : c == Controller::pad    ? Source::pad
                                                   : Source::pointer;
    comfort.input.mouse = c == Controller::mouse;
}

struct Words {
    const char* what;
    Controller in;
    const wchar_t* start;
    const wchar_t* pauseHint;
    const wchar_t* controlsHint;
    const wchar_t* waitingHint;
    const char* sorry;   // the leaderboard's message when the game has no row
    const char* naming;  // and while the name is typed
    const char* saved;   // and once it is saved
};

const Words WORDS[] = {
    {"keyboard", Controller::keyboard, L"press space to start", L"Esc or P plays on",
     L"Enter changes the line, Esc goes back", L"press the new key or pad button; Esc keeps it as it is",
     "press space to restart", "write your name and press enter", "press enter to restart"},
    {"pad", Controller::pad, L"press A to start", L"B or Back (Select) plays on", L"A changes the line, B goes back",
     L"press the new pad button or key; its own button keeps it", "press A to restart", "write your name and press enter",
     "press Start to restart"},
    {"mouse", Controller::mouse, L"click to start", L"click a line", L"click a line to change it",
     L"press the new key or pad button; a click elsewhere keeps it", "click to restart",
     "write your name and click enter", "click to restart"},
    {"touch", Controller::touch, L"tap to start", L"tap a line", L"tap a line to change it",
     L"press the new key or pad button; a tap elsewhere keeps it", "tap to restart", "write your name and tap enter",
     "tap to restart"},
};

// The leaderboard's message as the screen words it, from what the frame's description left.
std::string message() {
    const Leaderboard& b = leaderboard;
    const bool pointer = !b.gesture.empty();
    if (!b.placed || b.confirmed)
        return pointer ? b.gesture + " to restart" : "press " + (b.placed ? b.saveKey : b.serveKey) + " to restart";
    return pointer ? "write your name and " + b.gesture + " enter" : "write your name and press " + b.saveKey;
}

TEST(Prompts, EachControllerIsAskedInItsOwnWords) {
    for (const Words& w : WORDS) {
        SCOPED_TRACE(w.what);
        bindings = defaultBindings();
        View v;
        waiting();
        hold(w.in);
        describeScreens(v);
        EXPECT_EQ(v.startCard.call, w.in == Controller::keyboard ? L"" : w.start)
            << "the keyboard's call is the picture's own";
        EXPECT_EQ(startCall(w.in, bindings), w.start);
        EXPECT_EQ(v.startCard.redrawn, w.in != Controller::keyboard);

        playing();
        hold(w.in);
        comfort.view.paused = true;
        describeScreens(v);
        EXPECT_EQ(v.card.hint, w.pauseHint);
        openControlsCard(comfort.input, Menu::pause);
        describeScreens(v);
        EXPECT_EQ(v.card.hint, w.controlsHint);
        comfort.input.waiting = true;
        describeScreens(v);
        EXPECT_EQ(v.card.hint, w.waitingHint);
        comfort = Comfort{};

        leaderboard = Leaderboard{};
        notInTable();
        hold(w.in);
        leaderboard.placed = false;
        describeScreens(v);
        EXPECT_EQ(message(), w.sorry);
        naming();
        hold(w.in);
        leaderboard.placed = true;
        describeScreens(v);
        EXPECT_EQ(message(), w.naming);
        saved();
        hold(w.in);
        leaderboard.confirmed = true;
        describeScreens(v);
        EXPECT_EQ(message(), w.saved);
    }
    comfort = Comfort{};
    leaderboard = Leaderboard{};
}

// A pad player's start card names the pad's buttons in force, a line for
// each action a button does: the D-pad's two as arrows.
TEST(Prompts, APadPlayersStartCardNamesItsButtons) {
    bindings = defaultBindings();
    waiting();
    hold(Controller::pad);
    View v;
    describeScreens(v);
    ASSERT_TRUE(v.startCard.redrawn);
    ASSERT_EQ(v.startCard.lines.size(), 4u) << "sound and full screen have no button";
    EXPECT_EQ(v.startCard.lines[0].keys, (std::vector<std::wstring>{L"up", L"down"}));
    EXPECT_EQ(v.startCard.lines[1].keys, (std::vector<std::wstring>{L"A"}));
    EXPECT_EQ(v.startCard.lines[2].keys, (std::vector<std::wstring>{L"Back"}));
    EXPECT_EQ(v.startCard.lines[2].words, L"pause");
    EXPECT_EQ(v.startCard.lines[3].keys, (std::vector<std::wstring>{L"Y"}));
    // Serve on another button, and on none: the card says which, or the way to choose one.
    bindings.button[bindingIndex(Action::serve)] = padbutton::X;
    describeScreens(v);
    EXPECT_EQ(v.startCard.call, L"press X to start");
    bindings.button[bindingIndex(Action::serve)] = padbutton::NONE;
    describeScreens(v);
    EXPECT_EQ(v.startCard.call, L"choose a button to start: Y");
    bindings = defaultBindings();
    comfort = Comfort{};
}

}  // namespace
