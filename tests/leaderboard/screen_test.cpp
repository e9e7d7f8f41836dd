// The leaderboard frame drawn headless into a back buffer and read back pixel
// by pixel: rows, highlighting, messages, and the flags across frames.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <functional>
#include <iostream>

#include "fixture.h"
#include "leaderboard/screen.h"
#include "leaderboard/topscores.h"
#include "render/assets.h"
#include "platform/sdl/gdiplus.h"
#include "render/widen.h"
#include "tests/support/pixels.h"

namespace {

using Gdiplus::Graphics;

constexpr std::uint32_t PANEL = 0xFF000060;  // a plain navy stand-in for the table picture

// The limits leave slack for text smoothing: a full red pixel passes, a faint edge pixel blended
// into the navy panel does not. White and yellow differ in the blue channel alone.
bool isRed(std::uint32_t p) { return ((p >> 16) & 0xFF) >= 200 && ((p >> 8) & 0xFF) <= 60 && (p & 0xFF) <= 60; }
bool isWhite(std::uint32_t p) { return ((p >> 16) & 0xFF) >= 200 && ((p >> 8) & 0xFF) >= 200 && (p & 0xFF) >= 200; }
bool isYellow(std::uint32_t p) { return ((p >> 16) & 0xFF) >= 200 && ((p >> 8) & 0xFF) >= 200 && (p & 0xFF) <= 60; }

struct Frame {
    std::vector<std::uint32_t> px;
    // Pixels lie row after row, `WIDTH` to a row. The alpha byte is forced to opaque so that
    // comparisons see colour alone. Nothing checks the range: x and y must lie inside the frame.
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * WIDTH + x] | 0xFF000000; }
};

// The pixels of one colour inside a rectangle [x0, x1) by [y0, y1).
struct Box {
    // The starting values are an empty box: the first matching pixel replaces all four edges. With
    // no match `left` stays huge and would pass a "not left of" check, so the tests look at
    // `count` as well.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, count = 0;
};

