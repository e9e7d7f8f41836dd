// The window procedure's key commands, phase by phase.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/actions.h"
#include "app/shell.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "tests/app/phases.h"
#include "tests/game/fixture.h"

namespace {

using gametest::resetGame;
using namespace apptest;

// Drives the window procedure with key-down messages and a null window, then reads the game's
// global state to see what the keys did. Each table row puts the game in a phase, presses its keys
// in order and checks the state once at the end; no frame runs in between, so a save asked for by
// a key stays a raised flag. As the state is shared by all the tests, each one starts by setting
// its phase. Two plain tests after the table cover the log lines and the handler's return values.
void press(WPARAM vk) { WindowProcessMessages(nullptr, WM_KEYDOWN, vk, 0); }


// The setup and the check are functions, not values, because they work on the game's globals: they
// must run inside the test, not while the table is being built.
struct KeyCase {
    // Becomes part of the test's name through the lambda that closes the table, so it must be
    // unique and hold only letters and digits.
    const char* name;
    std::function<void()> setup;
    // Letters can be written as text because the codes of A to Z equal the capital ASCII letters.
    // Small letters would press other keys: 'a' is 0x61, a keypad digit.
    std::string keys;  // virtual-key codes, one char each
    std::function<void()> check;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {
protected:
    // rdbuf hands back the buffer it replaces, which TearDown needs to undo the change.
    void SetUp() override { saved = std::cout.rdbuf(log.rdbuf()); }
    // Must run before log is destroyed, or std::cout would go on writing to a buffer that no
    // longer exists.
    void TearDown() override { std::cout.rdbuf(saved); }
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

TEST_P(KeyTable, Applies) {
    const KeyCase& c = GetParam();
    c.setup();
    // The cast matters for codes above 0x7F. Where char is signed, 0xBA is -70 and would widen to
    // a huge WPARAM; through unsigned char it stays 186.
    for (char k : c.keys) press(static_cast<unsigned char>(k));
    c.check();
}

// Strings of one character, not chars, so that + joins them into a sequence; adding two chars
// would add their codes.
const std::string SPACE(1, char(VK_SPACE));
const std::string UP(1, char(VK_UP));
const std::string DOWN(1, char(VK_DOWN));
const std::string ENTER(1, char(VK_RETURN));
const std::string BACK(1, char(VK_BACK));

// Neighbouring rows often differ in one condition only, so that together they show what decides
// the outcome. When a rule changes, look at the rows on both sides of it.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"SpaceWhileWaitingStartsCountdownServesNothing", waiting, SPACE,
                [] { EXPECT_EQ(start, 3); EXPECT_EQ(mugsOn(0), 0); }},
        KeyCase{"SpaceDuringCountdownDoesNothing", countdown, SPACE,
                [] { EXPECT_EQ(start, 2); EXPECT_EQ(mugsOn(0), 0); EXPECT_EQ(level, 1); }},
        KeyCase{"SpaceInPlayServesOnBartendersCounter", [] { playing(); hero.pos = 2; }, SPACE,
                [] { EXPECT_EQ(mugsOn(2), 1); EXPECT_EQ(mugsOn(0), 0); }},
        KeyCase{"FifthSpaceOnACounterServesNothing", playing, SPACE + SPACE + SPACE + SPACE + SPACE,
                [] { EXPECT_EQ(mugsOn(0), 4); EXPECT_EQ(tavoli[0].boccali[4].attivo, 0); }},
        KeyCase{"SpaceWhenLevelPassedAdvancesOnce", levelPassed, SPACE + SPACE,
                [] { EXPECT_EQ(level, 2); EXPECT_EQ(mugsOn(0), 1) << "the second space serves on the new level"; }},
        KeyCase{"SpaceWhenLevelPassedDuringCountdownAdvances", [] { levelPassed(); start = 2; }, SPACE,
                [] { EXPECT_EQ(level, 2); }},
        KeyCase{"SpaceAtGameOverServesThenRestarts", notInTable, SPACE,
                [] {
                    EXPECT_EQ(start, 4);
                    EXPECT_EQ(hero.lives, 3);
                    EXPECT_EQ(level, 1);
                    // Zero alone does not show that a mug was served. SpaceWhileNaming does: no
                    // restart follows there, and the mug is still on the counter.
                    EXPECT_EQ(mugsOn(0), 0) << "the restart's init clears the served mug";
                }},
        KeyCase{"SpaceWhileNamingServesButDoesNotRestart", naming, SPACE,
                [] { EXPECT_EQ(hero.lives, 0); EXPECT_EQ(mugsOn(0), 1); EXPECT_TRUE(insertNick); }},
        KeyCase{"LevelPassedAndGameOverTogetherEndRestarted",
                [] { levelPassed(); hero.lives = 0; spaceToStart = true; }, SPACE,
                [] { EXPECT_EQ(level, 1); EXPECT_EQ(start, 4); EXPECT_FALSE(nuovoLivello); }},
        KeyCase{"UpFromTopWrapsToBottom", playing, UP, [] { EXPECT_EQ(hero.pos, 3); }},
        KeyCase{"DownFromBottomWrapsToTop", [] { playing(); hero.pos = 3; }, DOWN, [] { EXPECT_EQ(hero.pos, 0); }},
        KeyCase{"ArrowsMoveOnStartScreenAndCountdown", waiting, DOWN + DOWN, [] { EXPECT_EQ(hero.pos, 2); }},
        KeyCase{"ArrowsMoveAtGameOver", notInTable, DOWN, [] { EXPECT_EQ(hero.pos, 1); }},
        KeyCase{"ArrowsIgnoredWhileLevelPassed", [] { levelPassed(); hero.pos = 1; }, UP + DOWN + DOWN,
                [] { EXPECT_EQ(hero.pos, 1); }},
        KeyCase{"LettersCapitalThenSmall", naming, "BOB",
                [] { EXPECT_EQ(hero.nick, "Bob_________"); }},
        KeyCase{"BackspaceErasesLastAndNextLetterTakesItsPlace", naming, "BOB" + BACK + "X",
                [] { EXPECT_EQ(hero.nick, "Box_________"); }},
        KeyCase{"BackspaceOnEmptyNameChangesNothing", naming, BACK + BACK, [] { EXPECT_EQ(hero.nick, "____________"); }},
        KeyCase{"ThirteenthLetterChangesNothing", naming, "ABCDEFGHIJKLM",
                [] { EXPECT_EQ(hero.nick, "Abcdefghijkl"); }},
        // Until Enter every place can be mended, the twelfth too.
        KeyCase{"BackspaceOnAFullNameErasesTheTwelfthLetter", naming, "ABCDEFGHIJKL" + BACK + "X",
                [] { EXPECT_EQ(hero.nick, "Abcdefghijkx"); }},
        KeyCase{"AfterEnterAFullNameStaysAsItIs",
                // As the frame after Enter leaves it: the name entry on again, the name confirmed.
                [] { saved(); hero.nick = "Abcdefghijkl"; }, BACK + BACK + "Z",
                [] { EXPECT_EQ(hero.nick, "Abcdefghijkl"); }},
        KeyCase{"DigitsKeypadFunctionAndPunctuationNeverType", naming,
                std::string{'0', '9', char(0x60), char(0x69), char(0x70), char(0xBA), char(0xBE), char(0x25)},
                [] { EXPECT_EQ(hero.nick, "____________"); }},
        KeyCase{"EnterPadsWithBlanksAndRequestsSave", naming, "BOB" + ENTER,
                [] {
                    // Three letters and nine blanks: the name keeps its twelve places, and the
                    // unused underscores become blanks.
                    EXPECT_EQ(hero.nick, "Bob         ");
                    EXPECT_TRUE(scritturaClassificaAggiornata);
                    EXPECT_TRUE(repeat);
                    EXPECT_FALSE(insertNick);
                }},
        KeyCase{"EnterWithNothingTypedGivesTwelveBlanks", naming, ENTER,
                [] { EXPECT_EQ(hero.nick, std::string(12, ' ')); }},
        KeyCase{"EnterWhenSavedRestartsWithoutSavingAgain", saved, ENTER,
                [] {
                    EXPECT_EQ(start, 4);
                    EXPECT_EQ(hero.lives, 3);
                    EXPECT_EQ(level, 1);
                    EXPECT_EQ(m, -1);
                    EXPECT_FALSE(scritturaClassificaAggiornata);
                    EXPECT_FALSE(repeat || insertNick || spaceToStart);
                    EXPECT_EQ(hero.nick, "____________");
                }},
        KeyCase{"EnterAfterARefusedSaveTriesItAgain", [] { saved(); lastSave.written = false; }, ENTER,
                [] {
                    // Enter restarts after a written save, as in the row above; with
                    // lastSave.written false it stays at game over, so the record is not lost.
                    EXPECT_EQ(hero.lives, 0);
                    EXPECT_TRUE(scritturaClassificaAggiornata);
                    // The padded name is unchanged, so the second try saves the same record.
                    EXPECT_EQ(hero.nick, "Bob         ");
                }},
        // A record the disk refused stays until saved or dropped: space asks first.
        KeyCase{"SpaceAfterARefusedSaveAsksFirst", [] { saved(); lastSave.written = false; }, SPACE,
                [] {
                    // Lives still at 0 mean no restart: the first space only opens the question.
                    EXPECT_EQ(hero.lives, 0);
                    EXPECT_EQ(hero.nick, "Bob         ");
                    EXPECT_TRUE(recordPending());
                    EXPECT_TRUE(cardShown()) << "the question";
                }},
        KeyCase{"SpaceAfterARefusedSaveRestartsOnceTheDropIsChosen", [] { saved(); lastSave.written = false; },
                SPACE + DOWN + ENTER, [] { EXPECT_EQ(start, 4); EXPECT_EQ(hero.lives, 3); }},
        KeyCase{"TheQuestionsFirstLineSavesAgain", [] { saved(); lastSave.written = false; }, SPACE + ENTER,
                [] {
                    // Enter takes the line marked when the question opens, which saves again. The
                    // row above needs DOWN first to reach the line that drops the record.
                    EXPECT_EQ(hero.lives, 0);
                    EXPECT_TRUE(scritturaClassificaAggiornata);
                    EXPECT_FALSE(cardShown());
                }},
        KeyCase{"EscLeavesTheQuestionAndTheRecordWaits", [] { saved(); lastSave.written = false; },
                SPACE + std::string(1, char(VK_ESCAPE)),
                [] {
                    EXPECT_EQ(hero.lives, 0);
                    EXPECT_FALSE(cardShown());
                    // Closing the question decides nothing: the record is neither saved nor
                    // dropped, and can still be dealt with later.
                    EXPECT_TRUE(recordPending());
                }},
        KeyCase{"SpaceWhenSavedRestarts", saved, SPACE,
                [] { EXPECT_EQ(start, 4); EXPECT_EQ(hero.lives, 3); EXPECT_FALSE(scritturaClassificaAggiornata); }},
        KeyCase{"SecondEnterBeforeTheSaveIsShownNeitherRestartsNorTypes", naming, "BOB" + ENTER + ENTER + "X",
                [] {
                    // The first Enter closes the name entry but the save has not been carried out
                    // yet, so the second finds neither a name to confirm nor a finished save to
                    // restart from.
                    EXPECT_EQ(hero.lives, 0);
                    EXPECT_EQ(hero.nick, "Bob         ");
                    EXPECT_TRUE(scritturaClassificaAggiornata);
                }},
        KeyCase{"EnterWhenSavedThenLettersTypeNothing", saved, ENTER + "AB" + ENTER,
                [] {
                    // The first Enter has already gone back to the start screen, where no name is
                    // being entered, so the letters and the second Enter find nothing to act on.
                    EXPECT_EQ(start, 4);
                    EXPECT_EQ(hero.nick, "____________");
                    EXPECT_FALSE(scritturaClassificaAggiornata || repeat);
                }},
        KeyCase{"NameKeysIgnoredWithoutNameEntry", notInTable, "AB" + BACK + ENTER,
                [] {
                    EXPECT_EQ(hero.nick, "____________");
                    EXPECT_FALSE(scritturaClassificaAggiornata);
                    EXPECT_FALSE(repeat);
                }},
        KeyCase{"NameKeysIgnoredInPlay", playing, "AB" + ENTER,
                [] { EXPECT_EQ(hero.nick, "____________"); EXPECT_FALSE(repeat); }}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The table row for this double state sees only how it ends; the log also shows that one space
// takes both steps, and in which order.
TEST(WindowProcedure, LevelPassedAndGameOverTogetherLogTwoLines) {
    std::ostringstream log;
    std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
    levelPassed();
    hero.lives = 0;
    spaceToStart = true;
    press(VK_SPACE);
    // Put back before the check, while log still exists.
    std::cout.rdbuf(saved);
    // The advance to level 2 comes first (1.1 and 900), then the restart at level 1 (1 and 1000).
    // The whole text is compared, so an extra line or a changed format fails too.
    EXPECT_EQ(log.str(), "difficolta: 1.1 clienti: 900\ndifficolta: 1 clienti: 1000\n");
}

TEST(WindowProcedure, OtherMessagesGoToDefaultHandling) {
    resetGame();
    EXPECT_EQ(WindowProcessMessages(nullptr, WM_KEYDOWN, VK_SPACE, 0), 0);
    EXPECT_EQ(WindowProcessMessages(nullptr, WM_CHAR, 'a', 0), 0);
    // A letter key normally brings both WM_KEYDOWN and WM_CHAR; typing from both would enter it
    // twice. The name is empty here, not twelve underscores, because resetGame alone opens no name
    // entry.
    EXPECT_EQ(hero.nick, "") << "character messages are not used for typing";
}

}  // namespace
