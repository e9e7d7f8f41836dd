// Frame composition read back from the back buffer, on pictures of one flat
// colour each so every layer can be told apart, and the countdown iterations.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "render/render.h"
#include "tests/app/game_window.h"
#include "tests/game/fixture.h"
#include "tests/support/pixels.h"

namespace fs = std::filesystem;

namespace {

// One row of the table below. rgb is 0xRRGGBB without alpha; writePicture adds the opaque alpha,
// and near() compares just these three channels.
struct Picture {
    const char* file;
    int w, h;
    std::uint32_t rgb;
};

// Every picture its own colour, at the size it is drawn.
const Picture PICTURES[] = {
    {"mugsleyLeft.png", 30, 97, 0xE01010}, {"mugsley.png", 30, 97, 0xE07010},
    {"cliente1.png", 43, 31, 0x10E010},    {"cliente2.png", 43, 31, 0x10A010},
    {"cliente3.png", 43, 31, 0x106010},    {"cliente4.png", 43, 31, 0x102010},
    {"cliente01.png", 43, 31, 0x1010E0},   {"cliente02.png", 43, 31, 0x1010A0},
    {"cliente03.png", 43, 31, 0x101060},   {"cliente04.png", 43, 31, 0x101020},
    {"boccale.png", 27, 35, 0xF0F000},     {"startFrame.jpg", 600, 400, 0xFFFFFF},
    {"startFrame1.jpg", 600, 400, 0x404040}, {"startFrame2.jpg", 600, 400, 0x808080},
    {"startFrame3.jpg", 600, 400, 0xC0C0C0}, {"levelPassed.jpg", 500, 332, 0xF000F0},
    {"faccina2.png", 150, 199, 0x00F0F0},  {"classifica.jpg", 600, 400, 0x000000},
    {"level1.jpg", 800, 550, 0x603000},    {"level002.jpg", 800, 550, 0x006030},
    {"level6.jpg", 800, 550, 0x305878},
};

// Looks a colour up by file name, so an expectation names a picture instead of repeating its
// number.
std::uint32_t colourOf(const char* file) {
    for (const Picture& p : PICTURES)
        if (std::string(p.file) == file) return p.rgb;
    // An unlisted name gives black, which is also the colour of classifica.jpg, so names passed
    // here must match the table exactly.
    return 0;
}

// Writes a one-colour picture in the format its extension asks for. PNG is lossless, which is why
// sprite checks can pass a tolerance of 0, while pictures saved as JPEG need the default tolerance
// of near().
void writePicture(const fs::path& path, int w, int h, std::uint32_t rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The alpha byte is forced to 0xFF because the table's colours leave it at zero, and a PNG
    // would store that as fully transparent.
    SDL_FillRect(s, nullptr, 0xFF000000u | rgb);
    if (path.extension() == ".png")
        IMG_SavePNG(s, path.c_str());
    else
        IMG_SaveJPG(s, path.c_str(), 100);
    SDL_FreeSurface(s);
}

// Reads the composed back buffer, not the window, so a test must render() or compose() before
// asking for a pixel.
std::uint32_t pixel(int x, int y) { return pixelAt(backbufferDC, x, y); }

// JPEG keeps a flat colour within a few levels.
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tolerance = 6) {
    // Blue, green and red are compared one by one and the top byte is ignored. The limit is
    // inclusive: with the default 6, 0x663000 still matches 0x603000, but 0x673000 does not.
    for (int shift : {0, 8, 16}) {
        const int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "pixel 0x" << got << ", expected 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

// The window and the picture folder are made once for the suite, while the game state is reset
// before each test. Whatever the renderer keeps between frames can therefore carry over from one
// test to the next.
class Frame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Entering the scratch folder comes first because "media" is a relative path, and the
        // pictures must be on disk before the window is opened with them.
        scratch.enter("frame");
        fs::create_directory("media");
        for (const Picture& p : PICTURES) writePicture(fs::path("media") / p.file, p.w, p.h, p.rgb);
        ASSERT_NE(apptest::openGameWindowWithPictures(), nullptr);
    }
    static void TearDownTestSuite() { scratch.leave(); }
    void SetUp() override {
        // A fatal failure in SetUpTestSuite does not by itself stop the tests, so each one checks
        // the window again.
        ASSERT_NE(window, nullptr) << "no window under the dummy video driver";
        gametest::resetGame();
        // Console output is diverted into log, so a test can also notice text being printed.
        saved = std::cout.rdbuf(log.rdbuf());
        newGame();
        // Zero means in play: no start or countdown picture hides the playfield. Tests that need
        // those set start themselves.
        start = 0;
        // Replaces the real wait by recording its length, so countdown tests finish at once. The
        // lambda can do without a capture because sleeps is static.
        countdownSleep = [](DWORD ms) { sleeps.push_back(ms); };
        sleeps.clear();
    }
    // The old buffer must go back before the fixture is destroyed, since cout would otherwise keep
    // writing into the dead log.
    void TearDown() override { std::cout.rdbuf(saved); }

    // Activates a slot directly in the game's table and returns a reference to it. Fields other
    // than these three keep what the reset left. Being static, it can also be called from lambdas
    // without a capture.
    static clients& customer(int counter, int slot, int posx, int beers) {
        clients& c = tavoli[counter].clienti[slot];
        c.attivo = 1;
        c.posx = posx;
        c.birreRichieste = beers;
        return c;
    }
    static drink& mug(int counter, int slot, int posx) {
        drink& d = tavoli[counter].boccali[slot];
        d.attivo = 1;
        d.posx = posx;
        return d;
    }

    static inline apptest::Scratch scratch;
    static inline std::vector<DWORD> sleeps;
    std::ostringstream log;
    std::streambuf* saved = nullptr;
};

