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
#include <vector>

#include "app/options.h"
#include "app/places.h"
#include "game/game.h"
#include "leaderboard/topscores.h"
#include "tests/leaderboard/game_over.h"
#include "tests/reliability/child.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder with an installed tree (prefix/games/mugsley beside
// prefix/share/games/mugsley/media), a bare build of the game, a clone holding
// media/, and an unrelated empty folder.
class PlacesTest : public ::testing::Test {
protected:
    // The fields below are built from this one in the order they are declared, so it has to stay
    // first; moved lower, the other paths would be built from an unconstructed root.
    fs::path root = testsupport::newScratchFolder("places");
    // The prefix is deliberately not a usual system folder, so the tests pass only if the pictures
    // are found relative to the executable: prefix/games/mugsley leads to
    // prefix/share/games/mugsley/media.
    fs::path prefix = root / "opt/moved/usr";
    fs::path installedGame = prefix / "games/mugsley";
    fs::path bareGame = root / "build/mugsley";
    fs::path clone = root / "clone";
    fs::path elsewhere = root / "elsewhere";

    void SetUp() override {
        // Which case findPlaces picks depends on what exists on disk, so each test starts from an
        // empty root and builds the same tree again.
        fs::remove_all(root);
        fs::create_directories(prefix / "games");
        fs::create_directories(prefix / "share/games/mugsley/media");
        fs::create_directories(root / "build");
        fs::create_directories(clone / "media");
        fs::create_directories(elsewhere);
        // Empty files are enough, since the tests pass these paths on as data and do not run them.
        // The two differ in their neighbours: only the first has a share/games/mugsley/media
        // folder under its prefix.
        std::ofstream(installedGame) << "";
        std::ofstream(bareGame) << "";
    }
    void TearDown() override { testsupport::removeScratchFolder(root); }
};

// These two answer the question whether a folder can be written, so a case chooses the answer
// itself and does not depend on real permissions or on the user running the tests.
bool alwaysWritable(const fs::path&) { return true; }
bool neverWritable(const fs::path&) { return false; }

// A game started from `working`, its executable at `exe`, on a system of
// that folder style; the folders the system names are set by the caller.
Surroundings startedAt(FolderStyle style, const fs::path& working, const fs::path& exe,
                       bool (*writable)(const fs::path&)) {
    Surroundings s;
    s.style = style;
    s.workingFolder = working;
    s.executable = exe;
    s.writable = writable;
    return s;
}

// An empty string means the variable gives no folder. The text goes in unchecked, so a relative
// value such as "cfg" reaches findPlaces as it is, and rejecting it is findPlaces' job.
Surroundings onLinux(const fs::path& working, const fs::path& exe, const std::string& home, const std::string& data = "",
                     const std::string& state = "", const std::string& config = "") {
    Surroundings s = startedAt(FolderStyle::unixTree, working, exe, alwaysWritable);
    s.home = home;
    s.xdgDataHome = data;
    s.xdgStateHome = state;
    s.xdgConfigHome = config;
    return s;
}

