// The lock copies of the game take around reading, merging and replacing a
// file: other processes, threads and names of the same file kept out while
// it is held, let go however the holder ends, never a wait without end, and
// no update lost, with the lock file beside the table or, where there can
// be none, on the table itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fileops.h"
#include "tests/reliability/child.h"
#include "tests/support/scratch.h"

namespace {

constexpr const char* TABLE = "classifica.txt";

class InScratch : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        std::ofstream(TABLE) << "0\n";
    }
};

// Another process holding the lock of a name until told: 'r' lets go, and
// its death lets go too.
struct Holder {
    pid_t pid = -1;
    int toHolder = -1, fromHolder = -1;
    LockState state = LockState::none;
};

Holder holdInChild(const std::string& name) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return {};
    Holder h;
    h.pid = ::fork();
    if (h.pid == 0) {
        FileLock lock = takeFileLock(name.c_str(), 0, nullptr);
        const char state = static_cast<char>(lock.state);
        (void)!::write(up[1], &state, 1);
        char command = 0;
        if (::read(down[0], &command, 1) == 1 && command == 'r') releaseFileLock(lock);
        (void)!::write(up[1], "done", 1);
        (void)!::read(down[0], &command, 1);  // until the test lets it end
        ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    h.toHolder = down[1];
    h.fromHolder = up[0];
    char state = 0;
    if (::read(h.fromHolder, &state, 1) == 1) h.state = static_cast<LockState>(state);
    return h;
}

void letGo(Holder& h) {
    char done;
    (void)!::write(h.toHolder, "r", 1);
    (void)!::read(h.fromHolder, &done, 1);
}

void end(Holder& h) {
    ::kill(h.pid, SIGKILL);
    ::waitpid(h.pid, nullptr, 0);
    ::close(h.toHolder);
    ::close(h.fromHolder);
}

LockState lookOnce(const std::string& name, FileProblem* problem = nullptr) {
    FileLock lock = takeFileLock(name.c_str(), 0, problem);
    const LockState state = lock.state;
    releaseFileLock(lock);
    return state;
}

using FileLockTest = InScratch;

