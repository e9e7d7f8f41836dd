// Watching from inside the game: the rows that have a replay, best first,
// the way in from the start card, the settled top scores (a key, a pad's
// button, a pointer's press on a marked row) and the pause menu, the
// replay's own card for a pointer, and the screen the watcher left put back
// as it was, a paused game's recording going on as if nothing was watched.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/menus.h"
#include "app/recording.h"
#include "app/shell.h"
#include "app/verify.h"
#include "app/watch.h"
#include "game/game.h"
#include "leaderboard/board.h"
#include "leaderboard/screen.h"
#include "leaderboard/topscores.h"
#include "render/cards.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "tests/app/game_window.h"
#include "tests/app/phases.h"
#include "tests/support/scratch.h"

namespace {

using namespace apptest;

// The pause menu's Watch line and the replay's card, as the state machines
// they are: a card's state and an input in, a choice out.
std::vector<int> linesShown(const CardState& s, Menu up) {
    std::vector<int> lines;
    CardState walk = s;
    openMenu(walk, up, true);
    for (int i = 0; i < cardLines(walk, up); ++i) {
        lines.push_back(walk.menuLine);
        onCard(walk, up, CardInput::down);
    }
    return lines;
}

TEST(WatchCards, ThePauseMenuHasAWatchLineAboveQuitOnceThereIsAGame) {
    CardState none, some;
    some.watchable = true;
    EXPECT_EQ(linesShown(none, Menu::pause), (std::vector<int>{RESUME, CONTROLS, SOUND, FULL_SCREEN, QUIT}));
    EXPECT_EQ(linesShown(some, Menu::pause), (std::vector<int>{RESUME, CONTROLS, SOUND, FULL_SCREEN, WATCH, QUIT}));

    // Up from Resume is Quit still, and Watch above it; choosing it watches,
    // and the menu stays up for the paused game the watcher comes back to,
    // on its Watch line.
    openMenu(some, Menu::pause, true);
    onCard(some, Menu::pause, CardInput::up);
    EXPECT_EQ(some.menuLine, QUIT);
    onCard(some, Menu::pause, CardInput::up);
    EXPECT_EQ(some.menuLine, WATCH);
    EXPECT_EQ(onCard(some, Menu::pause, CardInput::choose), CardChoice::watch);
    EXPECT_TRUE(cardUp(some, Menu::pause));
    EXPECT_EQ(some.menuLine, WATCH);
    EXPECT_TRUE(some.menuMarked);
    // By a pointer: the fifth line of six.
    openMenu(some, Menu::pause, false);
    EXPECT_EQ(onCardLine(some, Menu::pause, 4, true), CardChoice::watch);
    EXPECT_EQ(onCardLine(some, Menu::pause, 5, true), CardChoice::quit);

    const Bindings b = defaultBindings();
    some.watchesLast = false;
    EXPECT_EQ(cardView(some, Menu::pause, b, CardFacts{}).lines[4].label, L"Watch a top score");
    some.watchesLast = true;
    const CardView last = cardView(some, Menu::pause, b, CardFacts{});
    EXPECT_EQ(last.lines[4].label, L"Watch the last game");
    EXPECT_EQ(last.lines[4].key, L"W");
    EXPECT_EQ(last.lines.back().label, L"Quit") << "Quit stays the last line";
}

// The key or button bound to watching, on whatever card is up.
TEST(WatchCards, TheWatchKeyChoosesTheWatchLineWhereThereIsOne) {
    struct Case {
        const char* what;
        Menu up;
        bool watchable, controls;
        CardChoice choice;
        Menu menuAfter;
    } cases[] = {
        {"the pause menu with a game to watch", Menu::pause, true, false, CardChoice::watch, Menu::none},
        {"the pause menu without", Menu::pause, false, false, CardChoice::none, Menu::none},
        {"the start menu with one", Menu::start, true, false, CardChoice::watch, Menu::none},
        {"the start menu without", Menu::start, false, false, CardChoice::none, Menu::start},
        {"the record's question", Menu::record, true, false, CardChoice::none, Menu::record},
        {"the Controls card over the pause menu", Menu::pause, true, true, CardChoice::none, Menu::none},
    };
    for (const Case& c : cases) {
        CardState s;
        s.watchable = c.watchable;
        openMenu(s, c.up, true);
        if (c.controls) openControlsCard(s, c.up);
        EXPECT_EQ(onCardWatch(s, c.up), c.choice) << c.what;
        EXPECT_EQ(s.menu, c.menuAfter) << c.what;
        EXPECT_EQ(s.controls, c.controls) << c.what << ": the Controls card stays";
    }
}

// A pointer's way to the replay's speed, its pause and leaving it: a card
// of five lines, each a choice that puts the card away.
TEST(WatchCards, TheReplaysCardOffersPlayingOnTheSpeedsAndLeaving) {
    const CardChoice each[] = {CardChoice::playOn, CardChoice::at1x, CardChoice::at2x, CardChoice::at4x,
                               CardChoice::stopWatching};
    for (int line = 0; line < 5; ++line) {
        CardState s;
        openMenu(s, Menu::replay, false);
        ASSERT_EQ(cardLines(s, Menu::replay), 5);
        EXPECT_EQ(onCardLine(s, Menu::replay, line, true), each[line]) << "line " << line;
        EXPECT_EQ(s.menu, Menu::none) << "line " << line << ": the card goes";
    }
    CardState s;
    openMenu(s, Menu::replay, false);
    EXPECT_EQ(onCardLine(s, Menu::replay, -1, true), CardChoice::none) << "a press beside its lines";
    EXPECT_EQ(s.menu, Menu::replay);
    EXPECT_EQ(onCard(s, Menu::replay, CardInput::up), CardChoice::none);
    EXPECT_EQ(onCard(s, Menu::replay, CardInput::choose), CardChoice::stopWatching) << "up from Play on: Leave";
    openMenu(s, Menu::replay, true);
    EXPECT_EQ(onCard(s, Menu::replay, CardInput::leave), CardChoice::playOn) << "Esc or B plays on";
    EXPECT_EQ(s.menu, Menu::none);

    openMenu(s, Menu::replay, false);
    const CardView v = cardView(s, Menu::replay, defaultBindings(), CardFacts{Source::pointer, false, false, true, 4});
    EXPECT_EQ(v.title, L"Replay at 4x") << "the speed it plays at";
    ASSERT_EQ(v.lines.size(), 5u);
    EXPECT_EQ(v.lines[2].label, L"At 2x");
    EXPECT_EQ(v.lines[4].label, L"Leave the replay");
    EXPECT_EQ(v.hint, L"click a line");
    EXPECT_EQ(v.marked, -1) << "a pointer's card shows no mark until it moves";
}

// The pause menu of six lines stands taller, every line where a press finds it.
TEST(WatchCards, ASixLineMenuKeepsEveryLineOnItsCard) {
    const RECT area = cardArea(CardView::Kind::pauseMenu, 6);
    EXPECT_GE(area.top, 0);
    EXPECT_EQ(area.bottom, cardArea(CardView::Kind::pauseMenu).bottom) << "its bottom and hint stay";
    EXPECT_EQ(cardLine(CardView::Kind::pauseMenu, 4, 6).bottom, cardLine(CardView::Kind::pauseMenu, 4).top)
        << "the lines move up by one";
    for (int i = 0; i < 6; ++i) {
        const RECT r = cardLine(CardView::Kind::pauseMenu, i, 6);
        EXPECT_GE(r.top, area.top + 50) << "line " << i << " below the title";
        EXPECT_LE(r.bottom, cardArea(CardView::Kind::pauseMenu).bottom - 36) << "line " << i << " above the hint";
        EXPECT_EQ(cardLineAt(CardView::Kind::pauseMenu, 6, (r.left + r.right) / 2, (r.top + r.bottom) / 2), i);
    }
}

TEST(WatchList, TheRowsWithReplaysBestFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> rows;
    } cases[] = {
        {"none", {}, {}},
        {"the last game alone is no row", {"last.rpl"}, {}},
        {"best first whatever the folder's order",
         {"00120-Ann.rpl", "last.rpl", "01340-Bob.rpl", "00340-Cy Dee.rpl"},
         {"replays/01340-Bob.rpl", "replays/00340-Cy Dee.rpl", "replays/00120-Ann.rpl"}},
        {"temporary and stray files left out",
         {"00500-Eve.rpl.tmp", "00500-Eve.rpl", "notes.txt", "12a45-Odd.rpl", "00100.rpl", "00200-.rpl"},
         {"replays/00500-Eve.rpl"}},
    };
    for (const Case& c : cases) {
        const WatchList list = watchList(c.names);
        EXPECT_EQ(list.files, c.rows) << c.what;
        EXPECT_EQ(list.at, 0) << c.what << ": the best chosen";
    }
}

