// Where the game keeps its files: the working folder of a clone, or the
// player's own folders when it runs from an installed tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/places.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "tests/leaderboard/game_over.h"
#include "tests/reliability/child.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder with an installed tree (prefix/games/mugsley beside
// prefix/share/games/mugsley/media), a bare build of the game, a clone holding
// media/, and an unrelated empty folder.
class PlacesTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("mugsley-places-" + std::to_string(::getpid()));
    fs::path prefix = root / "opt/moved/usr";
    fs::path installedGame = prefix / "games/mugsley";
    fs::path bareGame = root / "build/mugsley";
    fs::path clone = root / "clone";
    fs::path elsewhere = root / "elsewhere";

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(prefix / "games");
        fs::create_directories(prefix / "share/games/mugsley/media");
        fs::create_directories(root / "build");
        fs::create_directories(clone / "media");
        fs::create_directories(elsewhere);
        std::ofstream(installedGame) << "";
        std::ofstream(bareGame) << "";
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(PlacesTest, ChoosesFoldersFromWhereTheGameStartsAndItsEnvironment) {
    struct Case {
        const char* what;
        Surroundings s;
        bool perUser;
        fs::path media, data, state;
    };
    const fs::path home = "/home/ann";
    const fs::path installedMedia = prefix / "share/games/mugsley/media";
    const Case cases[] = {
        {"a clone keeps to its folder, even when run by an installed game",
         {clone, installedGame, home, "", ""}, false, "media", clone, clone},
        {"installed, started elsewhere: the XDG defaults under HOME",
         {elsewhere, installedGame, home, "", ""}, true, installedMedia, home / ".local/share/mugsley",
         home / ".local/state/mugsley"},
        {"the XDG variables when they are absolute",
         {elsewhere, installedGame, home, "/xdg/data", "/xdg/state"}, true, installedMedia, "/xdg/data/mugsley",
         "/xdg/state/mugsley"},
        {"relative XDG variables are ignored",
         {elsewhere, installedGame, home, "data", "./state"}, true, installedMedia, home / ".local/share/mugsley",
         home / ".local/state/mugsley"},
        {"no home and no XDG: nowhere to keep the player's files",
         {elsewhere, installedGame, "", "", ""}, true, installedMedia, "", ""},
        {"a relative HOME counts as none", {elsewhere, installedGame, "home", "", "/xdg/state"}, true,
         installedMedia, "", "/xdg/state/mugsley"},
        {"a build with no installed pictures beside it keeps to the working folder",
         {elsewhere, bareGame, home, "", ""}, false, "media", elsewhere, elsewhere},
        {"an executable the system cannot name keeps to the working folder",
         {elsewhere, "", home, "", ""}, false, "media", elsewhere, elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Places p = findPlaces(c.s);
        EXPECT_EQ(p.perUser, c.perUser);
        EXPECT_EQ(p.media, c.media);
        EXPECT_EQ(p.data, c.data);
        EXPECT_EQ(p.state, c.state);
    }
}

// enterPlaces changes the working folder: each case puts it back.
class EnterPlacesTest : public PlacesTest {
protected:
    fs::path before = fs::current_path();
    void TearDown() override {
        fs::current_path(before);
        PlacesTest::TearDown();
    }
    Places installed(const fs::path& data, const fs::path& state) {
        Places p;
        p.perUser = true;
        p.media = prefix / "share/games/mugsley/media";
        p.data = data;
        p.state = state;
        return p;
    }
};

TEST_F(EnterPlacesTest, CreatesThePlayersFoldersAndWorksInTheDataFolder) {
    const Places p = installed(root / "home/.local/share/mugsley", root / "home/.local/state/mugsley");
    std::ostringstream err;
    enterPlaces(p, err);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::is_directory(p.state));
    EXPECT_EQ(fs::current_path(), p.data);

    // A second start finds the table where the first left it.
    std::ofstream("classifica.txt") << "120 Ann\n";
    fs::current_path(elsewhere);
    enterPlaces(p, err);
    EXPECT_EQ(err.str(), "");
    std::ifstream table("classifica.txt");
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "120 Ann");
}