TEST_F(Frame, SpritesLandInTheirRectangles) {
    customer(0, 0, 100, 2);
    mug(1, 0, 300);
    hero.pos = 3;  // level 1: (720, 431), facing left
    render();

    const std::uint32_t background = colourOf("level1.jpg");
    // Customer: 43 x 31 at (posx, 103).
    EXPECT_TRUE(near(pixel(100, 103), colourOf("cliente2.png"), 0));
    // Last pixel inside: 100 + 43 - 1 = 142 and 103 + 31 - 1 = 133. The three checks after it step
    // one pixel or so outside, to the left, right and below.
    EXPECT_TRUE(near(pixel(142, 133), colourOf("cliente2.png"), 0));
    EXPECT_TRUE(near(pixel(99, 110), background));
    EXPECT_TRUE(near(pixel(143, 110), background));
    EXPECT_TRUE(near(pixel(120, 134), background));
    // Mug: 27 x 35 at (posx, 228).
    EXPECT_TRUE(near(pixel(300, 228), colourOf("boccale.png"), 0));
    // The far corner again: 300 + 27 - 1 = 326 and 228 + 35 - 1 = 262.
    EXPECT_TRUE(near(pixel(326, 262), colourOf("boccale.png"), 0));
    EXPECT_TRUE(near(pixel(327, 240), background));
    EXPECT_TRUE(near(pixel(310, 263), background));
    // Bartender: 30 x 97 at posBarMan.
    EXPECT_TRUE(near(pixel(720, 431), colourOf("mugsleyLeft.png"), 0));
    // 720 + 30 - 1 = 749 and 431 + 97 - 1 = 527.
    EXPECT_TRUE(near(pixel(749, 527), colourOf("mugsleyLeft.png"), 0));
    EXPECT_TRUE(near(pixel(750, 480), background));
    EXPECT_TRUE(near(pixel(735, 528), background));
}

TEST_F(Frame, PicturesFollowOrientationAndBeers) {
    level = 2;  // counters 0 and 1 face the other way
    // init() follows the change of level so that the counters are set up for level 2 before anyone
    // is placed on them.
    init();
    customer(0, 0, 500, 4);
    customer(2, 0, 100, 3);
    render();
    // Counter 0 is turned round, so four beers select cliente04.png; counter 2 is not, so three
    // beers select cliente3.png.
    EXPECT_TRUE(near(pixel(510, 110), colourOf("cliente04.png"), 0));
    EXPECT_TRUE(near(pixel(110, 330), colourOf("cliente3.png"), 0));
    EXPECT_TRUE(near(pixel(75, 120), colourOf("mugsley.png"), 0)) << "facing right at (70, 100)";

    tavoli[0].clienti[0].birreRichieste = 5;  // no picture for that
    hero.pos = 2;
    render();
    // With no matching picture the customer is skipped and the background shows where it stood.
    EXPECT_TRUE(near(pixel(510, 110), colourOf("level002.jpg")));
    EXPECT_TRUE(near(pixel(695, 330), colourOf("mugsleyLeft.png"), 0));
}