TEST(WatchList, UpAndDownStayWithinTheRows) {
    WatchList list = watchList({"00300-A.rpl", "00200-B.rpl", "00100-C.rpl"});
    EXPECT_FALSE(stepWatchList(list, -1)) << "nothing above the best";
    EXPECT_EQ(list.at, 0);
    EXPECT_TRUE(stepWatchList(list, 1));
    EXPECT_TRUE(stepWatchList(list, 1));
    EXPECT_FALSE(stepWatchList(list, 1)) << "nothing below the last";
    EXPECT_EQ(list.files[static_cast<std::size_t>(list.at)], "replays/00100-C.rpl");
    EXPECT_TRUE(stepWatchList(list, -1));
    EXPECT_EQ(list.at, 1);
    WatchList none;
    EXPECT_FALSE(stepWatchList(none, 1));
    EXPECT_EQ(none.at, 0);
}

TEST(WatchList, TheMarkNamesTheRow) {
    EXPECT_EQ(watchedName("replays/01340-Cy Dee.rpl"), "Cy Dee");
    EXPECT_EQ(watchedScore("replays/01340-Cy Dee.rpl"), 1340);
    EXPECT_EQ(watchedName("replays/last.rpl"), "");
    EXPECT_EQ(watchedScore("replays/last.rpl"), 0);
}

