// The lock copies of the game hold around reading, merging and replacing a
// file, on a POSIX system: a lock file beside it, locked two ways at once.
// flock binds every copy of this build; an open file description's record
// lock (F_OFD_SETLK) binds the Windows build run through Wine in the same
// folder, whose LockFileEx becomes a POSIX record lock, which flock never
// meets. Both belong to the open file, not the process, so two threads of
// one process exclude each other too, and closing another descriptor of the
// same file (a read of the table) does not let go.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/fileops.h"
#include "platform/posix/files.h"

namespace {

// What stands under a name that should be a lock file, in a player's words.
std::string whatItIs(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISLNK(st.st_mode)) return "a link";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "not a plain file";
}

// A plain file to lock under name, opened without following a link and
// without blocking on a pipe. -1 when there is none: *inTheWay then says
// what stands under the name instead ("a folder"), or is left empty when
// the name is free but the folder takes no new file (errno says why).
int openToLock(const std::string& name, bool create, std::string* inTheWay) {
    constexpr int HOW = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(name.c_str(), O_RDWR | (create ? O_CREAT : 0) | HOW, 0666);
    const int error = errno;
    // One that is there but not ours to write locks as well (flock alone).
    if (fd < 0 && (error == EACCES || error == EROFS || error == EISDIR)) fd = ::open(name.c_str(), O_RDONLY | HOW);
    struct stat st;
    if (fd >= 0 ? ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) : false) return fd;
    if (fd >= 0) {
        ::close(fd);
    } else if (::lstat(name.c_str(), &st) != 0) {
        errno = error;  // nothing there: why it could not be made
        return -1;
    } else if (S_ISREG(st.st_mode)) {
        *inTheWay = "a file this player cannot open (" + errorText(error) + ")";
        return -1;
    }
    *inTheWay = whatItIs(st);
    return -1;
}

// Whether the locked fd is still the file its name refers to: a table
// renamed over while we waited, or a lock file removed and made again, is
// another file, and its lock binds nobody.
bool stillNamed(int fd, const std::string& name) {
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && sameFile(held, named);
}

// One try at both locks: 0 when held, EWOULDBLOCK while another holder has
// either, or the error that says this file system keeps neither. One kind
// alone is still a lock: a lock file opened to read only takes no record
// lock (EBADF), and a file system may keep only one of the two.
int tryBoth(int fd) {
    int flocked;
    while ((flocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno) == EINTR) {
    }
    if (flocked == EWOULDBLOCK) return EWOULDBLOCK;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from byte 0, where Wine locks, to the end
    int recorded;
    while ((recorded = ::fcntl(fd, F_OFD_SETLK, &whole) == 0 ? 0 : errno) == EINTR) {
    }
    if (recorded == EAGAIN || recorded == EACCES) {
        if (flocked == 0) ::flock(fd, LOCK_UN);
        return EWOULDBLOCK;
    }
    return flocked == 0 || recorded == 0 ? 0 : flocked;
}

LockState lockBefore(int fd, std::chrono::steady_clock::time_point until) {
    for (int pause = 1;; pause = std::min(2 * pause, 16)) {
        const int error = tryBoth(fd);
        if (error == 0) return LockState::held;
        if (error != EWOULDBLOCK) {
            errno = error;
            return LockState::none;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return LockState::busy;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(pause)));
    }
}

void unlockBoth(int fd) {
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &whole);
    ::flock(fd, LOCK_UN);
}

}  // namespace

FileLock takeFileLock(const char* path, int waitMs, FileProblem* problem) {
    FileProblem ignored;
    FileProblem& p = problem ? *problem : ignored;
    p = {};
    const std::string target = linkTarget(path);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    for (;;) {
        // The lock file; where its name is taken by something else (a
        // folder, a pipe), the second name every copy turns to then.
        std::string name, inTheWay, shortly;
        int fd = -1;
        bool allInTheWay = true;
        for (const char* suffix : LOCK_SUFFIXES) {
            name = target + suffix;
            std::string what;
            fd = openToLock(name, true, &what);
            if (fd >= 0 || what.empty()) {
                allInTheWay = false;
                break;
            }
            inTheWay += (inTheWay.empty() ? "" : ", ") + name + " is " + what;
            shortly += shortly.empty() ? std::filesystem::path(name).filename().string() : std::string(", ") + suffix;
            shortly += " (" + what + ")";
        }
        if (allInTheWay) {
            p = {"cannot lock " + target + ": " + inTheWay + "; nothing is saved until one is moved away",
                 "in the way: " + shortly};
            return FileLock{LockState::blocked, -1};
        }
        if (fd < 0) {
            // A folder that takes no new file: the table itself, which is
            // then written in place, never renamed over.
            p = problemWith("cannot make " + name, errno);
            name = target;
            std::string what;
            fd = openToLock(target, false, &what);
            if (fd < 0) {
                p.message += "; nothing to lock";
                return {};
            }
        }
        const LockState state = lockBefore(fd, until);
        if (state == LockState::held && stillNamed(fd, name)) {
            p = {};
            return FileLock{LockState::held, fd};
        }
        const int error = errno;
        if (state == LockState::held) unlockBoth(fd);
        ::close(fd);
        if (state == LockState::busy) {
            p = {"cannot lock " + target + ": another copy of the game keeps it", "another copy of the game keeps it"};
            return FileLock{LockState::busy, -1};
        }
        if (state == LockState::none) {
            p = problemWith("cannot lock " + name, error);
            p.reason = NO_LOCKS_REASON;
            return {};
        }
        // Held, but no longer under that name: lock what the name is now.
    }
}

void releaseFileLock(FileLock& lock) {
    if (lock.state == LockState::held && lock.handle >= 0) {
        // Unlocked before the close: a child forked meanwhile shares the lock.
        unlockBoth(static_cast<int>(lock.handle));
        ::close(static_cast<int>(lock.handle));
    }
    lock = {};
}

// Every save here holds the lock.
void mergeUnlockedSaves(const char*, FileMerge) {}