TEST_F(Frame, LayersCoverEachOtherInOrder) {
    customer(0, 0, 100, 1);
    customer(0, 1, 120, 2);   // the higher slot on top
    mug(0, 0, 130);           // the mug over both customers
    render();
    // Customer 0 spans x 100 to 142, customer 1 spans 120 to 162 and the mug 130 to 156. So x 110
    // meets the first customer alone, 125 the overlap of the two, and 135 all three.
    EXPECT_TRUE(near(pixel(110, 110), colourOf("cliente1.png"), 0));
    EXPECT_TRUE(near(pixel(125, 106), colourOf("cliente2.png"), 0));
    EXPECT_TRUE(near(pixel(135, 125), colourOf("boccale.png"), 0));

    mug(3, 0, 715);           // the bartender over a mug
    hero.pos = 3;
    render();
    // The mug spans x 715 to 741 and the bartender starts at 720: they overlap at 725, while 716
    // is mug alone.
    EXPECT_TRUE(near(pixel(725, 460), colourOf("mugsleyLeft.png"), 0));
    EXPECT_TRUE(near(pixel(716, 460), colourOf("boccale.png"), 0));
}

TEST_F(Frame, StartAndCountdownPicturesCoverThePlayfield) {
    customer(1, 0, 300, 1);
    hero.pos = 3;
    const std::pair<int, const char*> layers[] = {
        {4, "startFrame.jpg"}, {3, "startFrame3.jpg"}, {2, "startFrame2.jpg"}, {1, "startFrame1.jpg"}};
    for (auto [value, file] : layers) {
        start = value;
        render();
        EXPECT_TRUE(near(pixel(310, 220), colourOf(file))) << "start " << value;
        // The picture's top left corner is (100, 50), so the next check, at x 99, must already
        // show the level.
        EXPECT_TRUE(near(pixel(100, 50), colourOf(file))) << "start " << value;
        EXPECT_TRUE(near(pixel(99, 300), colourOf("level1.jpg"))) << "start " << value;
        EXPECT_TRUE(near(pixel(730, 460), colourOf("mugsleyLeft.png"), 0)) << "the bartender outside the picture";
    }
    start = 0;
    render();
    // The customer was there all along at x 300 to 342; it appears once no picture covers it.
    EXPECT_TRUE(near(pixel(310, 220), colourOf("cliente1.png"), 0));
}

TEST_F(Frame, LevelPassedPanelWithItsFaceOverEverything) {
    customer(0, 0, 300, 1);
    nuovoLivello = true;
    render();
    EXPECT_TRUE(near(pixel(160, 110), colourOf("levelPassed.jpg")));
    // The panel's last pixel: from a corner at (150, 100), 150 + 500 - 1 = 649 and 100 + 332 - 1 =
    // 431.
    EXPECT_TRUE(near(pixel(649, 431), colourOf("levelPassed.jpg")));
    EXPECT_TRUE(near(pixel(320, 170), colourOf("faccina2.png"), 0));
    // The face starts at (320, 170), so it ends at 320 + 150 - 1 = 469 and 170 + 199 - 1 = 368.
    EXPECT_TRUE(near(pixel(469, 368), colourOf("faccina2.png"), 0));
    EXPECT_TRUE(near(pixel(310, 110), colourOf("levelPassed.jpg"))) << "the customer is covered";
    EXPECT_TRUE(near(pixel(650, 300), colourOf("level1.jpg")));
}

TEST_F(Frame, LeaderboardDrawnOverTheLevelPassedPanel) {
    nuovoLivello = true;
    hero.lives = 0;
    // The step runs before drawing because reading and merging the leaderboard belong to it, not
    // to render().
    frameStep();
    render();
    EXPECT_TRUE(near(pixel(110, 60), colourOf("classifica.jpg")));
    EXPECT_TRUE(near(pixel(330, 175), colourOf("classifica.jpg"))) << "over the face";
    EXPECT_TRUE(near(pixel(50, 300), colourOf("level1.jpg")));
}

// Levels past the sixth play on its counters and show its picture; a level
// whose picture is missing shows the fill colour.
TEST_F(Frame, BackgroundOfEachLevel) {
    const struct {
        int level;
        std::uint32_t rgb;
    } cases[] = {
        {1, colourOf("level1.jpg")}, {2, colourOf("level002.jpg")}, {6, colourOf("level6.jpg")},
        {7, colourOf("level6.jpg")}, {12, colourOf("level6.jpg")},
        {3, 0x289797},  // its picture is missing from this media folder
        {6, colourOf("level6.jpg")},
    };
    // Level 6 comes again after the missing picture, which shows that a failed load does not
    // stick. Both sample points lie away from the figures.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        level = c.level;
        init();
        render();
        EXPECT_TRUE(near(pixel(400, 300), c.rgb));
        EXPECT_TRUE(near(pixel(20, 530), c.rgb));
    }
}