// Each row pairs one set of surroundings with the folders expected from it. The fixture does not
// create /home/ann or /xdg; the results are compared as path names only.
TEST_F(PlacesTest, OnLinuxTheExecutableDecidesNotTheWorkingFolder) {
    struct Case {
        const char* what;
        Surroundings s;
        Keeping keeping;
        // The last field is the place where settings may lie from before: in these rows it equals
        // the data folder for a per-user game, and is empty when there is no data folder or the
        // working folder is used.
        fs::path media, data, state, config, oldConfig;
    };
    const fs::path home = "/home/ann";
    const fs::path installedMedia = prefix / "share/games/mugsley/media";
    const fs::path share = home / ".local/share/mugsley";
    const fs::path stateHome = home / ".local/state/mugsley";
    const fs::path configHome = home / ".config/mugsley";
    // Each folder is decided on its own. With HOME "home" and only the state variable absolute,
    // the state folder is still /xdg/state/mugsley while data and config stay empty.
    const Case cases[] = {
        {"installed, started in a clone: still the installed pictures and the player's folders",
         onLinux(clone, installedGame, home), Keeping::perUser, installedMedia, share, stateHome, configHome, share},
        {"installed, started elsewhere: the XDG defaults under HOME", onLinux(elsewhere, installedGame, home),
         Keeping::perUser, installedMedia, share, stateHome, configHome, share},
        {"the XDG variables when they are absolute",
         onLinux(elsewhere, installedGame, home, "/xdg/data", "/xdg/state", "/xdg/config"), Keeping::perUser,
         installedMedia, "/xdg/data/mugsley", "/xdg/state/mugsley", "/xdg/config/mugsley", "/xdg/data/mugsley"},
        {"relative XDG variables are ignored", onLinux(elsewhere, installedGame, home, "data", "./state", "cfg"),
         Keeping::perUser, installedMedia, share, stateHome, configHome, share},
        {"no home and no XDG: nowhere to keep the player's files", onLinux(elsewhere, installedGame, ""),
         Keeping::perUser, installedMedia, "", "", "", ""},
        {"a relative HOME counts as none", onLinux(elsewhere, installedGame, "home", "", "/xdg/state"),
         Keeping::perUser, installedMedia, "", "/xdg/state/mugsley", "", ""},
        {"a clone's build keeps to the working folder", onLinux(clone, bareGame, home), Keeping::workingFolder,
         "media", clone, clone, clone, ""},
        {"a build with no installed pictures beside it keeps to the working folder",
         onLinux(elsewhere, bareGame, home), Keeping::workingFolder, "media", elsewhere, elsewhere, elsewhere, ""},
        {"an executable the system cannot name keeps to the working folder", onLinux(elsewhere, "", home),
         Keeping::workingFolder, "media", elsewhere, elsewhere, elsewhere, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Places p = findPlaces(c.s);
        EXPECT_EQ(p.keeping, c.keeping);
        // Only a game that keeps to the working folder may stay where it was started; any other
        // keeping must ask enterPlaces to change into the data folder.
        EXPECT_EQ(p.entersDataFolder, c.keeping != Keeping::workingFolder);
        // Paths compare by spelling, not by the folder they reach: a clone's pictures must come
        // back as the relative "media", and clone / "media" would fail here.
        EXPECT_EQ(p.media, c.media);
        EXPECT_EQ(p.data, c.data);
        EXPECT_EQ(p.state, c.state);
        EXPECT_EQ(p.config, c.config);
        EXPECT_EQ(p.oldConfig, c.oldConfig);
    }
}

// The unpacked zip or the installed game: mugsley.exe with media beside it.
TEST_F(PlacesTest, OnWindowsTheExeFolderIsPortableOnlyWhenMarkedAndWritable) {
    // A folder name in Cyrillic and Chinese letters shows that the program's path comes through
    // findPlaces unchanged, whatever the alphabet.
    const fs::path zip = root / "Игра 游戏";
    const fs::path installed = root / "AppData/Local/Programs/Mugsley";
    const fs::path bareExe = root / "build-windows/mugsley.exe";
    const fs::path appData = root / "AppData/Local";
    // The build folder is created without media inside, which is what separates a bare build from
    // the zip and the installed game. The mark written next then separates the zip from the
    // installed game.
    for (const fs::path& f : {zip / "media", installed / "media", bareExe.parent_path()}) fs::create_directories(f);
    std::ofstream(zip / PORTABLE_MARK) << "portable\n";
    fs::create_directories(clone / PORTABLE_MARK);  // a folder of that name marks nothing
    auto onWindows = [&](const fs::path& working, const fs::path& exe, bool (*writable)(const fs::path&),
                         const fs::path& localAppData) {
        Surroundings s = startedAt(FolderStyle::windowsFolder, working, exe, writable);
        s.localAppData = localAppData;
        return s;
    };
    struct Case {
        const char* what;
        Surroundings s;
        Keeping keeping;
        bool refused;
        fs::path media, data;
    };
    // A portable copy needs the mark as a regular file and a folder that can be written. With the
    // mark but no write access, the pictures still come from the zip, but data goes to appData /
    // "Mugsley" and the refusal is recorded.
    const Case cases[] = {
        {"the portable zip, started from another folder that holds media/",
         onWindows(clone, zip / "mugsley.exe", alwaysWritable, appData), Keeping::besideProgram, false, zip / "media",
         zip},
        {"the portable zip in a folder that cannot be written (under Program Files)",
         onWindows(zip, zip / "mugsley.exe", neverWritable, appData), Keeping::perUser, true, zip / "media",
         appData / "Mugsley"},
        {"the installed game", onWindows(elsewhere, installed / "mugsley.exe", alwaysWritable, appData),
         Keeping::perUser, false, installed / "media", appData / "Mugsley"},
        {"the installed game with no %LOCALAPPDATA%", onWindows(elsewhere, installed / "mugsley.exe", alwaysWritable, ""),
         Keeping::perUser, false, installed / "media", ""},
        {"a build with nothing beside it keeps to the working folder, as a test starts it",
         onWindows(clone, bareExe, alwaysWritable, appData), Keeping::workingFolder, false, "media", clone},
        {"an exe folder whose portable.txt is a folder is no portable copy",
         onWindows(elsewhere, clone / "mugsley.exe", alwaysWritable, appData), Keeping::perUser, false, clone / "media",
         appData / "Mugsley"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Places p = findPlaces(c.s);
        EXPECT_EQ(p.keeping, c.keeping);
        EXPECT_EQ(p.portableRefused, c.refused);
        EXPECT_EQ(p.media, c.media);
        EXPECT_EQ(p.data, c.data);
        // On Windows the settings and the log stay with the table.
        EXPECT_EQ(p.config, c.data);
        EXPECT_EQ(p.state, c.data);
        // There is no older settings folder to look in on Windows, whichever way the files are
        // kept.
        EXPECT_EQ(p.oldConfig, fs::path());
    }
}

// Paths from outside that cannot be examined are "not there", never a throw
// that aborts the start: a loop of links where the pictures would be, an
// installed tree the player may not look into.
TEST_F(PlacesTest, AFolderThatCannotBeExaminedIsNotThere) {
    const fs::path loopGame = root / "loop/games/mugsley";
    fs::create_directories(root / "loop/games");
    fs::create_directories(root / "loop/share/games/mugsley");
    // A relative link target is resolved from the link's own folder, so this link points at
    // itself. Following it fails with an error instead of a plain "does not exist", and the
    // throwing forms of the filesystem checks would raise that error.
    fs::create_symlink("media", root / "loop/share/games/mugsley/media");  // media -> media
    Places p;
    EXPECT_NO_THROW(p = findPlaces(onLinux(elsewhere, loopGame, "/home/ann")));
    EXPECT_EQ(p.keeping, Keeping::workingFolder);

    // Windows style looks for media right beside the executable, not under share, so the second
    // half needs its own executable path and its own looping link in root/loop.
    Surroundings s = onLinux(elsewhere, root / "loop/mugsley.exe", "");
    s.style = FolderStyle::windowsFolder;
    fs::create_symlink("media", root / "loop/media");
    EXPECT_NO_THROW(p = findPlaces(s));
    EXPECT_EQ(p.keeping, Keeping::workingFolder);
}

// --help says which way the files are kept and names them where they are.
TEST_F(PlacesTest, HelpNamesTheFilesInUse) {
    Places clonePlaces = findPlaces(onLinux(clone, bareGame, "/home/ann"));
    Places installed = findPlaces(onLinux(elsewhere, installedGame, "/home/ann"));
    // These two are filled in by hand, so their rows test the wording of usageText alone, with
    // Windows paths that need not exist on the machine running the test.
    Places portable;
    portable.keeping = Keeping::besideProgram;
    portable.media = portable.data = portable.state = portable.config = "C:/Games/Игра";
    // Only media gets the extra part. The chained assignment above gave all four fields the same
    // folder, and the other three must keep it.
    portable.media /= "media";
    Places refused;
    refused.keeping = Keeping::perUser;
    refused.portableRefused = true;
    refused.data = refused.state = refused.config = "C:/Users/ann/AppData/Local/Mugsley";
    refused.media = "C:/Program Files/Mugsley/media";
    struct Case {
        const char* what;
        Places p;
        std::vector<std::string> lines;
    };
    // The clone's pictures are expected under the test process's own working folder, not under
    // clone: media is the relative "media", and findPlaces was told of a working folder without
    // changing into it. The other three lines come from absolute paths.
    const Case cases[] = {
        {"a clone", clonePlaces,
         {"Files (not installed: kept in the folder the game is started from):", "  pictures      " + (fs::current_path() / "media").string(),
          "  top scores    " + (clone / "classifica.txt").string(), "  settings      " + (clone / "settings.txt").string(),
          "  log           " + (clone / "cout.txt").string()}},
        {"installed on Linux", installed,
         {"Files (installed: kept in folders of your own):", "  pictures      " + (prefix / "share/games/mugsley/media").string(),
          "  top scores    /home/ann/.local/share/mugsley/classifica.txt",
          "  settings      /home/ann/.config/mugsley/settings.txt", "  log           /home/ann/.local/state/mugsley/cout.txt"}},
        {"a portable copy", portable,
         {"Files (portable: kept beside the program):", "  top scores    C:/Games/Игра/classifica.txt",
          "  settings      C:/Games/Игра/settings.txt"}},
        {"a portable copy that cannot write its folder", refused,
         {"Files (portable, but its folder cannot be written: kept in a folder of your own):", "  top scores    C:/Users/ann/AppData/Local/Mugsley/classifica.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = usageText(c.p);
        for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

// --help from a working folder that was deleted: the pictures' folder cannot
// be made absolute, and that must not abort the help.
TEST_F(PlacesTest, HelpFromADeletedWorkingFolder) {
    const fs::path before = fs::current_path();
    const fs::path gone = root / "gone";
    fs::create_directories(gone);
    fs::current_path(gone);
    // Linux lets a process's current folder be removed. From then on asking for the current path
    // fails, which is the state the help has to survive.
    fs::remove(gone);
    std::string text;
    // surroundings() is called for real here, so reading the working folder, finding the places
    // and printing them are all covered by the one check.
    EXPECT_NO_THROW(text = usageText(findPlaces(surroundings())));
    // Go back before checking the text, so that neither the report nor TearDown runs from a folder
    // that no longer exists.
    fs::current_path(before);
    EXPECT_NE(text.find("  pictures      media"), std::string::npos) << text;
}

// enterPlaces changes the working folder: each case puts it back.
class EnterPlacesTest : public PlacesTest {
protected:
    // Taken while the fixture is being built, before a test body can change folder. TearDown
    // returns here first and only then removes root, so the process is not left standing in a
    // deleted folder.
    fs::path before = fs::current_path();
    void TearDown() override {
        fs::current_path(before);
        PlacesTest::TearDown();
    }
    Places installed(const fs::path& data, const fs::path& state) {
        Places p;
        p.entersDataFolder = true;
        p.keeping = Keeping::perUser;
        p.media = prefix / "share/games/mugsley/media";
        p.data = data;
        p.state = state;
        return p;
    }
};

TEST_F(EnterPlacesTest, CreatesThePlayersFoldersAndWorksInTheDataFolder) {
    // Neither path exists yet, not even root/home, so enterPlaces has to create the whole chain of
    // parents.
    const Places p = installed(root / "home/.local/share/mugsley", root / "home/.local/state/mugsley");
    std::ostringstream err;
    enterPlaces(p, err);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::is_directory(p.state));
    EXPECT_EQ(fs::current_path(), p.data);

    // A second start finds the table where the first left it.
    std::ofstream("classifica.txt") << "120 Ann\n";
    // Step out first, otherwise the second call would pass even if it did not change folder at
    // all.
    fs::current_path(elsewhere);
    enterPlaces(p, err);
    EXPECT_EQ(err.str(), "");
    std::ifstream table("classifica.txt");
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "120 Ann");
}

TEST_F(EnterPlacesTest, AFolderThatCannotBeMadeIsOneLineAndNothingLandsInTheStartFolder) {
    // A regular file where a parent folder is needed makes creation fail for every user, root
    // included, which removing permissions would not.
    std::ofstream(root / "file") << "in the way";
    const Places p = installed(root / "file/share/mugsley", root / "file/state/mugsley");
    fs::current_path(elsewhere);
    std::ostringstream err;
    const std::string why = enterPlaces(p, err);
    // The returned reason is the short form with just the folder's last name, while the error
    // stream gets full paths, one line for state and one for data.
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
        Places p = findPlaces(onLinux(elsewhere, installedGame, c.home, "", "/xdg/state"));
        ASSERT_TRUE(p.data.empty());
        // The state folder found above would be /xdg/state/mugsley on the real system. Pointing it
        // into the scratch folder lets enterPlaces create it there, so the missing data folder is
        // the only trouble reported.
        p.state = root / "state";
        fs::current_path(elsewhere);
        std::ostringstream err;
        const std::string why = enterPlaces(p, err);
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
    // A chroot cannot simply be undone, so it happens in a child process, which hands back text:
    // empty for success, "SKIP " and a reason when the system does not allow it, otherwise the
    // failures found.
    const ChildResult result = inChild([&]() -> std::string {
        if (std::string why = privateMounts(); !why.empty()) return "SKIP " + why;
        if (::chroot(fakeRoot.c_str()) != 0) return std::string("SKIP chroot: ") + std::strerror(errno);
        // chroot leaves the working folder where it was, outside the new root. Without this step
        // relative paths would still reach the real tree, and the walk below would miss what was
        // written there.
        fs::current_path("/start");
        Places p;
        p.entersDataFolder = true;
        p.media = "/media";
        p.noHome = "HOME is not an absolute path: home";
        std::ostringstream err, out;
        auto* oldErr = std::cerr.rdbuf(err.rdbuf());
        auto* oldOut = std::cout.rdbuf(out.rdbuf());
        // This has to come before the game over: it moves the process off the start folder and
        // stores the reason that the leaderboard's trouble is checked for below.
        whyNoPlayerFolder = enterPlaces(p, err);  // as WinMain does
        newGameOver();
        caricaClassifica(std::string(NICK_LENGTH, '_'), 120);
        m = 0;
        scritturaClassificaAggiornata = true;
        salvaClassifica("Ann         ");
        // err and out are locals of this lambda, so the streams must get their own buffers back
        // before it returns.
        std::cerr.rdbuf(oldErr);
        std::cout.rdbuf(oldOut);
        std::string failures;
        // "/" is now the fake root, which held only start, so any other entry, even an empty
        // folder, is something the game made.
        for (const auto& entry : fs::recursive_directory_iterator("/"))
            if (entry.path() != "/start") failures += entry.path().string() + " was written\n";
        if (lastSave.written) failures += "the save counts as done\n";
        if (tableTrouble.kind != TableTrouble::Kind::noPlace) failures += "the leaderboard does not say why\n";
        return failures;
    });
    ASSERT_TRUE(result.finished) << "the child crashed";
    // The order matters: a crashed child has no report to trust, and a skip must be recognised
    // before the report is compared with the empty string. The prefix is five characters long,
    // hence substr(5).
    if (result.report.rfind("SKIP ", 0) == 0) GTEST_SKIP() << result.report.substr(5);
    EXPECT_EQ(result.report, "");
}

TEST_F(EnterPlacesTest, AFolderThatCanBeUsedIsNoTrouble) {
    std::ostringstream err;
    EXPECT_EQ(enterPlaces(installed(root / "home/data", root / "home/state"), err), "");
    // This default Places hides the fixture's path of the same name. It names no player folders,
    // and enterPlaces must accept that without a word.
    Places clone;
    EXPECT_EQ(enterPlaces(clone, err), "");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