// A replay plays over the game's own variables: putting them back leaves
// the top scores exactly as the watcher left them.
TEST(WatchPutAside, TheTopScoresComeBackAsTheyWere) {
    saved();
    hero.points = 1340;
    punteggi[0] = punteggi2[0] = 1340;
    n[0] = n2[0] = "Bob";
    tavoli[1].clienti[2].attivo = 1;
    POSY_CLIENTS[3] = 77;
    const PutAside kept = putAside();

    // What starting a replay and playing it does to them.
    resetAll();
    newGame();
    serve();
    start = 0;
    hero.points = 20;
    tavoli[1].clienti[2].attivo = 0;
    POSY_CLIENTS[3] = 1;

    putBack(kept);
    EXPECT_EQ(hero.lives, 0);
    EXPECT_EQ(hero.points, 1340);
    EXPECT_EQ(hero.nick, "Bob         ");
    EXPECT_EQ(start, kept.start);
    EXPECT_TRUE(repeat && spaceToStart && record);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(n2[0], "Bob");
    EXPECT_EQ(punteggi2[0], 1340);
    EXPECT_EQ(tavoli[1].clienti[2].attivo, 1);
    EXPECT_EQ(POSY_CLIENTS[3], 77);
    EXPECT_FALSE(inPlay());
}

class WatchWayIn : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        whyNoPlayerFolder.clear();
        watchAsked = WatchList{};
    }
    void TearDown() override {
        watchAsked = WatchList{};
        InScratchFolder::TearDown();
    }
    static void keep(const std::string& name) {
        std::filesystem::create_directory(REPLAY_FOLDER);
        std::ofstream(std::string(REPLAY_FOLDER) + "/" + name) << "x";
    }
};