// Composing draws what was prepared for the frame and decodes nothing itself:
// a level whose background the frame's preparation has not yet made shows the
// bare fill, and the next prepared frame shows its picture.
TEST_F(Frame, ComposingDecodesNoBackground) {
    level = 1;
    render();
    level = 2;
    // Calling compose() directly leaves out the preparation that render() does first.
    compose(frameContent(comfort.view));
    EXPECT_TRUE(near(pixel(400, 300), 0x289797)) << "decoded while composing";
    render();
    EXPECT_TRUE(near(pixel(400, 300), colourOf("level002.jpg")));
    level = 1;
    render();
}

TEST_F(Frame, StatusLineIconsAndTexts) {
    hero.lives = 3;
    render();
    for (int x : {200, 250, 300}) {
        EXPECT_TRUE(near(pixel(x, 10), colourOf("boccale.png"), 0)) << x;
        // Far corner of an icon drawn at (x, 10): x + 27 - 1 and 10 + 35 - 1 = 44. With three
        // lives, x 350 is where a fourth would begin.
        EXPECT_TRUE(near(pixel(x + 26, 44), colourOf("boccale.png"), 0)) << x;
    }
    EXPECT_TRUE(near(pixel(227, 20), colourOf("level1.jpg")));
    EXPECT_TRUE(near(pixel(350, 20), colourOf("level1.jpg")));

    hero.lives = 1;
    render();
    EXPECT_TRUE(near(pixel(210, 20), colourOf("boccale.png"), 0));
    EXPECT_TRUE(near(pixel(260, 20), colourOf("level1.jpg")));

    // Blue text in the corners of the level, score and frame-time texts.
    auto blueIn = [](int x0, int y0, int x1, int y1) {
        int blue = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = pixel(x, y);
                if ((p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60) ++blue;
            }
        return blue;
    };
    EXPECT_GT(blueIn(10, 20, 120, 46), 40) << "level text";
    EXPECT_GT(blueIn(10, 50, 120, 76), 40) << "score text";
    EXPECT_GT(blueIn(130, 20, 195, 46), 20) << "lives label";
    EXPECT_GT(blueIn(730, 5, 800, 20), 10) << "frame time";
    // A control: an empty strip must count nothing, or the minimums above would prove little.
    EXPECT_EQ(blueIn(10, 90, 120, 100), 0);
}

TEST_F(Frame, FrameTimeReadoutRefreshesEvery50thIteration) {
    milliseconds = 17;
    for (cont = 1; cont < 50; ++cont) {
        frameStep();
        render();
    }
    // Iterations 1 to 49 leave the shown value at its reset state although milliseconds is already
    // 17.
    EXPECT_EQ(milliseconds2, 0);
    cont = 50;
    frameStep();
    render();
    EXPECT_EQ(milliseconds2, 17);
    milliseconds = 40;
    cont = 99;
    frameStep();
    render();
    // The new time of 40 waits: 99 is not a multiple of 50, 100 is.
    EXPECT_EQ(milliseconds2, 17);
    cont = 100;
    frameStep();
    render();
    EXPECT_EQ(milliseconds2, 40);
}

TEST_F(Frame, BackgroundIsDecodedOncePerLevel) {
    render();
    EXPECT_TRUE(near(pixel(400, 300), colourOf("level1.jpg")));
    // Changing the file behind the renderer's back tells a kept picture from one decoded again.
    writePicture("media/level1.jpg", 800, 550, 0x2040C0);
    render();
    EXPECT_TRUE(near(pixel(400, 300), colourOf("level1.jpg"))) << "still the picture decoded for this level";
    level = 2;
    render();
    level = 1;
    render();
    EXPECT_TRUE(near(pixel(400, 300), 0x2040C0)) << "decoded afresh when the level changed";
    // Restores the file, then draws level 2 so that the blue picture kept for level 1 is dropped
    // before another test uses it.
    writePicture("media/level1.jpg", 800, 550, colourOf("level1.jpg"));
    level = 2;
    render();
}