// Scans the half-open rectangle, by default the whole frame, and widens the box with every match.
// The edges are inclusive: a single pixel at x = 160 gives left and right both 160.
Box find(const Frame& f, bool (*colour)(std::uint32_t), int x0 = 0, int y0 = 0, int x1 = WIDTH, int y1 = HEIGHT) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (colour(f.at(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

// Exact equality, with no tolerance: a region matches only if the same text was drawn in the same
// font, colour and place.
bool sameRegion(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// Gives each test its own back buffer and placeholder name, while fonts and panel picture are
// loaded once for the suite. A test writes a table file, calls `frame` for each turn of the loop,
// and compares the pixels with a `reference` drawn by plain calls.
class LeaderboardScreen : public InTempDir {
protected:
    static void SetUpTestSuite() {
        ULONG_PTR token = 0;
        // GDI+ has to be running before any font or bitmap object is made, so this comes ahead of
        // `createFonts`.
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, nullptr, nullptr), Gdiplus::Ok);
        createFonts();
        ASSERT_EQ(font3->GetLastStatus(), Gdiplus::Ok);
        ASSERT_EQ(font4->GetLastStatus(), Gdiplus::Ok);
        // The process id in the name keeps test programs running at the same time from writing or
        // removing each other's picture.
        panelPath = (std::filesystem::temp_directory_path() / ("mugsley-panel-" + std::to_string(::getpid()) + ".png")).string();
        // A tenth of the drawn size, 60 by 40 for 600 by 400. As it is one flat colour, stretching
        // it leaves every pixel at `PANEL`, which lets the tests compare exactly.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 60, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, PANEL);
        ASSERT_EQ(IMG_SavePNG(s, panelPath.c_str()), 0);
        SDL_FreeSurface(s);
        topScore = new Gdiplus::Bitmap(widen(panelPath).c_str());
        ASSERT_EQ(topScore->GetLastStatus(), Gdiplus::Ok);
    }
    static void TearDownTestSuite() { std::filesystem::remove(panelPath); }
    static inline std::string panelPath;  // the stand-in picture, shared by the suite

    void SetUp() override {
        InTempDir::SetUp();
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(nullptr, WIDTH, HEIGHT);
        // Until a bitmap is selected, a memory device context has only a one-pixel surface; from
        // here on all drawing lands in `bmp`, where `grab` reads it.
        SelectObject(dc, bmp);
        black = CreateSolidBrush(RGB(0, 0, 0));
        hero.nick = PLACEHOLDER;
    }
    void TearDown() override {
        // The context goes first: GDI does not delete a bitmap that is still selected into one.
        DeleteDC(dc);
        DeleteObject(bmp);
        DeleteObject(black);
        InTempDir::TearDown();
    }

    Frame grab() {
        return Frame{readPixels(dc).rgb};
    }

    void clear() {
        // Right and bottom of a `RECT` are exclusive for `FillRect`, so these bounds cover the
        // frame exactly.
        const RECT all{0, 0, WIDTH, HEIGHT};
        FillRect(dc, &all, black);
    }

    // One leaderboard frame over a black playfield, as the frame loop makes
    // it: its step, then its drawing.
    Frame frame(int score) {
        // Clearing first keeps the previous frame, or a reference drawn in between, from showing
        // through outside the panel.
        clear();
        Graphics gf(dc);
        std::ostringstream out;
        // The step reports reading the file on `std::cout`. Its text is caught here and added to
        // `log`, which grows over all frames of a test, so a second read would show up there.
        auto* old = std::cout.rdbuf(out.rdbuf());
        leaderboardStep(hero.nick, score);
        classifica(leaderboard, &gf);
        // The old buffer goes back before `out` is destroyed, or `std::cout` would be left
        // pointing at a dead one.
        std::cout.rdbuf(old);
        log += out.str();
        return grab();
    }

    // The same playfield and panel with only what draw() adds.
    Frame reference(const std::function<void(Graphics&)>& draw) {
        // This draws into the same bitmap as `frame`. A frame to be compared must have been
        // grabbed before, and a later look at `dc` sees the reference.
        clear();
        Graphics gf(dc);
        // The panel's rectangle is x 100 to 699 and y 50 to 449. It has to match the one the
        // leaderboard uses, since smoothed text blends with what lies under it.
        gf.DrawImage(topScore, 100, 50, 600, 400);
        draw(gf);
        return grab();
    }

    Frame referenceText(const std::wstring& text, const Font* f, float x, float y, Gdiplus::Color colour) {
        // Capturing by reference is fine here: `reference` runs the function before it returns and
        // does not keep it.
        return reference([&](Graphics& gf) {
            const Gdiplus::SolidBrush brush(colour);
            gf.DrawString(text.c_str(), -1, f, Gdiplus::PointF(x, y), &brush);
        });
    }

    // What the window procedure does on Enter.
    void pressEnter() {
        // This only asks for the save; the next `frame` carries it out. A test that checks the
        // file must therefore draw a frame after calling this.
        scritturaClassificaAggiornata = true;
        // The places not typed become blanks, so the length stays the same: "B" and eleven
        // underscores is saved as "B" and eleven blanks.
        for (char& c : hero.nick)
            if (c == '_') c = ' ';
        repeat = true;
        insertNick = false;
    }

    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HBRUSH black = nullptr;
    std::string log;
};

// Rows of rank 1 up to rank-1 beating 300, the rest below it: a game of 300
// points then takes the given rank.
std::vector<Row> tableWithRoomAt(int rank) {
    // For rank 3 the scores are 1000, 990, then 198, 197 and so on, so 300 comes third. For rank
    // 21 all twenty rows run from 1000 down to 810, and 300 finds no place.
    std::vector<Row> rows;
    for (int i = 0; i < TOP_ROWS; ++i)
        rows.push_back({i < rank - 1 ? 1000 - 10 * i : 200 - i, "Name" + std::to_string(i)});
    return rows;
}

// The first number is alpha, then red, green and blue.
const Gdiplus::Color WHITE(255, 255, 255, 255);
const Gdiplus::Color RED(255, 255, 0, 0);
const Gdiplus::Color YELLOW(255, 255, 255, 0);
const std::string SORRY = "Sorry you didn't enter topscores, press space to restart";
const std::string NAME_IT = "Compliments! new record: write your name and press enter";
const std::string SAVED = "Compliments! new record: press enter to restart";

// The message band below the rows: only the message is drawn there.
constexpr int BAND_TOP = 395, BAND_BOTTOM = 450;

TEST_F(LeaderboardScreen, PanelFillsItsRectangleUnderTheRows) {
    const Frame f = frame(0);
    // The corners just inside the panel and, below, points one pixel outside it pin all four
    // edges. The fifth point, 400,100, lies above the first row at y = 130.
    for (auto [x, y] : {std::pair{100, 50}, {699, 50}, {100, 449}, {699, 449}, {400, 100}})
        EXPECT_EQ(f.at(x, y), PANEL) << x << "," << y;
    for (auto [x, y] : {std::pair{99, 50}, {100, 49}, {700, 449}, {699, 450}})
        EXPECT_EQ(f.at(x, y), 0xFF000000u) << x << "," << y;
}

TEST_F(LeaderboardScreen, PlayerRowIsRedAtItsRankAndTheOthersWhite) {
    struct Case {
        int rank, x, y;
    };
    // Ten rows to a column, 25 pixels apart from y = 130. Rank 13 is third in the right column: x
    // = 450, y = 130 + 2 * 25 = 180. The cases take both ends of both columns.
    for (const Case c : {Case{3, 160, 180}, Case{10, 160, 355}, Case{13, 450, 180}, Case{1, 160, 130}, Case{20, 450, 355}}) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        writeBytes(CLASSIFICA_FILE, fileText(tableWithRoomAt(c.rank)));
        // Without the reset the rows read for the case before would stay in use, as the file is
        // read once per game over.
        resetGameOver();
        const Frame f = frame(300);
        EXPECT_EQ(m, c.rank - 1);

        const Box all = find(f, isRed);
        // A row is 150 pixels of rank and name, then the points in the next 100, each in its own
        // box so that neither can hide the lack of the other.
        const Box row = find(f, isRed, c.x, c.y, c.x + 150, c.y + 25);
        const Box points = find(f, isRed, c.x + 150, c.y, c.x + 250, c.y + 25);
        ASSERT_GT(row.count, 30);
        ASSERT_GT(points.count, 10);
        // `find` over the whole frame counts red wherever it is, so equal sums leave none for
        // another row or for the message.
        EXPECT_EQ(all.count, row.count + points.count) << "red only in the player's row";
        EXPECT_GE(row.left, c.x + 1) << "the row text starts with a blank";
        EXPECT_LE(row.left, c.x + 12);
        EXPECT_LE(row.top, c.y + 10);
        EXPECT_GE(points.left, c.x + 150);
        EXPECT_LE(points.left, c.x + 156);

        // Exactly the text " <rank>. ____________" and the points, nothing else.
        const Frame expected = reference([&](Graphics& gf) {
            const Gdiplus::SolidBrush red(RED);
            const std::wstring text = L" " + std::to_wstring(c.rank) + L". " + widen(PLACEHOLDER);
            gf.DrawString(text.c_str(), -1, font3, Gdiplus::PointF(c.x, c.y), &red);
            gf.DrawString(L"300", -1, font3, Gdiplus::PointF(c.x + 150, c.y), &red);
        });
        EXPECT_TRUE(sameRegion(f, expected, c.x, c.y, c.x + 250, c.y + 25));

        // Every other row is white in its place.
        for (int i = 0; i < TOP_ROWS; ++i) {
            if (i == c.rank - 1) continue;
            // The same grid worked from a zero-based row: row 12 gives x = 450 and y = 130 + 25 *
            // 2 = 180.
            const int x = i < 10 ? 160 : 450, y = 130 + 25 * (i % 10);
            EXPECT_GT(find(f, isWhite, x, y, x + 150, y + 25).count, 30) << "row " << i + 1;
            EXPECT_GT(find(f, isWhite, x + 150, y, x + 250, y + 25).count, 10) << "points " << i + 1;
        }
    }
}

TEST_F(LeaderboardScreen, EachStateShowsItsMessage) {
    struct Case {
        const char* what;
        std::vector<Row> file;
        // Whether the name counts as confirmed. It sets `repeat` alone, without asking for a save,
        // so the case tests the message and not the file.
        bool confirmed;
        std::string text;
        float x;
        Gdiplus::Color colour;
        bool (*isColour)(std::uint32_t);
    };
    const std::vector<Case> cases = {
        {"not in the table", tableWithRoomAt(21), false, SORRY, 160, WHITE, isWhite},
        {"naming", tableWithRoomAt(5), false, NAME_IT, 130, YELLOW, isYellow},
        {"saved", tableWithRoomAt(5), true, SAVED, 160, WHITE, isWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(CLASSIFICA_FILE, fileText(c.file));
        resetGameOver();
        // Set after `resetGameOver`, so that the reset cannot undo it, and before the frame that
        // has to show it.
        repeat = c.confirmed;
        const Frame f = frame(300);
        const Box message = find(f, c.isColour, 0, BAND_TOP, WIDTH, BAND_BOTTOM);
        // An assertion, not an expectation: with no pixel found the box edges below would mean
        // nothing.
        ASSERT_GT(message.count, 100);
        EXPECT_GE(message.left, static_cast<int>(c.x));
        // A few pixels of slack, since the first letter's ink starts a little right of the point
        // where the text is drawn.
        EXPECT_LE(message.left, static_cast<int>(c.x) + 4);
        EXPECT_GE(message.top, 400);
        Gdiplus::RectF words;
        Graphics(dc).MeasureString(widen(c.text).c_str(), -1, font4, Gdiplus::PointF(0, 0), &words);
        // The words are measured at the origin, so their width is added to the message's own x.
        // This catches a message cut short or run on.
        EXPECT_NEAR(message.right, c.x + words.Width, 4) << "as wide as its words";
        // Drawn only now because it overwrites the buffer; `f` already holds its own copy of the
        // frame.
        const Frame expected = referenceText(widen(c.text), font4, c.x, 400, c.colour);
        EXPECT_TRUE(sameRegion(f, expected, 0, BAND_TOP, WIDTH, BAND_BOTTOM)) << "the exact words";
    }
}

TEST_F(LeaderboardScreen, NamingThenEnterSavesAndOffersTheRestart) {
    // 300 points fall between Ann's 500 and Cid's 100, so the player's row is the second one, at y
    // = 130 + 25 = 155.
    writeBytes(CLASSIFICA_FILE, fileText(padded({{500, "Ann"}, {100, "Cid"}})));
    const int score = 300;

    const Frame first = frame(score);
    EXPECT_EQ(log, "reading topscores\n");
    EXPECT_TRUE(classificaLetta);
    EXPECT_TRUE(record);
    EXPECT_TRUE(insertNick);
    EXPECT_FALSE(spaceToStart) << "no restart before the name is confirmed";
    EXPECT_EQ(m, 1);
    EXPECT_GT(find(first, isRed, 160, 155, 400, 180).count, 30);
    EXPECT_GT(find(first, isYellow, 0, BAND_TOP, WIDTH, BAND_BOTTOM).count, 100);

    // The key B: the row shows it from the second frame drawn after the key.
    hero.nick = "B" + std::string(NICK_LENGTH - 1, '_');
    const Frame afterKey = frame(score);
    // The table already holds the new name at the end of this frame, while the pixels checked
    // below still show the old one: the drawing runs one frame behind the typing.
    EXPECT_EQ(n2[1], hero.nick);
    EXPECT_EQ(m, 1) << "the row stays the player's while the name changes";
    // The region stops at x = 310, where the points begin, so it compares rank and name alone.
    EXPECT_TRUE(sameRegion(first, afterKey, 160, 155, 310, 180)) << "still the old name";
    const Frame next = frame(score);
    const Frame typed = reference([&](Graphics& gf) {
        const Gdiplus::SolidBrush red(RED);
        gf.DrawString(widen(" 2. " + hero.nick).c_str(), -1, font3, Gdiplus::PointF(160, 155), &red);
    });
    EXPECT_TRUE(sameRegion(next, typed, 160, 155, 310, 180)) << "B and eleven underscores";
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(padded({{500, "Ann"}, {100, "Cid"}}))) << "nothing saved yet";

    pressEnter();
    // The frame after Enter does the save, so the file can be checked straight after it.
    const Frame saved = frame(score);
    const std::string expected = fileText(padded({{500, "Ann"}, {300, "B           "}, {100, "Cid"}}));
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), expected);
    EXPECT_FALSE(scritturaClassificaAggiornata);
    // `pressEnter` cleared this flag, so finding it true shows that the frame set it again.
    EXPECT_TRUE(insertNick) << "Enter stays active";
    EXPECT_TRUE(spaceToStart);
    EXPECT_EQ(find(saved, isRed).count, 0) << "every row white once confirmed";
    EXPECT_GT(find(saved, isWhite, 160, 155, 400, 180).count, 30);
    const Frame savedMessage = referenceText(widen(SAVED), font4, 160, 400, WHITE);
    EXPECT_TRUE(sameRegion(saved, savedMessage, 0, BAND_TOP, WIDTH, BAND_BOTTOM));

    // Later frames draw without saving; a second Enter writes the same table again.
    const auto written = std::filesystem::last_write_time(CLASSIFICA_FILE);
    // Moved an hour back, the file's time gives away any write, even one made within the clock's
    // smallest step of the first save.
    std::filesystem::last_write_time(CLASSIFICA_FILE, written - std::chrono::hours(1));
    frame(score);
    EXPECT_EQ(std::filesystem::last_write_time(CLASSIFICA_FILE), written - std::chrono::hours(1));
    pressEnter();
    frame(score);
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), expected);
    // The content is the same after the second save, so only the changed time can prove that it
    // took place.
    EXPECT_NE(std::filesystem::last_write_time(CLASSIFICA_FILE), written - std::chrono::hours(1))
        << "the second Enter wrote nothing";
    EXPECT_EQ(log, "reading topscores\n") << "the file is read once per game over";
}

