// The action layer: the binding table names what the lists say, every input
// (key, pad button, pointer position) becomes an action, and the action
// changes the game as its key always has.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/menus.h"
#include "app/options.h"
#include "app/shell.h"
#include "game/game.h"
#include "leaderboard/board.h"
#include "tests/app/game_window.h"
#include "tests/app/phases.h"
#include "tests/game/fixture.h"

namespace {

using namespace apptest;

// The lists (--help, the manual, the readme, the page, the start card) are
// made from KEYS and PAD_BUTTONS: with the game's own bindings their words
// are exactly what the binding table names.
TEST(BindingTable, TheListsNameTheDefaultBindings) {
    const Bindings defaults = defaultBindings();
    for (const KeyHelp& line : KEYS) EXPECT_EQ(keysText(line, defaults), line.keys) << line.does;
    for (const KeyHelp& line : PAD_BUTTONS) EXPECT_EQ(buttonsText(line, defaults), line.keys) << line.does;
    EXPECT_EQ(bindings, defaults) << "a new game plays with its own bindings";
}

TEST(BindingTable, HelpListsTheKeysInForce) {
    Bindings b = defaultBindings();
    b.key[bindingIndex(Action::serve)] = 'S';
    b.key[bindingIndex(Action::pause)] = keycode::NONE;
    b.button[bindingIndex(Action::sound)] = padbutton::X;
    const std::string help = usageText(Places{}, b);
    EXPECT_NE(help.find("\n  S                  start, serve a beer"), std::string::npos) << help;
    EXPECT_EQ(help.find("\n  space "), std::string::npos) << help;
    EXPECT_NE(help.find("\n  Esc                pause and play on"), std::string::npos) << "Esc always pauses";
    EXPECT_NE(help.find("\n  X (Square)         "), std::string::npos) << "a pad button for the sound";
}

TEST(BindingTable, EveryNamedKeyAndButtonReadsBackAsItself) {
    int named = 0;
    for (unsigned k = 1; k <= 0xFF; ++k) {
        const std::string name = keyName(static_cast<KeyCode>(k));
        ASSERT_FALSE(name.empty()) << k;
        EXPECT_EQ(keyOfName(name), k) << name;
        named += name.rfind("key ", 0) != 0;
    }
    EXPECT_GT(named, 100) << "letters, digits, function keys, the rest by name";
    for (unsigned bit = 0; bit < 16; ++bit) {
        const PadButton b = static_cast<PadButton>(1u << bit);
        if (buttonName(b).empty()) continue;  // XInput leaves two bits unused
        EXPECT_EQ(buttonOfName(buttonName(b)), b) << buttonName(b);
    }
    EXPECT_EQ(keyOfName("no such key"), keycode::NONE);
    EXPECT_EQ(buttonOfName(""), padbutton::NONE);
}

// What an input means, phase by phase: the command it becomes.
struct InputCase {
    const char* name;
    std::function<void()> setup;
    std::function<Command()> input;
    Command want;
};
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class Inputs : public ::testing::TestWithParam<InputCase> {};

TEST_P(Inputs, BecomeTheirCommand) {
    const InputCase& c = GetParam();
    c.setup();
    const Command got = c.input();
    EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.want.action));
    EXPECT_EQ(got.value, c.want.value);
}

auto key(KeyCode k) { return [k] { return commandOfKey(k); }; }
auto point(int x, int y) { return [x, y] { return commandAt(x, y); }; }
// The frame heights of the four counters' lines, and two between them.
constexpr int COUNTER_Y[] = {137, 245, 357, 467};