// W (or the pad's X) asks for the rows only where nothing is under way.
TEST_F(WatchWayIn, OnlyFromTheStartCardAndTheSettledTopScores) {
    keep("00340-Bob.rpl");
    keep("01200-Ann.rpl");
    keep("last.rpl");
    struct Case {
        const char* what;
        void (*phase)();
        bool asks;
    } cases[] = {
        {"the start card", waiting, true},
        {"the top scores, saved", saved, true},
        {"the top scores, no record", notInTable, true},
        {"a name being typed", naming, false},
        {"in play", playing, false},
        {"the countdown", countdown, false},
        {"a level passed", levelPassed, false},
    };
    for (const Case& c : cases) {
        for (Source from : {Source::keyboard, Source::pad}) {
            c.phase();
            watchAsked = WatchList{};
            act(Command{Action::watch}, from);
            if (c.asks) {
                ASSERT_EQ(watchAsked.files.size(), 2u) << c.what;
                EXPECT_EQ(watchAsked.files[0], "replays/01200-Ann.rpl") << c.what << ": the best first";
                EXPECT_EQ(watchAsked.at, 0);
            } else {
                EXPECT_TRUE(watchAsked.files.empty()) << c.what;
            }
        }
    }
    // A card up (the start card's menu) takes the key first.
    waiting();
    act(Command{Action::pause}, Source::keyboard);
    act(Command{Action::watch}, Source::keyboard);
    EXPECT_TRUE(watchAsked.files.empty()) << "under the start card's menu";
}

// As a player gives them: the key W and the pad's right stick press, through
// the bindings; W is a letter while a name is typed.
TEST_F(WatchWayIn, TheKeyAndThePadButtonAskForIt) {
    keep("00340-Bob.rpl");
    saved();
    keyDown('W');
    EXPECT_EQ(watchAsked.files.size(), 1u) << "W on the saved top scores";
    watchAsked = WatchList{};
    waiting();
    padDown(padbutton::RIGHT_THUMB);
    EXPECT_EQ(watchAsked.files.size(), 1u) << "the pad's button on the start card";
    watchAsked = WatchList{};
    naming();
    hero.nick = std::string(NICK_LENGTH, '_');
    keyDown('W');
    EXPECT_TRUE(watchAsked.files.empty());
    EXPECT_EQ(hero.nick.substr(0, 1), "W") << "W types while the name is asked for";
}

// The start card's menu (Esc, a pad's Back, a click on the start card) has
// a Watch line, last, once a top score has a game; choosing it watches.
TEST_F(WatchWayIn, TheStartMenusLineOnceThereIsAGame) {
    waiting();
    act(Command{Action::pause}, Source::keyboard);
    View v;
    describeScreens(v);
    ASSERT_EQ(v.card.lines.size(), 4u) << "no Watch line without a replay";
    act(Command{Action::pause}, Source::keyboard);  // Esc leaves the menu

    keep("00340-Bob.rpl");
    waiting();
    act(Command{Action::pause}, Source::pointer);
    describeScreens(v);
    ASSERT_EQ(v.card.lines.size(), 5u);
    EXPECT_EQ(v.card.lines[3].label, L"Quit") << "Quit stands where it did";
    EXPECT_EQ(v.card.lines[4].label, L"Watch a top score");
    EXPECT_EQ(v.card.lines[4].key, L"W");
    for (int i = 0; i < 4; ++i) keyDown(keycode::DOWN);
    keyDown(keycode::ENTER);
    EXPECT_EQ(watchAsked.files.size(), 1u) << "the line chosen";
    EXPECT_FALSE(cardShown()) << "the watcher comes back to the start card itself";
}