TEST_F(LeaderboardScreen, AGameOutsideTheTableNeverNamesARow) {
    const auto rows = tableWithRoomAt(21);
    writeBytes(CLASSIFICA_FILE, fileText(rows));
    // Three frames, as the flags could be right on the first one and go wrong once the table has
    // been read.
    for (int i = 0; i < 3; ++i) {
        const Frame f = frame(5);
        EXPECT_FALSE(record);
        EXPECT_FALSE(insertNick);
        EXPECT_TRUE(spaceToStart);
        // No row belongs to the player here, so neither a red row nor a changed table may appear.
        EXPECT_EQ(m, -1);
        EXPECT_EQ(find(f, isRed).count, 0);
        EXPECT_EQ(newTable(), rows);
    }
    EXPECT_EQ(log, "reading topscores\n");
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

TEST_F(LeaderboardScreen, OldRowNamedLikeThePlaceholderIsTakenOver) {
    auto rows = tableWithRoomAt(21);
    // 5 points earn no place among scores of 810 and up, yet this row's name equals the
    // placeholder in `hero.nick`, and that is enough to make it the player's.
    rows[4].name = PLACEHOLDER;
    writeBytes(CLASSIFICA_FILE, fileText(rows));
    frame(5);
    EXPECT_EQ(m, 4);
    EXPECT_TRUE(record);
    EXPECT_FALSE(spaceToStart);
    // A frame is drawn between the typing and Enter, so the row has taken the typed name before it
    // is confirmed.
    hero.nick = "Al" + std::string(NICK_LENGTH - 2, '_');
    frame(5);
    pressEnter();
    frame(5);
    // Only the name is replaced in the expected rows: the fifth keeps its 960 points and does not
    // fall to the 5 of this game.
    rows[4].name = "Al          ";
    EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(rows)) << "the name changes, the score stays";
}