INSTANTIATE_TEST_SUITE_P(
    Table, Inputs,
    ::testing::Values(
        InputCase{"SpaceServes", playing, key(keycode::SPACE), {Action::serve}},
        InputCase{"ArrowsChangeCounter", playing, key(keycode::UP), {Action::counterUp}},
        InputCase{"EscAlwaysPauses", naming, key(keycode::ESC), {Action::pause}},
        InputCase{"PPausesInPlay", playing, key(keycode::P), {Action::pause}},
        InputCase{"PIsALetterOnTheName", naming, key(keycode::P), {Action::typeLetter, 'P'}},
        InputCase{"MIsALetterOnTheName", naming, key(keycode::M), {Action::typeLetter, 'M'}},
        InputCase{"MMutesOnAFullName", [] { naming(); hero.nick = "Abcdefghijkl"; }, key(keycode::M), {Action::sound}},
        InputCase{"ALetterOutsideTheNameIsNothing", playing, key('Q'), {}},
        InputCase{"ADigitIsNothing", naming, key('7'), {}},
        InputCase{"PointerOnTheStartScreenStarts", waiting, point(400, 300), {Action::serve}},
        InputCase{"PointerOnAnotherCounterGoesThere", playing, point(50, COUNTER_Y[2]), {Action::goToCounter, 2}},
        InputCase{"PointerOnHisCounterServes", [] { playing(); hero.pos = 3; }, point(700, COUNTER_Y[3]),
                  {Action::serve}},
        InputCase{"PointerHalfwayGoesToTheNearerCounter", playing, point(400, 192), {Action::goToCounter, 1}},
        InputCase{"PointerAtTheTopIsTheTopCounter", [] { playing(); hero.pos = 2; }, point(400, 0),
                  {Action::goToCounter, 0}},
        InputCase{"PointerAtTheBottomIsTheBottomCounter", playing, point(400, 549), {Action::goToCounter, 3}},
        InputCase{"PointerDuringTheCountdownMoves", countdown, point(400, COUNTER_Y[1]), {Action::goToCounter, 1}},
        InputCase{"PointerWhenTheLevelIsPassedGoesOn", levelPassed, point(400, COUNTER_Y[2]), {Action::serve}},
        InputCase{"PointerAtGameOverPlaysAgain", notInTable, point(10, 10), {Action::serve}},
        InputCase{"PointerWhenSavedPlaysAgain", saved, point(10, 10), {Action::serve}},
        InputCase{"PointerWhilePausedPlaysOn", [] { playing(); togglePause(); }, point(400, COUNTER_Y[2]),
                  {Action::pause}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// The commands from keys and from the pointer change the game as the keys did.
TEST(Actions, APointedCounterTakesTheBartenderThereWhereTheArrowsWould) {
    playing();
    act(Command{Action::goToCounter, 2}, Source::pointer);
    EXPECT_EQ(hero.pos, 2);
    EXPECT_EQ(comfort.input.last, Source::pointer);
    act(commandAt(400, COUNTER_Y[2]), Source::pointer);
    EXPECT_EQ(mugsOn(2), 1) << "his own counter serves";

    levelPassed();
    hero.pos = 1;
    act(Command{Action::goToCounter, 3}, Source::pointer);
    EXPECT_EQ(hero.pos, 1) << "as the arrows, not while the level-passed picture shows";

    playing();
    togglePause();
    act(Command{Action::goToCounter, 3}, Source::pointer);
    EXPECT_EQ(hero.pos, 0) << "nor while paused";
    act(commandAt(400, 300), Source::pointer);
    EXPECT_FALSE(comfort.view.paused) << "a press plays on";
    act(Command{Action::goToCounter, 7}, Source::pointer);
    EXPECT_EQ(hero.pos, 0) << "no counter there";
}

TEST(Actions, ThePadsButtonForTheNameServesWhereNoNameIsAsked) {
    // Which button is bound to what is the binding table's; what the name's
    // button does elsewhere is the layer's.
    const Bindings b = defaultBindings();
    EXPECT_EQ(actionOfButton(b, padbutton::START), Action::confirmName);
    EXPECT_EQ(actionOfButton(b, padbutton::A), Action::serve);
    EXPECT_EQ(actionOfButton(b, padbutton::BACK), Action::pause);
    EXPECT_EQ(actionOfButton(b, padbutton::X), Action::none);
    EXPECT_EQ(actionOfButton(b, padbutton::NONE), Action::none);
}

// A pad's frame from its state and the keystrokes read after it: every
// press counts once, whichever of the two saw it, and a tap between two
// polls, which the state never shows, counts all the same.
TEST(PadFrames, EveryPressCountsOnceWhicheverReadingSawIt) {
    auto down = [](WORD vk) { return XINPUT_KEYSTROKE{vk, 0, XINPUT_KEYSTROKE_KEYDOWN, 0, 0}; };
    auto up = [](WORD vk) { return XINPUT_KEYSTROKE{vk, 0, XINPUT_KEYSTROKE_KEYUP, 0, 0}; };
    auto repeat = [](WORD vk) {
        return XINPUT_KEYSTROKE{vk, 0, XINPUT_KEYSTROKE_KEYDOWN | XINPUT_KEYSTROKE_REPEAT, 0, 0};
    };
    constexpr WORD A = padbutton::A, B = padbutton::B, UP = padbutton::DPAD_UP, NONE = 0;
    constexpr WORD LTHUMB_UP = 0x5820, LTRIGGER = 0x5806;  // the stick's and a trigger's codes
    struct Case {
        const char* what;
        WORD before, now, stick;
        std::vector<XINPUT_KEYSTROKE> strokes;
        WORD pressed, held;
    };
    const Case cases[] = {
        {"a tap between two polls", NONE, NONE, NONE, {down(VK_PAD_A), up(VK_PAD_A)}, A, NONE},
        {"a press both readings show", NONE, A, NONE, {down(VK_PAD_A)}, A, A},
        {"a press the state showed a frame before its keystroke", A, A, NONE, {down(VK_PAD_A)}, NONE, A},
        {"a press after the state was read, then shown by the next state", NONE, NONE, NONE, {down(VK_PAD_A)}, A, A},
        {"held on", A, A, NONE, {}, NONE, A},
        {"a held button's repeats, read once it was let go", A, NONE, NONE, {repeat(VK_PAD_A), up(VK_PAD_A)}, NONE,
         NONE},
        {"let go and pressed again between two polls", A, A, NONE, {up(VK_PAD_A), down(VK_PAD_A)}, A, A},
        {"let go", A, NONE, NONE, {up(VK_PAD_A)}, NONE, NONE},
        {"two taps between two polls are one press", NONE, NONE, NONE,
         {down(VK_PAD_A), up(VK_PAD_A), down(VK_PAD_A), up(VK_PAD_A)}, A, NONE},
        {"one button by the state, one by its keystrokes", NONE, B, NONE, {down(VK_PAD_A), up(VK_PAD_A), down(VK_PAD_B)},
         static_cast<WORD>(A | B), B},
        {"the D-pad let go while the stick holds the same way", UP, UP, UP, {down(VK_PAD_DPAD_UP), up(VK_PAD_DPAD_UP)},
         NONE, UP},
        {"the stick's and the triggers' keystrokes", NONE, NONE, NONE, {down(LTHUMB_UP), down(LTRIGGER)}, NONE, NONE},
    };
    for (const Case& c : cases) {
        const PadFrame f = padFrame(c.before, c.now, c.stick, c.strokes.data(), c.strokes.size());
        EXPECT_EQ(f.pressed, c.pressed) << c.what;
        EXPECT_EQ(f.held, c.held) << c.what;
        // The next state showing what the keystrokes left held, with no
        // keystrokes of its own, presses nothing again.
        EXPECT_EQ(padFrame(f.held, c.held, c.stick, nullptr, 0).pressed, NONE) << c.what << ", the next frame";
    }
}

// A rebound key plays at once and the old one no longer does; a letter
// bound to an action still types while the name has room.
TEST(Actions, TheBindingsInForceDriveTheKeys) {
    std::ostringstream log;
    std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
    const Bindings before = bindings;
    bindings.key[bindingIndex(Action::serve)] = 'S';
    bindings.key[bindingIndex(Action::counterDown)] = keycode::SPACE;

    playing();
    WindowProcessMessages(nullptr, WM_KEYDOWN, 'S', 0);
    EXPECT_EQ(mugsOn(0), 1) << "S serves";
    WindowProcessMessages(nullptr, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(hero.pos, 1) << "space moves down now";
    EXPECT_EQ(mugsOn(0), 1);

    naming();
    for (WPARAM k : {WPARAM{'S'}, WPARAM{'O'}, WPARAM{'S'}}) WindowProcessMessages(nullptr, WM_KEYDOWN, k, 0);
    EXPECT_EQ(hero.nick, "Sos_________") << "S is a letter while the name has room";
    EXPECT_EQ(mugsOn(0), 0);

    bindings = before;
    std::cout.rdbuf(saved);
}

// A name without a keyboard: the pad turns the letter it offers and takes
// it, the pointer presses the letters beside the table; the name keeps its
// rules (a capital first, twelve places, final once entered).
struct NameCase {
    const char* name;
    std::vector<std::function<void()>> inputs;
    const char* nick;
    bool confirmed;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class NameWithoutKeyboard : public ::testing::TestWithParam<NameCase> {};

auto pad(PadButton b) { return [b] { padDown(b); }; }
auto tap(int place) {
    return [place] {
        const RECT r = letterKey(place);
        pointerPressed((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
}
auto tapAt(int x, int y) { return [x, y] { pointerPressed(x, y); }; }
const auto UP_ = pad(padbutton::DPAD_UP), DOWN_ = pad(padbutton::DPAD_DOWN), A_ = pad(padbutton::A),
           B_ = pad(padbutton::B), LEFT_ = pad(padbutton::DPAD_LEFT), RIGHT_ = pad(padbutton::DPAD_RIGHT),
           START_ = pad(padbutton::START);
constexpr int N = 13, O = 14, P = 15;

TEST_P(NameWithoutKeyboard, EntersIt) {
    std::ostringstream log;
    std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
    naming();
    for (const auto& in : GetParam().inputs) in();
    EXPECT_EQ(hero.nick, GetParam().nick);
    EXPECT_EQ(repeat, GetParam().confirmed);
    EXPECT_EQ(hero.lives, 0);
    EXPECT_EQ(mugsOn(0), 0) << "A takes a letter on the name, it serves no mug";
    std::cout.rdbuf(saved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameWithoutKeyboard,
    ::testing::Values(
        // The letters as drawn: A B / C D ... M N on the left, O P ... Y Z,
        // erase and enter on the right; the D-pad moves over them as they stand.
        NameCase{"APadTakesTheLetterItOffers", {A_, DOWN_, A_, RIGHT_, A_, UP_, A_}, "Acdb________", false},
        NameCase{"ThePadsLettersWrapAround", {UP_, A_, DOWN_, LEFT_, A_}, "Mp__________", false},
        NameCase{"BErasesAndLeftMoves", {A_, A_, A_, B_, LEFT_, A_}, "Aap_________", false},
        NameCase{"StartSaves", {RIGHT_, A_, START_}, "B           ", true},
        NameCase{"ThePadMendsTheTwelfthLetter",
                 {A_, A_, A_, A_, A_, A_, A_, A_, A_, A_, A_, A_, A_, B_, RIGHT_, A_}, "Aaaaaaaaaaab", false},
        NameCase{"ThePadReachesEraseAndEnterBelowTheLetters", {A_, A_, UP_, RIGHT_, RIGHT_, A_, RIGHT_, A_},
                 "A           ", true},
        NameCase{"ThePointersFirstPressOnlyShowsTheLetters", {tap(1)}, "____________", false},
        NameCase{"ThePointerPressesTheLetters", {tap(0), tap(1), tap(O), tap(P), tap(25)}, "Bopz________", false},
        NameCase{"ThePointerErasesAndEnters", {tap(0), tap(N), tap(N), tap(ERASE_PLACE), tap(ENTER_PLACE)},
                 "N           ", true},
        NameCase{"AnInnerKeyReachesIntoTheMargin", {tap(0), tapAt(140, 100), tapAt(660, 100), tapAt(760, 100)},
                 "Bop_________", false},
        NameCase{"APressOnTheTableTypesNothing", {tap(0), tapAt(400, 200), tapAt(300, 460)}, "____________", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// What the screens show follows the last input; a keyboard player sees the
// design's screens with nothing added.
TEST(Screens, OnlyAPadOrAPointerBringsTheirOwn) {
    const std::function<void()> phases[] = {waiting, countdown, playing, levelPassed, naming, saved, notInTable};
    for (const auto& phase : phases) {
        phase();
        View v;
        describeScreens(v);
        EXPECT_EQ(v.card, CardView{});
        EXPECT_EQ(v.letters, LettersView{});
        EXPECT_FALSE(v.pauseButton);
        EXPECT_FALSE(v.startCard.redrawn);
    }
    naming();
    comfort.input.last = Source::pad;
    comfort.input.padLetter = 3;
    View v;
    describeScreens(v);
    EXPECT_TRUE(v.letters.shown);
    EXPECT_EQ(v.letters.marked, 3);
    EXPECT_EQ(v.letters.eraseButton, L"B");
    EXPECT_EQ(v.letters.enterButton, L"Start");
    comfort.input.last = Source::pointer;
    describeScreens(v);
    EXPECT_TRUE(v.letters.shown);
    EXPECT_EQ(v.letters.marked, -1);
    saved();
    comfort.input.last = Source::pointer;
    describeScreens(v);
    EXPECT_FALSE(v.letters.shown) << "once entered the name needs no letters";

    waiting();
    comfort.input.last = Source::pointer;
    describeScreens(v);
    EXPECT_TRUE(v.startCard.redrawn);
    EXPECT_EQ(v.startCard.call, L"tap to start");
    comfort.input.last = Source::keyboard;
    const Bindings before = bindings;
    bindings.key[bindingIndex(Action::pause)] = 'Q';
    describeScreens(v);
    EXPECT_TRUE(v.startCard.redrawn) << "the card names the keys in force";
    ASSERT_EQ(v.startCard.lines.size(), 6u);
    EXPECT_EQ(v.startCard.lines[2].keys, (std::vector<std::wstring>{L"Esc", L"Q"}));
    EXPECT_EQ(v.startCard.call, L"press space to start");

    // The table's messages name the keys in force, the design's words while they are the game's own.
    notInTable();
    describeScreens(v);
    EXPECT_EQ(leaderboard.serveKey, "space");
    EXPECT_EQ(leaderboard.saveKey, "enter");
    bindings.key[bindingIndex(Action::serve)] = 'S';
    bindings.key[bindingIndex(Action::confirmName)] = keycode::NONE;
    describeScreens(v);
    EXPECT_EQ(leaderboard.serveKey, "S");
    EXPECT_EQ(leaderboard.saveKey, "the pad's Start");
    bindings = before;
    describeScreens(v);
}

TEST(FramePoint, APointOfTheWindowIsAPointOfTheFrameAsItIsShown) {
    struct Case {
        const char* what;
        int w, h;
        POINT client;
        bool inFrame;
        POINT want;
    } cases[] = {
        {"the frame's own size", 800, 550, {123, 456}, true, {123, 456}},
        {"the last pixel", 800, 550, {799, 549}, true, {799, 549}},
        {"past it", 800, 550, {800, 10}, false, {}},
        {"twice as large", 1600, 1100, {1599, 3}, true, {799, 1}},
        {"16:9, the left bar", 1920, 1080, {100, 500}, false, {}},
        {"16:9, the right bar", 1920, 1080, {1800, 500}, false, {}},
        {"16:9, the frame's first column", 1920, 1080, {174, 0}, true, {0, 0}},
        {"16:9, the middle", 1920, 1080, {960, 540}, true, {400, 275}},
        {"4:3, the bar above", 1024, 768, {500, 20}, false, {}},
        {"4:3, below the bar", 1024, 768, {1023, 32}, true, {799, 0}},
        {"no room", 0, 0, {0, 0}, false, {}},
        {"left of the window", 800, 550, {-5, 10}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        POINT got{-1, -1};
        ASSERT_EQ(framePoint(c.w, c.h, c.client, &got), c.inFrame);
        if (!c.inFrame) continue;
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
    }
}

// The pointer messages as a window gets them: the client point of a mouse
// press, the screen point of a touch, both mapped into the frame as shown.
class PointerMessages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch.enter("actions");
        ASSERT_NE(openGameWindowWithPictures(), nullptr);
    }
    static void TearDownTestSuite() { scratch.leave(); }
    static LPARAM at(long x, long y) {
        return static_cast<LPARAM>(static_cast<std::uint32_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16)));
    }
    static inline Scratch scratch;
};

TEST_F(PointerMessages, AMousePressAndATouchPlayWhereTheyLandOnTheFrame) {
    playing();
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    ASSERT_EQ(client.right, WIDTH);
    WindowProcessMessages(window, WM_LBUTTONDOWN, MK_LBUTTON, at(60, COUNTER_Y[2]));
    EXPECT_EQ(hero.pos, 2);
    WindowProcessMessages(window, WM_LBUTTONUP, 0, at(60, COUNTER_Y[2]));
    WindowProcessMessages(window, WM_LBUTTONDOWN, MK_LBUTTON, at(60, COUNTER_Y[2]));
    EXPECT_EQ(mugsOn(2), 1) << "the press on his counter serves; the release does nothing";

    // A touch's point is on the screen.
    POINT origin{0, 0};
    ASSERT_TRUE(ScreenToClient(window, &origin));  // minus where the client area lies
    const WPARAM touch = 1 | (WPARAM{POINTER_MESSAGE_FLAG_NEW | POINTER_MESSAGE_FLAG_INCONTACT} << 16);
    EXPECT_EQ(WindowProcessMessages(window, WM_POINTERDOWN, touch, at(700 - origin.x, COUNTER_Y[0] - origin.y)), 0)
        << "a touch handled is no mouse press as well";
    EXPECT_EQ(hero.pos, 0);
    EXPECT_EQ(comfort.input.last, Source::pointer);

    // In a window twice as wide, with bars left and right.
    SetWindowPos(window, nullptr, 0, 0, 2 * WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(GetClientRect(window, &client));
    const RECT fit = fitFrame(client.right, client.bottom);
    ASSERT_GT(fit.left, 0);
    WindowProcessMessages(window, WM_LBUTTONDOWN, MK_LBUTTON, at(fit.left / 2, COUNTER_Y[3]));
    EXPECT_EQ(hero.pos, 0) << "a press on a bar is no press on the frame";
    WindowProcessMessages(window, WM_LBUTTONDOWN, MK_LBUTTON, at(fit.left + 1, COUNTER_Y[3]));
    EXPECT_EQ(hero.pos, 3);
}

}  // namespace
