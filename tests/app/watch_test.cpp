// Watching from inside the game: the rows that have a replay, best first,
// the way in from the start card and the settled top scores only, and the
// screen the watcher left put back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/recording.h"
#include "app/shell.h"
#include "app/watch.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "tests/app/phases.h"
#include "tests/support/scratch.h"

namespace {

using namespace apptest;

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

}  // namespace