// The pause menu's Watch line: there once a game can be watched (a top
// score's, or else the last game's), chosen by a key, the bound W, a pad's
// button or a press; the game stays paused under it.
TEST_F(WatchWayIn, ThePauseMenusWatchLineWatchesARowOrTheLastGame) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::size_t lines;
        const wchar_t* label;  // the line above the last
        std::vector<std::string> asked;
    } cases[] = {
        {"no replay", {}, 5, L"Full screen", {}},
        {"the last game alone", {"last.rpl"}, 6, L"Watch the last game", {"replays/last.rpl"}},
        {"rows and the last game", {"last.rpl", "00340-Bob.rpl", "01200-Ann.rpl"}, 6, L"Watch a top score",
         {"replays/01200-Ann.rpl", "replays/00340-Bob.rpl"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(REPLAY_FOLDER);
        for (const std::string& f : c.files) keep(f);
        const std::function<void()> choose[] = {
            [] { keyDown(keycode::UP), keyDown(keycode::UP), keyDown(keycode::ENTER); },
            [] { keyDown('W'); },
            [] { padDown(padbutton::DPAD_UP), padDown(padbutton::DPAD_UP), padDown(padbutton::A); },
            [] { padDown(padbutton::RIGHT_THUMB); },
            [] {
                const RECT r = cardLine(CardView::Kind::pauseMenu, 4, 6);
                pointerPressed((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            },
        };
        for (const auto& chosen : choose) {
            playing();
            hero.points = 70;
            act(Command{Action::pause}, Source::keyboard);
            ASSERT_TRUE(comfort.view.paused);
            View v;
            describeScreens(v);
            ASSERT_EQ(v.card.lines.size(), c.lines) << c.what;
            EXPECT_EQ(v.card.lines[c.lines - 2].label, c.label) << c.what;
            EXPECT_EQ(v.card.lines.back().label, L"Quit") << c.what;
            watchAsked = WatchList{};
            chosen();
            EXPECT_EQ(watchAsked.files, c.asked) << c.what;
            EXPECT_TRUE(comfort.view.paused) << c.what << ": still paused";
            EXPECT_TRUE(cardShown()) << c.what << ": the pause menu still up";
            EXPECT_EQ(hero.points, 70);
        }
    }
}

TEST_F(WatchWayIn, NotFromTheControlsCardOverThePause) {
    keep("00340-Bob.rpl");
    playing();
    act(Command{Action::pause}, Source::keyboard);
    act(Command{Action::controls}, Source::keyboard);
    keyDown('W');
    EXPECT_TRUE(watchAsked.files.empty());
    EXPECT_TRUE(cardShown());
}

// A pointer on the settled top scores: a press on a row that has a replay
// watches from that row; any other press plays again, as ever. Its marks
// show only to one who uses a pointer, and only once a row has a replay.
TEST_F(WatchWayIn, APressOnAMarkedRowWatchesIt) {
    auto table = [] {
        saved();
        leaderboard = Leaderboard{};
        leaderboard.names[0] = "Ann", leaderboard.scores[0] = 1200;
        leaderboard.names[1] = "Cy", leaderboard.scores[1] = 500;
        leaderboard.names[12] = "Bob", leaderboard.scores[12] = 340;
    };
    auto middle = [](int row) {
        const RECT r = rowPlace(row);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    View v;
    table();
    comfort.input.last = Source::pointer;
    describeScreens(v);
    EXPECT_EQ(v.watchRows, 0u) << "no mark before a replay exists";

    keep("01200-Ann.rpl");
    keep("00340-Bob.rpl");
    keep("00990-Gone.rpl");  // a file whose row the table does not show
    struct Case {
        const char* what;
        Source last;
        bool pointerSeen;
        std::uint32_t marks;
    } shown[] = {
        {"a pointer's", Source::pointer, false, 1u | 1u << 12},
        {"a mouse moved", Source::keyboard, true, 1u | 1u << 12},
        {"a keyboard's", Source::keyboard, false, 0},
        {"a pad's", Source::pad, false, 0},
    };
    for (const Case& c : shown) {
        table();
        comfort.input.last = c.last;
        comfort.input.pointerSeen = c.pointerSeen;
        describeScreens(v);
        EXPECT_EQ(v.watchRows, c.marks) << c.what;
    }
    naming();
    comfort.input.last = Source::pointer;
    describeScreens(v);
    EXPECT_EQ(v.watchRows, 0u) << "no marks while the name is typed";

    struct Press {
        const char* what;
        POINT at;
        std::string watched;  // empty: it plays again
    } presses[] = {
        {"the best row", middle(0), "replays/01200-Ann.rpl"},
        {"a row of the right column", middle(12), "replays/00340-Bob.rpl"},
        {"its mark, before the rank", POINT{rowPlace(12).left + 3, middle(12).y}, "replays/00340-Bob.rpl"},
        {"a row without a replay", middle(1), ""},
        {"beside the rows", POINT{60, 500}, ""},
    };
    for (const Press& p : presses) {
        table();
        comfort.input.last = Source::pointer;
        watchAsked = WatchList{};
        pointerPressed(p.at.x, p.at.y);
        if (p.watched.empty()) {
            EXPECT_TRUE(watchAsked.files.empty()) << p.what;
            EXPECT_EQ(hero.lives, 3) << p.what << ": plays again";
        } else {
            ASSERT_FALSE(watchAsked.files.empty()) << p.what;
            EXPECT_EQ(watchAsked.files[static_cast<std::size_t>(watchAsked.at)], p.watched) << p.what;
            EXPECT_EQ(hero.lives, 0) << p.what << ": the top scores stay";
        }
    }
    // Not while the name is typed: a press there is the letters'.
    naming();
    comfort.input.last = Source::pointer;
    watchAsked = WatchList{};
    const POINT ann = middle(0);
    pointerPressed(ann.x, ann.y);
    EXPECT_TRUE(watchAsked.files.empty()) << "the name being typed";
}

TEST_F(WatchWayIn, NothingWithoutReplaysOrAPlayerFolder) {
    waiting();
    act(Command{Action::watch}, Source::keyboard);
    EXPECT_TRUE(watchAsked.files.empty()) << "no replays folder";
    keep("last.rpl");
    act(Command{Action::watch}, Source::keyboard);
    EXPECT_TRUE(watchAsked.files.empty()) << "the last game alone is no row";
    keep("00340-Bob.rpl");
    whyNoPlayerFolder = "no folder";
    act(Command{Action::watch}, Source::keyboard);
    EXPECT_TRUE(watchAsked.files.empty()) << "no player folder";
}

// A game paused, a replay watched from its pause menu, and the game played
// on to its end: it comes back as it was, still paused, and its own replay
// plays back to the same end, with nothing of the watched game in it.
std::int64_t clockNs = 0;
TimePoint fakeNow() { return TimePoint(std::chrono::nanoseconds(clockNs += 9'000)); }
void noWait(int) {}

class WatchFromThePause : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr) << "no window under the dummy video driver";
        apptest::waiting();
        whyNoPlayerFolder.clear();
        clockNs = std::int64_t{7200} * 1'000'000'000;
        adesso = fakeNow;
        pausa = noWait;
        std::srand(11);
        previous = adesso();
        startRecording();
        pauseRecording(false);
        log = std::cout.rdbuf(logged.rdbuf());
    }
    void TearDown() override {
        std::cout.rdbuf(log);
        replay::recordRules(nullptr);
        watchAsked = WatchList{};
        InScratchFolder::TearDown();
    }
    // One frame as the frame loop tells the recorder of it, `input` where
    // its message drain hands the frame's input to the game.
    template <class Input>
    void frame(Input input) {
        ++cont;
        const TimePoint now = TimePoint(std::chrono::nanoseconds(clockNs += 16'666'666));
        milliseconds = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count());
        recordFrameStart(previous, now);
        previous = now;
        if (comfort.view.paused) {
        } else if (start == 0) {
            aggiorna(now);
        } else if (start != 4) {
            --start;
        }
        input();
        if (cont % 50 == 0) milliseconds2 = milliseconds;
        recordFrameDone(comfort.view.paused);
    }
    // Frames until `done` (at most a long game's worth), a move now and then.
    template <class Done>
    void frames(Done done) {
        for (int f = 1; f < 100000 && !done(); ++f)
            frame([f] {
                if (!inPlay() || comfort.view.paused) return;
                if (f % 41 == 0) act(Command{Action::serve}, Source::keyboard);
                if (f % 97 == 0) act(Command{Action::counterDown}, Source::keyboard);
            });
    }
    TimePoint previous;
    std::stringstream logged;
    std::streambuf* log = nullptr;
};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The replay's end: its final score, or -1 when it does not play to its end.
int playedTo(const std::string& path) {
    const std::string bytes = bytesOf(path);
    replay::Player p;
    std::string error;
    if (!p.open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), gameVersion(), rulesDigest(), &error)) {
        ADD_FAILURE() << path << ": " << error;
        return -1;
    }
    p.start();
    replay::Player::Result r;
    while ((r = p.playFrame()) == replay::Player::Result::frame) {}
    p.stop();
    EXPECT_EQ(r, replay::Player::Result::end) << path << ": " << p.error();
    return r == replay::Player::Result::end ? p.header().finalPoints : -1;
}

TEST_F(WatchFromThePause, ThePausedGameComesBackAsItWasAndItsReplayHoldsNothingOfTheWatchedOne) {
    // A first game, to its end: the last game's replay, which is watched.
    serve();
    frames([] { return hero.lives == 0; });
    ASSERT_TRUE(std::filesystem::exists(LAST_REPLAY));
    const std::string watched = bytesOf(LAST_REPLAY);

    // The next game, in play a while, then paused.
    RicominciaGioco();
    comfort = Comfort{};
    serve();
    frames([n = 0]() mutable { return start == 0 && ++n > 60; });
    ASSERT_TRUE(inPlay());
    frame([] { keyDown(keycode::ESC); });
    ASSERT_TRUE(comfort.view.paused);
    frames([n = 0]() mutable { return ++n > 30; });
    PutAside before{};
    const TimePoint pausedAt = comfort.pausedAt;
    const auto seams = std::make_pair(rulesNow, rulesDraw);

    // Watch from the menu's Watch line, as the frame does it after its
    // drain; the watcher leaves at once (the replay still plays a frame over
    // the game before the Esc is seen).
    frame([&before] {
        before = putAside();
        keyDown(keycode::UP);
        keyDown(keycode::UP);
        keyDown(keycode::ENTER);
        ASSERT_EQ(watchAsked.files, std::vector<std::string>{LAST_REPLAY});
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        watchRows(std::move(watchAsked));
    });

    EXPECT_TRUE(comfort.view.paused) << "still paused";
    EXPECT_EQ(comfort.pausedAt, pausedAt) << "the same time left";
    EXPECT_TRUE(cardShown()) << "the pause menu as it was";
    const PutAside after = putAside();
    EXPECT_EQ(after.hero.points, before.hero.points);
    EXPECT_EQ(after.hero.lives, before.hero.lives);
    EXPECT_EQ(after.hero.pos, before.hero.pos);
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.cont, before.cont);
    EXPECT_EQ(after.nBoccali, before.nBoccali);
    for (int t = 0; t < NUM_TABLES; ++t)
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            EXPECT_EQ(after.tavoli[t].clienti[j].attivo, before.tavoli[t].clienti[j].attivo);
            EXPECT_EQ(after.tavoli[t].clienti[j].posx, before.tavoli[t].clienti[j].posx);
        }
    EXPECT_TRUE(std::make_pair(rulesNow, rulesDraw) == seams) << "the rules' time and draws recorded as before";
    EXPECT_TRUE(bytesOf(LAST_REPLAY) == watched) << "watching wrote nothing";

    // Played on to its end: its replay plays back to the score it ended with.
    frames([n = 0]() mutable { return ++n > 20; });
    frame([] { keyDown(keycode::ESC); });
    ASSERT_FALSE(comfort.view.paused);
    frames([] { return hero.lives == 0; });
    EXPECT_TRUE(bytesOf(LAST_REPLAY) != watched) << "the game's own replay";
    EXPECT_EQ(playedTo(LAST_REPLAY), hero.points);
    EXPECT_EQ(logged.str().find("replay not saved"), std::string::npos) << logged.str();
}

}  // namespace