TEST_F(FileLockTest, AnotherHolderIsKeptOutUntilItLetsGo) {
    // Who else holds it, and how it lets go.
    struct Case {
        const char* what;
        std::string otherName;  // the name the other holder locks
        bool killed;            // it ends without letting go
    };
    ASSERT_EQ(::symlink(TABLE, "link-to-table"), 0);
    const std::vector<Case> cases = {
        {"another process lets go", TABLE, false},
        {"another process is killed", TABLE, true},
        {"another process holds it through a link to the table", "link-to-table", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder other = holdInChild(c.otherName);
        ASSERT_EQ(other.state, LockState::held);
        FileProblem problem;
        EXPECT_EQ(lookOnce(TABLE, &problem), LockState::busy);
        EXPECT_NE(problem.message.find("another copy of the game keeps it"), std::string::npos) << problem.message;
        if (c.killed) {
            ::kill(other.pid, SIGKILL);
            ::waitpid(other.pid, nullptr, 0);
        } else {
            letGo(other);
        }
        EXPECT_EQ(lookOnce(TABLE), LockState::held);
        end(other);
    }
}

TEST_F(FileLockTest, AnotherThreadOfTheSameProcessIsKeptOutToo) {
    FileLock mine = takeFileLock(TABLE, 0, nullptr);
    ASSERT_EQ(mine.state, LockState::held);
    LockState seen = LockState::held;
    std::thread([&] { seen = lookOnce(TABLE); }).join();
    EXPECT_EQ(seen, LockState::busy);
    // A read of the table, opened and closed meanwhile, does not let go.
    EXPECT_EQ(readFile(TABLE, [](std::string_view) { return true; }, nullptr), FileRead::read);
    std::thread([&] { seen = lookOnce(TABLE); }).join();
    EXPECT_EQ(seen, LockState::busy);
    releaseFileLock(mine);
    std::thread([&] { seen = lookOnce(TABLE); }).join();
    EXPECT_EQ(seen, LockState::held);
}

TEST_F(FileLockTest, AWaitEndsWithTheLockOrAfterItsTime) {
    Holder other = holdInChild(TABLE);
    ASSERT_EQ(other.state, LockState::held);
    FileProblem problem;
    FileLock lock = takeFileLock(TABLE, 50, &problem);
    EXPECT_EQ(lock.state, LockState::busy) << "a holder that never lets go is waited for only so long";
    EXPECT_FALSE(problem.reason.empty());
    // The holder lets go while this one waits: the wait ends with the lock.
    (void)!::write(other.toHolder, "r", 1);
    lock = takeFileLock(TABLE, 60000, &problem);
    EXPECT_EQ(lock.state, LockState::held) << problem.message;
    releaseFileLock(lock);
    end(other);
}

// The Windows build under Wine in the same folder: its LockFileEx of the
// lock file's first byte is a POSIX record lock of wineserver's, which
// this build's lock must meet both ways.
TEST_F(FileLockTest, ARecordLockOfTheLockFilesFirstByteIsAnotherCopy) {
    const std::string lockFile = std::string(TABLE) + ".lock";
    FileLock made = takeFileLock(TABLE, 0, nullptr);  // the lock file there
    releaseFileLock(made);
    // Whether a record lock of byte 0, as Wine takes it, is granted in
    // another process, which then holds it until told.
    struct RecordHolder {
        pid_t pid = -1;
        int toHolder = -1;
        bool granted = false;
    };
    const auto recordLockInChild = [&] {
        int down[2], up[2];
        RecordHolder h;
        if (::pipe(down) != 0 || ::pipe(up) != 0) return h;
        h.pid = ::fork();
        if (h.pid == 0) {
            ::close(down[1]);  // its end of the wait is the parent's close
            const int fd = ::open(lockFile.c_str(), O_RDWR);
            struct flock first {};
            first.l_type = F_WRLCK;
            first.l_whence = SEEK_SET;
            first.l_len = 1;
            const char granted = fd >= 0 && ::fcntl(fd, F_SETLK, &first) == 0 ? 'y' : 'n';
            (void)!::write(up[1], &granted, 1);
            char go;
            (void)!::read(down[0], &go, 1);
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        char granted = 'n';
        (void)!::read(up[0], &granted, 1);
        ::close(up[0]);
        h.toHolder = down[1];
        h.granted = granted == 'y';
        return h;
    };
    const auto endHolder = [](RecordHolder& h) {
        ::close(h.toHolder);
        ::waitpid(h.pid, nullptr, 0);
    };
    RecordHolder wine = recordLockInChild();
    ASSERT_TRUE(wine.granted);
    FileProblem problem;
    EXPECT_EQ(lookOnce(TABLE, &problem), LockState::busy) << "a save went ahead beside Wine's";
    endHolder(wine);

    FileLock mine = takeFileLock(TABLE, 0, nullptr);
    ASSERT_EQ(mine.state, LockState::held);
    RecordHolder late = recordLockInChild();
    EXPECT_FALSE(late.granted) << "Wine's lock granted beside ours";
    endHolder(late);
    releaseFileLock(mine);
    RecordHolder after = recordLockInChild();
    EXPECT_TRUE(after.granted) << "not let go";
    endHolder(after);
}

// Processes adding one to a number in the file, each addition read, made
// and put in place under the lock: none may be lost.
int countWithRacingProcesses(int processes, int additions) {
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int i = 0; i < additions; ++i) {
                FileLock lock = takeFileLock(TABLE, 60000, nullptr);
                if (lock.state != LockState::held) ::_exit(2);
                std::string text;
                readFile(TABLE, [&](std::string_view piece) {
                    text.append(piece);
                    return true;
                }, nullptr);
                std::this_thread::yield();  // the moment another copy would slip in
                if (!replaceFile(TABLE, std::to_string(std::atoi(text.c_str()) + 1) + "\n", nullptr)) ::_exit(3);
                releaseFileLock(lock);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    bool allWell = true;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        allWell &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!allWell) return -1;
    std::ifstream in(TABLE);
    int count = -1;
    in >> count;
    return count;
}

TEST_F(FileLockTest, NoUpdateIsLostWhereverTheLockIs) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"a lock file beside the table", [] {}},
        {"the lock file's name taken by a folder: the second name",
         [] { std::filesystem::create_directory(std::string(TABLE) + ".lock"); }},
        {"the lock file's name taken by a pipe: the second name, without blocking",
         [] { ::mkfifo((std::string(TABLE) + ".lock").c_str(), 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(std::string(TABLE) + ".lock");
        std::filesystem::remove_all(std::string(TABLE) + ".lock2");
        std::ofstream(TABLE) << "0\n";
        c.prepare();
        EXPECT_EQ(countWithRacingProcesses(4, 50), 200);
    }
}

// The fd a process has open on a file, by the file's identity.
bool hasOpen(pid_t pid, const struct stat& file) {
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        struct stat st;
        if (::stat(fd.path().c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
    }
    return false;
}

TEST_F(FileLockTest, AWaiterOnALockFileRenamedOverLocksTheNewOne) {
    const std::string lockFile = std::string(TABLE) + ".lock";
    FileLock mine = takeFileLock(TABLE, 0, nullptr);
    ASSERT_EQ(mine.state, LockState::held);
    struct stat old;
    ASSERT_EQ(::stat(lockFile.c_str(), &old), 0);
    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    const pid_t waiter = ::fork();
    if (waiter == 0) {
        FileLock lock = takeFileLock(TABLE, 60000, nullptr);
        const char state = static_cast<char>(lock.state);
        (void)!::write(up[1], &state, 1);
        char go;
        (void)!::read(down[0], &go, 1);
        ::_exit(0);
    }
    // Once the waiter has the old lock file open, a new one is renamed over it.
    for (int i = 0; i < 60000 && !hasOpen(waiter, old); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(hasOpen(waiter, old)) << "the waiter never opened the lock file";
    ASSERT_TRUE(replaceFile(lockFile.c_str(), "", nullptr));
    releaseFileLock(mine);
    char state = 0;
    ASSERT_EQ(::read(up[0], &state, 1), 1);
    EXPECT_EQ(static_cast<LockState>(state), LockState::held);
    EXPECT_EQ(lookOnce(TABLE), LockState::busy) << "the waiter holds a file that is no longer the lock file";
    (void)!::write(down[1], "g", 1);
    ::waitpid(waiter, nullptr, 0);
    for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
}

TEST_F(FileLockTest, AFolderThatTakesNoNewFileLocksTheTableItself) {
    // The player's table in a folder only root may write; run by root, the
    // children play as nobody.
    ASSERT_EQ(::chmod(".", 0755), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(TABLE, PLAYER_UID, PLAYER_GID), 0);
    }
    const ChildResult result = inChild([]() -> std::string {
        if (::geteuid() == 0) {
            if (std::string why = becomePlayer(); !why.empty()) return "SKIP " + why;
        } else if (::chmod(".", 0555) != 0) {
            return "SKIP cannot make the folder read-only";
        }
        if (const int probe = ::open("probe", O_WRONLY | O_CREAT, 0644); probe >= 0) return "SKIP the folder is writable";
        std::string failures;
        Holder other = holdInChild(TABLE);
        if (other.state != LockState::held) failures += "the table itself was not locked\n";
        if (lookOnce(TABLE) != LockState::busy) failures += "a second holder was let in\n";
        letGo(other);
        end(other);
        if (lookOnce(TABLE) != LockState::held) failures += "the lock was not let go\n";
        if (std::filesystem::exists(std::string(TABLE) + ".lock")) failures += "a lock file appeared\n";
        // Nothing to lock at all: said, and no wait.
        FileProblem problem;
        if (lookOnce("missing.txt", &problem) != LockState::none) failures += "a missing file in it was locked\n";
        if (problem.message.find("cannot make missing.txt.lock: Permission denied; nothing to lock") ==
            std::string::npos)
            failures += "no clear reason: " + problem.message + "\n";
        return failures;
    });
    ::chmod(dir.c_str(), 0755);
    ASSERT_TRUE(result.finished) << "the child crashed or hung";
    if (result.report.rfind("SKIP ", 0) == 0) GTEST_SKIP() << result.report.substr(5);
    EXPECT_EQ(result.report, "");
}

}  // namespace