// Drawing only draws: the frame's step has done what changes the game, so
// composing the same contents again gives the same picture and touches
// nothing, not even on the leaderboard's first frame with a save pending,
// whose merge and save are the step's.
TEST_F(Frame, ComposingTheSameContentsTwiceDrawsTheSameAndChangesNothing) {
    // Snapshot of what composing might disturb: the frame's contents, counters, leaderboard flags
    // and names, the save file's bytes and the console output. The defaulted comparison covers
    // every field, so a new one is checked as soon as state() fills it.
    struct State {
        FrameContent drawn;
        int cont, milliseconds2, m;
        bool read, placed, naming, confirmed, saving, restartable;
        std::string nick, names[TOP_ROWS];
        TableTrouble trouble;
        std::string file, log;
        bool operator==(const State&) const = default;
    };
    auto state = [this] {
        std::ifstream in(CLASSIFICA_FILE, std::ios::binary);
        std::ostringstream file;
        file << in.rdbuf();
        // The initialisers follow the declaration order of State. names starts empty here because
        // an array cannot be initialised from n2 directly; the loop below copies it.
        State st{frameContent(comfort.view), cont, milliseconds2, m, classificaLetta, record, insertNick,
                 repeat, scritturaClassificaAggiornata, spaceToStart, hero.nick, {}, tableTrouble, file.str(),
                 log.str()};
        for (int i = 0; i < TOP_ROWS; ++i) st.names[i] = n2[i];
        return st;
    };
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool step;  // the frame's step first, as the loop runs it
    } cases[] = {
        {"in play at a figure's frame", [] { customer(0, 0, 100, 2); mug(1, 0, 300); cont = 50; milliseconds = 17; }, false},
        {"level passed, paused", [] { nuovoLivello = true; comfort.view.paused = true; }, true},
        {"a notice", [] { notice = Notice{L"Sound off", adesso() + std::chrono::seconds(5)}; }, true},
        {"game over, unread, a save pending", [] { hero.lives = 0; scritturaClassificaAggiornata = true; }, false},
        {"naming, after the step", [] { hero.lives = 0; }, true},
        {"saved, after the step", [] { hero.lives = 0; m = 0; classificaLetta = record = repeat = true;
                                        scritturaClassificaAggiornata = true; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test, not per case, so each case resets the game, the settings and
        // the log itself.
        gametest::resetGame();
        newGame();
        start = 0;
        comfort = Comfort{};
        notice = {};
        tableTrouble = {};
        log.str("");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the step may read it. Rewriting it also undoes a save made by an earlier case.
        std::ofstream(CLASSIFICA_FILE, std::ios::binary) << "900 Ann\n";
        c.setUp();
        if (c.step) frameStep();
        const State before = state();
        compose(frameContent(comfort.view));
        // The pixels are copied out now because the second compose() draws over the same back
        // buffer.
        const Pixels first = readPixels(backbufferDC);
        EXPECT_TRUE(state() == before) << "composing changed the game";
        compose(frameContent(comfort.view));
        EXPECT_TRUE(readPixels(backbufferDC) == first) << "the same contents, another picture";
        EXPECT_TRUE(state() == before) << "composing changed the game";
    }
    // These globals and the save file would outlive the test, so they are cleared for the ones
    // after it.
    notice = {};
    comfort = Comfort{};
    std::filesystem::remove(CLASSIFICA_FILE);
}

TEST_F(Frame, CountdownTakesThreeIterationsOfOneSecond) {
    MSG msg = {};
    start = 3;
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) {
        frameIteration(&msg);
        drawn.push_back(start);
    }
    // Each value is start after an iteration: 3 becomes 2, 1, then 0, and the fourth iteration
    // runs in play without sleeping.
    EXPECT_EQ(drawn, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(sleeps, (std::vector<DWORD>{1000, 1000, 1000}));
    // Countdown iterations advance cont just as the one in play does.
    EXPECT_EQ(cont, 4);
    start = 4;
    frameIteration(&msg);
    EXPECT_EQ(sleeps.size(), 3u) << "waiting for space never sleeps";
    EXPECT_TRUE(near(pixel(400, 300), colourOf("startFrame.jpg")));
}

TEST_F(Frame, UpdateStepRunsOnlyInPlay) {
    MSG msg = {};
    nClienti = 1;  // a customer on every counter at every step
    start = 4;
    frameIteration(&msg);
    // At start 4 the iteration draws but does not update, so no customer arrives even though one
    // is due at every step.
    EXPECT_EQ(tavoli[0].clienti[0].attivo, 0);
    start = 0;
    frameIteration(&msg);
    for (int i = 0; i < NUM_TABLES; ++i) EXPECT_EQ(tavoli[i].clienti[0].attivo, 1) << i;
}

}  // namespace