// A name typed that another row already holds, wholly or in part, never
// takes that row over: only the player's row is highlighted and named, and
// every other row keeps its name and score, on screen and in the file.
struct ReusedNameCase {
    const char* what;
    std::vector<Row> old;
    int score;
    int rank;                // the player's row, counted from 0
    std::string typed;       // the letters, as the window procedure shows them
    bool enterWithLastKey;   // Enter handled in the same frame as the last letter
};

std::string blanks(int k) { return std::string(k, ' '); }
// Pads a name as confirming does: "Bob" gets nine blanks to make twelve. The name must not be
// longer than `NICK_LENGTH`, or the count of blanks would be negative.
std::string named(const std::string& s) { return s + blanks(NICK_LENGTH - static_cast<int>(s.size())); }

// Red pixels of the row at `row` and of everything else.
std::pair<int, int> redIn(const Frame& f, int row) {
    const int x = row < 10 ? 160 : 450, y = 130 + 25 * (row % 10);
    // 290 pixels is the distance between the columns, 160 to 450, so the box takes in the whole
    // row without touching its neighbour in the other column.
    const int inRow = find(f, isRed, x, y, x + 290, y + 25).count;
    return {inRow, find(f, isRed).count - inRow};
}

// Room at rank 14 for 300 points, and "Ann" at ranks 3 and 17.
std::vector<Row> annTwice() {
    std::vector<Row> rows = tableWithRoomAt(14);
    // The indices count from 0, so these are ranks 3 and 17. With the player put in at rank 14
    // between them, the lower one moves to 18.
    rows[2].name = rows[16].name = named("Ann");
    return rows;
}

