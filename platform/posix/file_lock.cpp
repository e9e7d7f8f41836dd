// The lock copies of the game hold around reading, merging and replacing a
// file, on a POSIX system: flock on a lock file beside it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/fileops.h"
#include "platform/posix/files.h"

namespace {

// A plain file to lock under name: opened without following a link and
// without blocking on a pipe; -1 with errno when there is none.
int openToLock(const std::string& name, bool create) {
    int fd = -1, refused = ENOENT;
    if (create) {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        refused = errno;
    }
    // One that is there but not ours to write locks as well.
    if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) errno = refused;  // why it could not be made
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Whether the locked fd is still the file its name refers to: a table
// renamed over while we waited, or a lock file removed and made again, is
// another file, and its lock binds nobody.
bool stillNamed(int fd, const std::string& name) {
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && sameFile(held, named);
}

// flock's, not fcntl's: those belong to an open file, so two threads of one
// process exclude each other too, and closing another descriptor of the
// same file (a read of the table) does not let go.
LockState lockBefore(int fd, std::chrono::steady_clock::time_point until) {
    for (int pause = 1;; pause = std::min(2 * pause, 16)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockState::held;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LockState::none;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return LockState::busy;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(pause)));
    }
}

}  // namespace

FileLock takeFileLock(const char* path, int waitMs, FileProblem* problem) {
    FileProblem ignored;
    FileProblem& p = problem ? *problem : ignored;
    p = {};
    const std::string target = linkTarget(path);
    const std::string lockName = target + ".lock";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    for (;;) {
        std::string name = lockName;
        int fd = openToLock(lockName, true);
        if (fd < 0) {
            // A folder that takes no new file: the table itself, which is
            // then written in place, never renamed over.
            p = problemWith("cannot make " + lockName, errno);
            name = target;
            fd = openToLock(target, false);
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
        ::close(fd);
        if (state == LockState::busy) {
            p = {"cannot lock " + target + ": another copy of the game keeps it", "another copy of the game keeps it"};
            return FileLock{LockState::busy, -1};
        }
        if (state == LockState::none) {
            p = problemWith("cannot lock " + name, error);
            return {};
        }
        // Held, but no longer under that name: lock what the name is now.
    }
}

void releaseFileLock(FileLock& lock) {
    if (lock.state == LockState::held && lock.handle >= 0) {
        // Unlocked before the close: a child forked meanwhile shares the lock.
        ::flock(static_cast<int>(lock.handle), LOCK_UN);
        ::close(static_cast<int>(lock.handle));
    }
    lock = {};
}