TEST_F(EnterPlacesTest, AFolderThatCannotBeMadeIsOneLineAndNothingLandsInTheStartFolder) {
    std::ofstream(root / "file") << "in the way";
    const Places p = installed(root / "file/share/mugsley", root / "file/state/mugsley");
    fs::current_path(elsewhere);
    std::ostringstream err;
    const std::string why = enterPlaces(p, err);
    EXPECT_EQ(why.rfind("cannot create mugsley: ", 0), 0u) << why;
    const std::string text = err.str();
    EXPECT_NE(text.find("mugsley: cannot create " + p.state.string() + " ("), std::string::npos) << text;
    EXPECT_NE(text.find("mugsley: cannot create " + p.data.string() + " ("), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(fs::current_path(), elsewhere) << "a save would land in the folder the game was started from";
}

TEST_F(EnterPlacesTest, NoHomeSaysWhatIsWrongOnceAndKeepsNothing) {
    struct Case {
        const char* what;
        std::string home;
        std::string said, why;
    };
    const Case cases[] = {
        {"HOME not set", "", "mugsley: no home folder (HOME is not set); top scores will not be kept\n",
         "HOME is not set"},
        {"a relative HOME", "home/ann",
         "mugsley: no home folder (HOME is not an absolute path: home/ann); top scores will not be kept\n",
         "HOME is not an absolute path: home/ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Places p = findPlaces({elsewhere, installedGame, c.home, "", "/xdg/state"});
        ASSERT_TRUE(p.data.empty());
        fs::current_path(elsewhere);
        std::ostringstream err;
        const std::string why = enterPlaces(Places{p.media, p.data, root / "state", true, p.noHome}, err);
        EXPECT_EQ(err.str(), c.said);
        EXPECT_EQ(why, c.why) << "what the leaderboard says";
        EXPECT_NE(fs::current_path(), elsewhere);
    }
}

// Run as root with a relative HOME, the game used to save its table in /, the
// working folder it falls back to. In a folder standing for / (a chroot), the
// shell's start and a whole game over with Enter: nothing appears anywhere.
TEST_F(EnterPlacesTest, WithoutAHomeNothingIsSavedAnywhere) {
    const fs::path fakeRoot = root / "fakeroot";
    fs::create_directories(fakeRoot / "start");
    const ChildResult result = inChild([&]() -> std::string {
        if (std::string why = privateMounts(); !why.empty()) return "SKIP " + why;
        if (::chroot(fakeRoot.c_str()) != 0) return std::string("SKIP chroot: ") + std::strerror(errno);
        fs::current_path("/start");
        Places p;
        p.perUser = true;
        p.media = "/media";
        p.noHome = "HOME is not an absolute path: home";
        std::ostringstream err, out;
        auto* oldErr = std::cerr.rdbuf(err.rdbuf());
        auto* oldOut = std::cout.rdbuf(out.rdbuf());
        noPlayerFolder = enterPlaces(p, err);  // as WinMain does
        newGameOver();
        caricaClassifica(std::string(NICK_LENGTH, '_'), 120);
        m = 0;
        scritturaClassificaAggiornata = true;
        salvaClassifica("Ann         ");
        std::cerr.rdbuf(oldErr);
        std::cout.rdbuf(oldOut);
        std::string failures;
        for (const auto& entry : fs::recursive_directory_iterator("/"))
            if (entry.path() != "/start") failures += entry.path().string() + " was written\n";
        if (lastSave.written) failures += "the save counts as done\n";
        if (tableTrouble.kind != TableTrouble::Kind::noPlace) failures += "the leaderboard does not say why\n";
        return failures;
    });
    ASSERT_TRUE(result.finished) << "the child crashed";
    if (result.report.rfind("SKIP ", 0) == 0) GTEST_SKIP() << result.report.substr(5);
    EXPECT_EQ(result.report, "");
}

TEST_F(EnterPlacesTest, AFolderThatCanBeUsedIsNoTrouble) {
    std::ostringstream err;
    EXPECT_EQ(enterPlaces(installed(root / "home/data", root / "home/state"), err), "");
    Places clone;
    EXPECT_EQ(enterPlaces(clone, err), "");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