TEST_F(LeaderboardScreen, AReusedNameNamesOnlyThePlayersRow) {
    // Each old table holds a name equal to the player's at some moment: the full name, the
    // placeholder form after a few letters, or the blanks left by confirming an empty one.
    const ReusedNameCase cases[] = {
        {"the same name above", {{500, named("Bob")}, {300, "Ann"}}, 400, 1, "Bob", false},
        {"the same name above, Enter with the last letter", {{500, named("Bot")}, {300, "Ann"}}, 400, 1, "Bot", true},
        {"the same name below", {{500, "Ann"}, {300, named("Bob")}, {100, "Cid"}}, 400, 1, "Bob", false},
        {"a half-typed name left by an older game, above",
         {{500, "Bo" + std::string(10, '_')}, {300, "Ann"}}, 400, 1, "Bob", false},
        {"a half-typed name left by an older game, below",
         {{500, "Ann"}, {300, "Bo" + std::string(10, '_')}}, 400, 1, "Bob", false},
        {"a prefix of an existing name", {{500, named("Bobby")}, {300, named("Bo")}}, 400, 1, "Bob", false},
        {"an existing name is a prefix of it", {{500, named("Bo")}, {300, named("Bobby")}}, 400, 1, "Bob", false},
        {"nothing typed, a row of twelve blanks above", {{500, blanks(NICK_LENGTH)}, {300, "Ann"}}, 400, 1, "", false},
        {"nothing typed, a row of twelve blanks below", {{500, "Ann"}, {300, blanks(NICK_LENGTH)}}, 400, 1, "", false},
        {"in the right column, the same name above and below", annTwice(), 300, 13, "Ann", false},
    };
    for (const ReusedNameCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(CLASSIFICA_FILE);
        resetGameOver();
        // The case before left its confirmed name here; the new game must begin with the
        // placeholder again.
        hero.nick = PLACEHOLDER;
        const std::vector<Row> old = padded(c.old);
        writeBytes(CLASSIFICA_FILE, fileText(old));
        std::vector<Row> expected = old;
        // The player's row pushes the ones below it down, and the last falls out, so the table
        // keeps its length. The expected name is the confirmed one, with blanks.
        expected.insert(expected.begin() + c.rank, Row{c.score, named(c.typed)});
        expected.pop_back();

        frame(c.score);
        ASSERT_EQ(m, c.rank);
        for (std::size_t k = 1; k <= c.typed.size(); ++k) {
            // For "Bob" the second round gives "Bo" and ten underscores, the very name an older
            // game left in two of the cases.
            hero.nick = c.typed.substr(0, k) + std::string(NICK_LENGTH - k, '_');
            // Leaves the last letter set but not yet drawn, so the next frame gets the finished
            // name and the confirmation together.
            if (k == c.typed.size() && c.enterWithLastKey) break;
            // Two frames for each letter, because the row shows a name only from the second one.
            frame(c.score);
            const Frame f = frame(c.score);
            EXPECT_EQ(m, c.rank) << "after " << k << " letters";
            const auto [inRow, elsewhere] = redIn(f, c.rank);
            EXPECT_GT(inRow, 30) << "after " << k << " letters";
            EXPECT_EQ(elsewhere, 0) << "after " << k << " letters";
        }
        pressEnter();
        // The first frame saves; the second shows that the row stays with the player once the name
        // is confirmed.
        frame(c.score);
        frame(c.score);
        EXPECT_EQ(m, c.rank);
        EXPECT_EQ(newTable(), expected);
        EXPECT_EQ(readBytes(CLASSIFICA_FILE), fileText(expected));
    }
}

