// The pause menu and the Controls card, worked by keys, pad buttons and a
// pointer: what each input does there, what a choice changes, what is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "app/actions.h"
#include "app/menus.h"
#include "app/settings.h"
#include "app/shell.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "render/cards.h"
#include "sound/sound.h"
#include "tests/app/game_window.h"
#include "tests/app/inputs.h"
#include "tests/app/phases.h"

namespace fs = std::filesystem;

namespace {

using namespace apptest;

// One input as a player gives it.
using Input = std::variant<Key, Button, Tap>;

// The middle of a line of a card.
Tap onLine(CardView::Kind kind, int line) {
    // The rectangle comes from the card drawing code, so a tap follows its line if the layout
    // changes. The middle is half the sum of the edges: a line from 200 to 600 across is tapped at
    // 400.
    const RECT r = cardLine(kind, line);
    return Tap{static_cast<int>(r.left + r.right) / 2, static_cast<int>(r.top + r.bottom) / 2};
}
Tap onMenu(int line) { return onLine(CardView::Kind::pauseMenu, line); }
Tap onControls(int line) { return onLine(CardView::Kind::controls, line); }

const Key ESC{keycode::ESC}, ENTER{keycode::ENTER}, UP{keycode::UP}, DOWN{keycode::DOWN}, SPACE{keycode::SPACE};
const Button PAD_A{padbutton::A}, PAD_B{padbutton::B}, PAD_BACK{padbutton::BACK}, PAD_DOWN{padbutton::DPAD_DOWN},
    PAD_START{padbutton::START}, PAD_X{padbutton::X};
enum { RESUME, CONTROLS, SOUND, FULL_SCREEN, QUIT };

// Every case in a folder of its own, where the choices are kept.
class Cards : public ::testing::Test {
protected:
    // The bindings and the mute are globals that outlive a case, so each case starts from known
    // values whatever ran before it.
    void SetUp() override {
        scratch.enter("menus");
        saved = std::cout.rdbuf(log.rdbuf());
        bindings = defaultBindings();
        setMuted(false);
    }
    // std::cout must get its own buffer back before the fixture goes: log is destroyed with it,
    // and later output would go through a dangling pointer.
    void TearDown() override {
        std::cout.rdbuf(saved);
        bindings = defaultBindings();
        setMuted(false);
        scratch.leave();
    }
    Scratch scratch;
    std::ostringstream log;
    // Inside the cases this member hides the function saved() of the phases, which is why they
    // call it as apptest::saved().
    std::streambuf* saved = nullptr;
};

// One row of the table: setup opens the menu, the inputs are given in order, and check looks at
// the state after the last one. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct MenuCase {
    const char* name;
    std::function<void()> setup;
    std::vector<Input> inputs;
    std::function<void()> check;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of MenuCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface rather than TestWithParam: Cards already derives from ::testing::Test, and a
// second Test base would make the class ambiguous.
class PauseMenu : public Cards, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(PauseMenu, Answers) {
    const MenuCase& c = GetParam();
    c.setup();
    for (const Input& in : c.inputs) give(in);
    c.check();
}

void pausedByKey() { playing(); give(ESC); }
void pausedByPad() { playing(); give(PAD_BACK); }
void pausedByPointer() {
    playing();
    // The pause button answers only when the pointer was the last input. Without this line the tap
    // below would be a press on the top counter and the game would not pause.
    comfort.input.last = Source::pointer;
    give(Tap{770, 40});  // the pause button
}
bool paused() { return comfort.view.paused; }

INSTANTIATE_TEST_SUITE_P(
    Inputs, PauseMenu,
    ::testing::Values(
        MenuCase{"AKeyOpensItOnResumeAndEnterResumes", pausedByKey, {ENTER}, [] { EXPECT_FALSE(paused()); }},
        MenuCase{"TheArrowsMoveAndWrap", pausedByKey, {UP, UP},
                 [] {
                     EXPECT_TRUE(paused());
                     EXPECT_EQ(comfort.input.menuLine, FULL_SCREEN) << "two up from Resume";
                 }},
        MenuCase{"EnterOnSoundTurnsItOffAndKeepsIt", pausedByKey, {DOWN, DOWN, ENTER},
                 [] {
                     EXPECT_TRUE(paused());
                     EXPECT_TRUE(soundMuted());
                     // Read back from the file, since soundMuted() alone would pass even if the
                     // choice were never written.
                     EXPECT_TRUE(loadSettings(settingsPath()).mute);
                 }},
        MenuCase{"SpaceChoosesNothing", pausedByKey, {SPACE, SPACE}, [] { EXPECT_TRUE(paused()); }},
        MenuCase{"EscResumesAtOnce", pausedByKey, {DOWN, DOWN, ESC}, [] { EXPECT_FALSE(paused()); }},
        MenuCase{"PResumesAtOnce", pausedByKey, {Key{keycode::P}}, [] { EXPECT_FALSE(paused()); }},
        MenuCase{"APadOpensItUnmarkedSoItsFirstAChoosesNothing", pausedByPad, {PAD_A},
                 [] {
                     EXPECT_TRUE(paused());
                     // The first A only sets the mark, on a menu the pad opened without one, so a
                     // button still being pressed in play cannot choose a line by accident.
                     EXPECT_TRUE(comfort.input.menuMarked);
                 }},
        MenuCase{"APadsSecondAChooses", pausedByPad, {PAD_A, PAD_A}, [] { EXPECT_FALSE(paused()); }},
        MenuCase{"TheDpadMovesFromResume", pausedByPad, {PAD_DOWN, PAD_A},
                 [] {
                     EXPECT_TRUE(paused());
                     // The first Down counts from Resume though nothing was marked yet, and it
                     // marks the line it reaches, so the A after it chooses at once.
                     EXPECT_TRUE(comfort.input.controls) << "Controls, the line below Resume";
                 }},
        MenuCase{"BResumesAtOnce", pausedByPad, {PAD_DOWN, PAD_B}, [] { EXPECT_FALSE(paused()); }},
        MenuCase{"BackResumesAtOnce", pausedByPad, {PAD_BACK}, [] { EXPECT_FALSE(paused()); }},
        MenuCase{"APointerTapsALine", pausedByPointer, {onMenu(CONTROLS)},
                 [] { EXPECT_TRUE(comfort.input.controls); }},
        MenuCase{"ATapOnResumeResumes", pausedByPointer, {onMenu(RESUME)}, [] { EXPECT_FALSE(paused()); }},
        MenuCase{"ATapBesideTheCardDoesNothing", pausedByPointer, {Tap{50, 50}, Tap{700, 500}},
                 [] {
                     EXPECT_TRUE(paused());
                     EXPECT_EQ(hero.pos, 0) << "nor does it reach the game";
                 }},
        MenuCase{"ThePointersPauseButtonOpensItUnmarked", pausedByPointer, {},
                 [] {
                     EXPECT_TRUE(paused());
                     EXPECT_FALSE(comfort.input.menuMarked);
                 }}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(Cards, ThePauseButtonIsThereOnlyOnceThePointerPlays) {
    playing();
    // Away from counter 0, so that the move to 0 below proves the press went to the game.
    hero.pos = 2;
    give(Tap{770, 40});
    EXPECT_FALSE(paused()) << "no button was shown: a press there is one on the top counter";
    EXPECT_EQ(hero.pos, 0);
    View v;
    // The tap above made the pointer the last input, so the button is drawn from now on and the
    // same tap at the same place pauses.
    describeScreens(v);
    EXPECT_TRUE(v.pauseButton);
    give(Tap{770, 40});
    EXPECT_TRUE(paused());
    give(ESC);
    // The same View is filled again: pauseButton is still true in it from before, so the check
    // below also proves that it is cleared.
    describeScreens(v);
    EXPECT_FALSE(v.pauseButton) << "a key was the last input";
}

// Quitting from the menu closes the window in full screen too (the
// scenarios quit in the window), where no window manager may be there to.
TEST_F(Cards, QuitClosesTheWindowInFullScreen) {
    ASSERT_NE(openGameWindowWithPictures(), nullptr);
    playing();
    isRunning = true;
    toggleFullscreen();
    ASSERT_TRUE(comfort.view.fullscreen);
    give(ESC);
    for (int i = 0; i < QUIT; ++i) give(DOWN);
    give(ENTER);
    expectTheLoopEnded();
}

// The Controls card: from the start card and from a paused game, a line
// chosen waits for a key or a button, which it takes from whoever had it.
TEST_F(Cards, TheControlsCardOpensFromTheStartCardAndThePauseAndLeavesBack) {
    waiting();
    give(Key{keycode::C});
    EXPECT_TRUE(comfort.input.controls);
    give(SPACE);
    // start is 4 while the start card waits, so an unchanged 4 shows that no game began.
    EXPECT_EQ(start, 4) << "space works the card, not the game";
    give(ESC);
    EXPECT_FALSE(comfort.input.controls);
    EXPECT_EQ(start, 4);

    playing();
    give(Button{padbutton::Y});
    EXPECT_TRUE(paused()) << "in play it pauses first";
    EXPECT_TRUE(comfort.input.controls);
    give(PAD_B);
    EXPECT_FALSE(comfort.input.controls);
    EXPECT_TRUE(paused()) << "back to the pause menu";
    EXPECT_TRUE(comfort.input.menuMarked);
    // Leaving the card puts the mark back on the line that leads to it, even though Y opened the
    // card without going through the menu.
    EXPECT_EQ(comfort.input.menuLine, CONTROLS);

    countdown();
    give(Key{keycode::C});
    EXPECT_FALSE(comfort.input.controls) << "not during the countdown";
    naming();
    give(Key{keycode::C});
    EXPECT_FALSE(comfort.input.controls) << "C is a letter on the name";
    EXPECT_EQ(hero.nick, "C___________");
}

struct BindCase {
    const char* name;
    std::vector<Input> inputs;  // on the Controls card opened from the start card
    // Changes a copy of the default bindings into what the case expects; an empty body means that
    // nothing may have changed.
    std::function<void(Bindings&)> want;
};
void PrintTo(const BindCase& c, std::ostream* out) { *out << c.name; }

class Rebinding : public Cards, public ::testing::WithParamInterface<BindCase> {};

// Lines of the Controls card, which are also the indexes into the key and button arrays. The
// bindable lines run from 0 to BINDABLE - 1, so the reset line comes right after them.
constexpr int LINE_UP = 0, LINE_SERVE = 2, LINE_SAVE = 3, LINE_SOUND = 6, LINE_RESET = BINDABLE;

TEST_P(Rebinding, TakesTheKeyOrButtonWithoutDoublingIt) {
    const BindCase& c = GetParam();
    waiting();
    give(Key{keycode::C});
    for (const Input& in : c.inputs) give(in);
    Bindings want = defaultBindings();
    c.want(want);
    // The whole set is compared, so a change to a line the case does not name fails as well.
    EXPECT_EQ(bindings, want);
    EXPECT_EQ(loadBindings(controlsPath()), bindings) << "kept for the next start";
    for (int i = 0; i < BINDABLE; ++i)
        for (int j = i + 1; j < BINDABLE; ++j) {
            // Zero stands for no key or button. Several lines may have none, so only bound values
            // must differ from each other.
            if (bindings.key[i]) {
                EXPECT_NE(bindings.key[i], bindings.key[j]);
            }
            if (bindings.button[i]) {
                EXPECT_NE(bindings.button[i], bindings.button[j]);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Rebinding,
    ::testing::Values(
        BindCase{"AFreeKeyLeavesTheOldOneFree", {DOWN, DOWN, ENTER, Key{'S'}},
                 [](Bindings& b) { b.key[LINE_SERVE] = 'S'; }},
        BindCase{"ATakenKeyIsSwapped", {ENTER, SPACE},
                 [](Bindings& b) {
                     b.key[LINE_UP] = keycode::SPACE;
                     b.key[LINE_SERVE] = keycode::UP;
                 }},
        BindCase{"EscKeepsTheLine", {ENTER, ESC}, [](Bindings&) {}},
        BindCase{"APadButtonBindsThePadColumn", {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, PAD_X},
                 [](Bindings& b) { b.button[LINE_SOUND] = padbutton::X; }},
        BindCase{"ATakenButtonIsSwappedEvenWithNone", {PAD_DOWN, PAD_DOWN, PAD_A, PAD_START},
                 [](Bindings& b) {
                     // Start belonged to the save line and A to serve. The A that chooses the line
                     // is not itself bound; only the Start after it is, and the two lines trade
                     // buttons.
                     b.button[LINE_SERVE] = padbutton::START;
                     b.button[LINE_SAVE] = padbutton::A;
                 }},
        BindCase{"ThePointerChoosesTheLine", {onControls(LINE_SOUND), Key{'Q'}},
                 [](Bindings& b) { b.key[LINE_SOUND] = 'Q'; }},
        BindCase{"APressElsewhereKeepsTheLine", {onControls(LINE_SOUND), Tap{20, 20}, Key{'Q'}}, [](Bindings&) {}},
        BindCase{"TheResetLineGivesBackTheGamesOwn",
                 {ENTER, Key{'W'}, onControls(LINE_SERVE), Key{'S'}, onControls(LINE_RESET)}, [](Bindings&) {}}),
    [](const ::testing::TestParamInfo<BindCase>& info) { return std::string(info.param.name); });

TEST_F(Cards, AHeldKeyBindsNothingAndTheCardSaysItWaits) {
    waiting();
    give(Key{keycode::C});
    give(DOWN);
    give(DOWN);
    give(ENTER);
    // Bit 30 of the parameter says that the key was already down before this message. If repeats
    // counted, the Enter that chose the line would be bound to it while the player still held it.
    WindowProcessMessages(nullptr, WM_KEYDOWN, VK_RETURN, LPARAM{1} << 30);  // Enter held: its repeat
    View v;
    describeScreens(v);
    EXPECT_EQ(v.card.kind, CardView::Kind::controls);
    EXPECT_TRUE(v.card.waiting);
    EXPECT_EQ(v.card.marked, LINE_SERVE);
    EXPECT_EQ(bindings, defaultBindings());
    give(Key{'J'});
    describeScreens(v);
    EXPECT_FALSE(v.card.waiting);
    EXPECT_EQ(v.card.lines[LINE_SERVE].key, L"J");
    // Only the key column changed: a key leaves the line's pad button as it was.
    EXPECT_EQ(v.card.lines[LINE_SERVE].pad, L"A (Cross)");
}

// A record the disk refused waits: a tap, a click, A or space asks before it
// is dropped, and the question's first line tries the save again.
struct PendingCase {
    const char* name;
    std::vector<Input> inputs;
    // dropped means the record was given up and the game is back at its start; saveAsked means
    // another write of the table was requested. Both false means the record still waits.
    bool dropped, saveAsked;
};
void PrintTo(const PendingCase& c, std::ostream* out) { *out << c.name; }

class PendingRecord : public Cards, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingRecord, StaysUntilThePlayerSays) {
    const PendingCase& c = GetParam();
    apptest::saved();
    // Turns the saved table into one whose write failed, with no new write asked for yet, so a
    // raised flag at the end can only come from the inputs.
    lastSave.written = false;
    scritturaClassificaAggiornata = false;
    for (const Input& in : c.inputs) give(in);
    // Both halves must hold for the record to count as dropped: the start state and a full set of
    // three lives.
    EXPECT_EQ(start == 4 && hero.lives == 3, c.dropped);
    EXPECT_EQ(scritturaClassificaAggiornata, c.saveAsked);
    if (!c.dropped) {
        EXPECT_EQ(hero.nick, "Bob         ");
    }
}

// In the longest case A asks, B returns to the table, A asks again, Down moves to the second line
// and the last A drops the record. That the question comes a second time shows that B kept the
// record.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PendingRecord,
    ::testing::Values(
        PendingCase{"ATapOnlyAsks", {Tap{400, 300}}, false, false},
        PendingCase{"ATapOnTheFirstLineSavesAgain", {Tap{400, 300}, onMenu(0)}, false, true},
        PendingCase{"ATapOnTheSecondLineDropsIt", {Tap{400, 300}, onMenu(1)}, true, false},
        PendingCase{"ATapBesideTheQuestionKeepsItAsked", {Tap{400, 300}, Tap{20, 20}}, false, false},
        PendingCase{"APadsAAsksAndASecondSavesAgain", {PAD_A, PAD_A}, false, true},
        PendingCase{"BGoesBackToTheTableAndTheRecordWaits", {PAD_A, PAD_B, PAD_A, PAD_DOWN, PAD_A}, true, false},
        PendingCase{"SpaceTwiceNeverDropsIt", {SPACE, SPACE}, false, false},
        PendingCase{"EnterTriesAgainAtOnce", {ENTER}, false, true}),
    [](const ::testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

TEST_F(Cards, TheQuestionSaysWhatItAsks) {
    apptest::saved();
    lastSave.written = false;
    give(Tap{400, 300});
    View v;
    describeScreens(v);
    EXPECT_EQ(v.card.kind, CardView::Kind::pauseMenu);
    EXPECT_EQ(v.card.title, L"Not saved yet");
    ASSERT_EQ(v.card.lines.size(), 2u);
    EXPECT_EQ(v.card.lines[0].label, L"Try the save again");
    // -1 is no line at all; 0 would mark the first one.
    EXPECT_EQ(v.card.marked, -1) << "a pointer's card marks nothing";
    // A saved record plays again at once, as ever.
    apptest::saved();
    give(Tap{400, 300});
    EXPECT_EQ(start, 4);
    EXPECT_EQ(hero.lives, 3);
}

// The start card's menu: Esc, the pad's pause button, or a pointer's button
// brings Controls, Sound, Full screen and Quit before any game.
TEST_F(Cards, TheStartCardsMenuComesFromEveryController) {
    for (const Input& open : std::vector<Input>{ESC, Key{keycode::P}, PAD_BACK}) {
        waiting();
        give(open);
        View v;
        describeScreens(v);
        ASSERT_EQ(v.card.kind, CardView::Kind::pauseMenu);
        // One line fewer than over a paused game, as there is nothing to resume.
        ASSERT_EQ(v.card.lines.size(), 4u);
        EXPECT_EQ(v.card.lines[0].label, L"Controls");
        EXPECT_EQ(v.card.lines[3].label, L"Quit");
        EXPECT_EQ(v.card.marked, 0);
        // This menu is open without the pause flag, so cardShown() and not paused() tells whether
        // a card is up.
        EXPECT_FALSE(paused()) << "nothing to pause";
        give(open);  // and back
        EXPECT_FALSE(cardShown());
        EXPECT_EQ(start, 4);
    }
    // A keyboard player who never asks for it sees the start card as it is.
    waiting();
    View v;
    describeScreens(v);
    EXPECT_FALSE(v.pauseButton);
    // A pointer player has a button for it.
    waiting();
    comfort.input.last = Source::pointer;
    describeScreens(v);
    EXPECT_TRUE(v.pauseButton);
    give(Tap{770, 40});
    EXPECT_TRUE(cardShown());
    EXPECT_EQ(start, 4) << "the press on the button starts nothing";
    give(onMenu(0));
    EXPECT_TRUE(comfort.input.controls) << "Controls from the start card's menu";
    give(Tap{20, 20});
    // Done is the card's last line, after the bindable lines and the reset line.
    give(onControls(CONTROLS_LINES - 1));  // Done
    EXPECT_FALSE(comfort.input.controls);
    EXPECT_TRUE(cardShown()) << "back to the menu it came from";
}

// The pad moves over the letters as they are drawn: a step goes to the next
// key drawn in that row or column, round to the far end.
TEST(LetterGrid, TheDpadStepsToTheKeyDrawnBeside) {
    // The expected neighbour is worked out from the drawn rectangles alone, for every place and
    // all four directions, so moving a key in the drawing without the stepping fails here.
    for (int p = 0; p < LETTER_PLACES; ++p) {
        const RECT at = letterKey(p);
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            // The keys drawn in the same row (or column), in order.
            std::vector<int> line;
            for (int q = 0; q < LETTER_PLACES; ++q) {
                const RECT r = letterKey(q);
                // Keys belong to one row when their tops are exactly equal, and to one column when
                // their left edges are. The key at p always matches itself, so the search below
                // finds it.
                if (dx != 0 ? r.top == at.top : r.left == at.left) line.push_back(q);
            }
            std::sort(line.begin(), line.end(), [&](int a, int b) {
                return dx != 0 ? letterKey(a).left < letterKey(b).left : letterKey(a).top < letterKey(b).top;
            });
            const auto i = std::find(line.begin(), line.end(), p) - line.begin();
            const int n = static_cast<int>(line.size());
            // One of dx and dy is 0, so their sum is the step. Adding n keeps the remainder from
            // going negative: in a line of 6, one back from index 0 is (0 - 1 + 6) % 6 = 5, the
            // far end. A key alone in its line leads to itself.
            const int want = line[static_cast<std::size_t>((i + (dx + dy) + n) % n)];
            EXPECT_EQ(letterPlaceBeside(p, dx, dy), want) << "from place " << p << " by " << dx << "," << dy;
        }
    }
    // Two fixed places beside the computed ones: the numbering does not run along a whole row
    // first, since place 1 is right of A but place 2 is below it.
    EXPECT_EQ(letterPlaceBeside(0, 0, 1), 2) << "down from A is C, drawn below it";
    EXPECT_EQ(letterPlaceBeside(0, 1, 0), 1) << "right from A is B";
}

}  // namespace