// A hand-edited name shows as UTF-8 where its bytes are UTF-8 throughout,
// else each byte as the Latin-1 character of its code, as it always did.
TEST_F(LeaderboardScreen, NamesShowAsUtf8WhereTheyAreElseAsLatin1) {
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring shown;
    };
    // One bad byte turns the whole name to Latin-1, valid parts included: in the stray-byte case
    // the first "é" shows as two characters. The last three are sequences UTF-8 forbids: "/" in
    // two bytes where one is enough, the surrogate U+D800, and a lead byte with nothing after it.
    const Case cases[] = {
        {"Chinese and Cyrillic", "\xe4\xb8\xad\xe6\x96\x87 \xd0\x9a\xd0\xb8\xd1\x80", L"\u4e2d\u6587 \u041a\u0438\u0440"},
        {"accents in UTF-8", "M\xc3\xbcller \xc3\xa9", L"M\u00fcller \u00e9"},
        {"a character past U+FFFF", "G\xf0\x9d\x84\x9e", L"G\U0001d11e"},
        {"Latin-1 bytes", "J\xf6rg \xe9\xe8\xff\x80", L"J\u00f6rg \u00e9\u00e8\u00ff\u0080"},
        {"UTF-8 with one stray byte", "\xc3\xa9t\xe9", L"\u00c3\u00a9t\u00e9"},
        {"an overlong slash", "a\xc0\xaf" "b", L"a\u00c0\u00af" L"b"},
        {"a surrogate in UTF-8", "\xed\xa0\x80", L"\u00ed\u00a0\u0080"},
        {"a sequence cut at the end", "Zo\xc3", L"Zo\u00c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameOver();
        writeBytes(CLASSIFICA_FILE, fileText(padded({{900, c.bytes}, {800, std::string(50000, 'W')}})));
        const Frame f = frame(-1);
        const Frame expected = referenceText(L" 1. " + c.shown, font3, 160, 130, WHITE);
        // Ends at x = 308, short of the points at 310, so that only rank and name are compared.
        EXPECT_TRUE(sameRegion(f, expected, 100, 130, 308, 155));
        EXPECT_GT(find(f, isWhite, 160, 155, 308, 180).count, 100) << "a huge name still draws";
        // The cut is for drawing only: the table must keep all 50000 bytes, or a later save would
        // shorten the name in the file.
        EXPECT_EQ(n2[1].size(), 50000u) << "and is kept whole";
    }
}

}  // namespace

namespace {

// A hand-edited name longer than any cut the screen makes is cut between two
// of its characters: cut inside one, a UTF-8 name would show as Latin-1.
TEST_F(LeaderboardScreen, ALongUtf8NameIsCutBetweenItsCharacters) {
    // Nothing past WIDTH bytes can show only while no character is narrower than a pixel.
    for (Uint32 c = 1; c < 256; ++c) {
        int advance = 0;
        ASSERT_EQ(TTF_GlyphMetrics32(Gdiplus::FontData::of(*font3).face, c, nullptr, nullptr, nullptr, nullptr, &advance), 0) << c;
        EXPECT_GE(advance, 1) << "character " << c;
    }
    const std::string han = "\xe4\xb8\xad";  // three bytes: the frame's width falls inside one
    std::string whole, under;
    for (int i = 0; i < 20000; ++i) whole += han;
    // The longest run of whole characters that stays below `WIDTH` bytes, so a cut at `WIDTH`
    // leaves it alone. `whole`, at 60000 bytes, has to be cut and should still look the same.
    for (std::size_t i = 0; under.size() + han.size() < WIDTH; ++i) under += han;
    writeBytes(CLASSIFICA_FILE, fileText(padded({{900, whole}, {800, under}})));
    const Frame f = frame(-1);
    // Both show the same characters, as far as the column lets them, after
    // their ranks (condensed alike: both far too wide).
    for (int y = 130; y < 155; ++y)
        for (int x = 175; x < 308; ++x) ASSERT_EQ(f.at(x, y), f.at(x, y + 25)) << x << "," << y;
    EXPECT_GT(find(f, isWhite, 160, 130, 308, 155).count, 100);
}

}  // namespace

namespace {

// The file's trouble, said on a card of its own below the table.
constexpr int CARD_TOP = 455;

// Counts only the exact colour, without alpha: letters and their smoothed edges on the card are
// left out.
bool isParchment(std::uint32_t p) { return (p & 0xFFFFFF) == 0xF6E7C1; }
// The card's title ink: a dark red, or its blend into the parchment.
bool isTitleInk(std::uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // The parchment itself, 246, 231, 193, fails on green, and grey or black ink fails on the
    // distance between red and green.
    return r > 140 && g < 120 && b < 120 && r - g > 60;
}
// Anything darker than the parchment, whose green is 231. The black playfield passes too, so this
// is of use only inside the card.
bool isInk(std::uint32_t p) { return ((p >> 8) & 0xFF) < 150; }

struct CardLook {
    int parchment = 0, title = 0, reason = 0, next = 0;
};

CardLook lookAtCard(const Frame& f) {
    // The card's three lines have a band each: the title from y = 455, the reason from 485, the
    // next step from 511. The lower two stay 130 pixels from either side, as `isInk` would count
    // the black beside the card.
    CardLook c;
    c.parchment = find(f, isParchment, 0, CARD_TOP, WIDTH, HEIGHT).count;
    c.title = find(f, isTitleInk, 0, CARD_TOP, WIDTH, CARD_TOP + 28).count;
    c.reason = find(f, isInk, 130, CARD_TOP + 30, WIDTH - 130, CARD_TOP + 54).count;
    c.next = find(f, isInk, 130, CARD_TOP + 56, WIDTH - 130, CARD_TOP + 82).count;
    return c;
}

TEST_F(LeaderboardScreen, ARefusedSaveIsSaidOnACardBelowTheTableUntilEnterSaves) {
    writeBytes(CLASSIFICA_FILE, fileText(padded({{500, "Ann"}})));
    const Frame naming = frame(300);
    EXPECT_EQ(lookAtCard(naming).parchment, 0) << "no card before any trouble";

    // The save cannot replace the table: a folder has taken its name.
    std::filesystem::remove(CLASSIFICA_FILE);
    // A file cannot be put in the place of a folder, so the save fails whatever rights the test
    // runs with.
    std::filesystem::create_directory(CLASSIFICA_FILE);
    pressEnter();
    std::ostringstream err;
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    const Frame right = frame(300);
    std::cerr.rdbuf(oldErr);
    ASSERT_EQ(tableTrouble.kind, TableTrouble::Kind::refused) << err.str();
    EXPECT_GT(lookAtCard(right).title, 40) << "said in the very frame of the save";
    const Frame refused = frame(300);  // the name as confirmed shows a frame later
    const CardLook card = lookAtCard(refused);
    // Half of 580 by 80 pixels: the writing covers part of the card, so the full area is not to be
    // expected.
    EXPECT_GT(card.parchment, 580 * 80 / 2) << "a card of parchment";
    EXPECT_GT(card.title, 40) << "its title";
    EXPECT_GT(card.reason, 40) << "the system's words";
    EXPECT_GT(card.next, 40) << "what Enter does";
    // The leaderboard's own message stays as it is.
    const Frame savedMessage = referenceText(widen(SAVED), font4, 160, 400, WHITE);
    EXPECT_TRUE(sameRegion(refused, savedMessage, 0, BAND_TOP, WIDTH, BAND_BOTTOM));

    // Clear of the table: without the trouble the same frame differs only below it.
    const TableTrouble was = tableTrouble;
    // Cleared by hand with no save asked for, so the next frame differs from `refused` by the card
    // alone and serves as the baseline at the end.
    tableTrouble = {};
    const Frame clean = frame(300);
    EXPECT_TRUE(sameRegion(refused, clean, 0, 0, WIDTH, CARD_TOP)) << "the card reaches into the table";
    EXPECT_EQ(lookAtCard(clean).parchment, 0);

    // Other words, another card: the reason is what the system said.
    tableTrouble = was;
    // Only the reason changes and the kind stays, so the middle line must differ while the title
    // band stays the same to the pixel.
    tableTrouble.reason = "Read-only file system";
    const Frame otherReason = frame(300);
    EXPECT_FALSE(sameRegion(refused, otherReason, 0, CARD_TOP + 30, WIDTH, CARD_TOP + 54));
    EXPECT_TRUE(sameRegion(refused, otherReason, 0, CARD_TOP, WIDTH, CARD_TOP + 28)) << "the same title";

    // Enter again once the folder is gone and the table back: saved, and the card goes.
    std::filesystem::remove(CLASSIFICA_FILE);
    writeBytes(CLASSIFICA_FILE, fileText(padded({{500, "Ann"}})));
    pressEnter();
    frame(300);
    // Taken a frame after the save and compared with `clean` over its whole area: once the save
    // succeeds, nothing of the trouble may remain.
    const Frame saved = frame(300);
    EXPECT_TRUE(lastSave.written);
    EXPECT_EQ(lookAtCard(saved).parchment, 0);
    EXPECT_TRUE(sameRegion(saved, clean, 0, 0, WIDTH, HEIGHT));
}

TEST_F(LeaderboardScreen, EachTroubleHasItsOwnTitle) {
    writeBytes(CLASSIFICA_FILE, fileText(padded({{500, "Ann"}})));
    // Lets the table be read first, so that the frames below show the troubles set by hand.
    frame(300);
    std::vector<Frame> shown;
    for (auto kind : {TableTrouble::Kind::noPlace, TableTrouble::Kind::unreadable, TableTrouble::Kind::refused,
                      TableTrouble::Kind::unlocked}) {
        tableTrouble = {kind, "Permission denied"};
        shown.push_back(frame(300));
        const CardLook card = lookAtCard(shown.back());
        EXPECT_GT(card.title, 40);
        EXPECT_GT(card.reason, 40);
        EXPECT_GT(card.next, 40);
    }
    // Compares each pair once, six for the four kinds, and in the title band only: the reason is
    // the same text for all.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(sameRegion(shown[i], shown[j], 0, CARD_TOP, WIDTH, CARD_TOP + 28)) << i << " and " << j;
    // The trouble outlives the test, being shared state, so it is cleared here.
    tableTrouble = {};
}

TEST_F(LeaderboardScreen, WithoutAFolderForTheTableTheCardShowsFromTheFirstFrameAndNothingIsWritten) {
    whyNoPlayerFolder = "HOME is not an absolute path: home";
    const Frame first = frame(300);
    EXPECT_EQ(tableTrouble.kind, TableTrouble::Kind::noPlace);
    EXPECT_GT(lookAtCard(first).title, 40);
    // There is no table to read, so 300 points take the first row.
    EXPECT_EQ(m, 0) << "the player still names a row";
    pressEnter();
    std::ostringstream err;
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    frame(300);
    std::cerr.rdbuf(oldErr);
    // Shared by the whole program as well: left set, it would take the folder away from the tests
    // that follow.
    whyNoPlayerFolder.clear();
    EXPECT_FALSE(lastSave.written);
    EXPECT_FALSE(exists(CLASSIFICA_FILE));
    // The refusal must also reach `std::cerr`, naming the file and giving the same reason that was
    // set above.
    EXPECT_NE(err.str().find("classifica.txt: not saved: HOME is not an absolute path: home"), std::string::npos)
        << err.str();
}

}  // namespace
