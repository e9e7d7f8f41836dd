#include "platform/fileops.h"
#include "platform/posix/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

const char* const LINE_BREAK = "\n";

FileProblem problemWith(const std::string& what, int error) {
    const std::string words = errorText(error);
    return FileProblem{what + ": " + words, words};
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A file kept as a link (into a synced folder, say) is saved through it,
// beside and over the file it leads to, so the link stays; a link to
// anything but a plain file is replaced by a plain file.
std::string linkTarget(const char* path) {
    struct stat st;
    if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return path;
    char* real = ::realpath(path, nullptr);
    if (!real) return path;
    std::string target = real;
    std::free(real);
    return target;
}

FileKind fileKind(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return FileKind::missing;
    return S_ISREG(st.st_mode) ? FileKind::regular : FileKind::other;
}

FileRead readFile(const char* path, const std::function<bool(std::string_view)>& take, FileProblem* problem) {
    // Non-blocking: a pipe under the name opens at once and is then refused.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileRead::missing;
        if (problem) *problem = problemWith(std::string("cannot read ") + path, errno);
        return FileRead::failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::notAFile;
    }
    std::string buffer(64 * 1024, '\0');  // on the heap: a small stack elsewhere
    for (bool more = true; more;) {
        const ssize_t r = ::read(fd, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            if (problem) *problem = problemWith(std::string("cannot read ") + path, errno);
            ::close(fd);
            return FileRead::failed;
        }
        more = r > 0 && take(std::string_view(buffer.data(), static_cast<std::size_t>(r)));
    }
    ::close(fd);
    return FileRead::read;
}

bool fileIdentity(const char* path, FileIdentity* id) {
    struct stat st {};
    if (!path || !*path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *id = FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                       std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

namespace {

// A save's temporary file is "<file>.tmp." and six letters or digits, beside
// the file, and locked while the save writes it: one that nobody holds is
// what an ended process left. (Locks belong to a process: one process saves
// one file at a time.) Earlier versions used "<file>.tmp" alone.
constexpr const char* TMP_MARK = ".tmp.";
constexpr std::size_t TMP_LETTERS = 6;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool lockFile(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

bool isLeftoverName(const std::string& entry, const std::string& file) {
    if (entry == file + ".tmp") return true;
    const std::string prefix = file + TMP_MARK;
    return entry.size() == prefix.size() + TMP_LETTERS && entry.compare(0, prefix.size(), prefix) == 0;
}

// Removes the temporary files of `target` that no running save holds.
void removeLeftovers(const std::string& target) {
    const std::string folder = folderOf(target), file = nameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isLeftoverName(entry->d_name, file)) continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        // Still the file that was locked when it is unlinked: a save that
        // just took the name keeps it.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && lockFile(fd, F_RDLCK) &&
            ::lstat(path.c_str(), &named) == 0 && sameFile(held, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary file for target, locked, under a name nobody else uses;
// -1 with errno when none can be made.
int createTemp(const std::string& target, std::string* name) {
    static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = target + TMP_MARK;
        for (std::size_t i = 0; i < TMP_LETTERS; ++i) candidate += LETTERS[random() % (sizeof LETTERS - 1)];
        // O_EXCL as mkstemp does, with the usual permissions: the umask applies.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        const bool locked = lockFile(fd, F_WRLCK);
        if (!locked && errno != EAGAIN && errno != EACCES) {
            // A file system without locks: the name is still ours alone.
            *name = candidate;
            return fd;
        }
        // A cleaner that took the file between its making and its locking
        // removes it: then another name.
        struct stat held, named;
        if (locked && ::fstat(fd, &held) == 0 && ::lstat(candidate.c_str(), &named) == 0 && sameFile(held, named)) {
            *name = candidate;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The whole text at the start of fd, flushed. True, or *problem says what
// went wrong.
bool writeAll(int fd, const std::string& text, const std::string& name, FileProblem* problem) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t r = ::pwrite(fd, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *problem = problemWith("cannot write " + name, errno);
            return false;
        }
        if (r == 0) {
            *problem = {"cannot write " + name + ": nothing written", "nothing written"};
            return false;
        }
        written += static_cast<std::size_t>(r);
    }
    if (!flushToDisk(fd)) {
        *problem = problemWith("cannot flush " + name, errno);
        return false;
    }
    return true;
}

// The folder refuses new files but the file may still be writable: then it
// is rewritten where it stands, by one write of at most IN_PLACE_LIMIT bytes
// at its start (a kill cannot land inside it: the kernel copies a page of a
// write whole before it looks for a signal), then cut to the text's length
// and flushed; its old bytes put back if the device refuses. False when it
// cannot even be opened and read; otherwise *problem is empty or says what
// went wrong.
bool writeInPlace(const std::string& target, const std::string& text, FileProblem* problem) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::string old;
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // What is put back if the device refuses: the file's start, all any
    // reader of ours reads of it (a sparse file of gigabytes is not held whole).
    constexpr std::size_t OLD_KEPT = 2 << 20;
    for (char buf[4096]; read && old.size() < OLD_KEPT;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) read = false;
        if (r <= 0) break;
        old.append(buf, static_cast<std::size_t>(r));
    }
    if (!read) {
        ::close(fd);
        return false;
    }
    *problem = {};
    if (text.size() > IN_PLACE_LIMIT) {
        *problem = {"cannot write " + target + " in place: its " + std::to_string(text.size()) +
                        " bytes are more than one write puts there whole",
                    "too long to write in place"};
    } else {
        ssize_t r;
        do r = ::pwrite(fd, text.data(), text.size(), 0);
        while (r < 0 && errno == EINTR);
        if (r != static_cast<ssize_t>(text.size())) {
            *problem = r < 0 ? problemWith("cannot write " + target, errno)
                             : FileProblem{"cannot write " + target + ": cut short", "cut short"};
        } else if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0) {
            *problem = problemWith("cannot write " + target, errno);
        } else if (!flushToDisk(fd)) {
            *problem = problemWith("cannot flush " + target, errno);
        }
        if (!problem->message.empty()) {
            FileProblem ignored;
            if (writeAll(fd, old, target, &ignored)) ::ftruncate(fd, static_cast<off_t>(old.size()));
        }
    }
    if (::close(fd) != 0 && problem->message.empty()) *problem = problemWith("cannot close " + target, errno);
    problem->inPlace = true;
    return true;
}

}  // namespace

namespace {

bool replaceWhole(const char* path, const std::string& text, FileProblem* problem, const std::string* inPlaceText,
                  bool mayWriteInPlace);

}  // namespace

bool replaceFile(const char* path, const std::string& text, FileProblem* problem, const std::string* inPlaceText) {
    return replaceWhole(path, text, problem, inPlaceText, true);
}

bool replaceFileBytes(const char* path, const std::string& bytes, FileProblem* problem) {
    return replaceWhole(path, bytes, problem, nullptr, false);
}

namespace {

bool replaceWhole(const char* path, const std::string& text, FileProblem* problem, const std::string* inPlaceText,
                  bool mayWriteInPlace) {
    FileProblem found;
    FileProblem& p = problem ? *problem : found;
    p = {};
    const std::string target = linkTarget(path);
    removeLeftovers(target);
    std::string tmp;
    const int fd = createTemp(target, &tmp);
    if (fd < 0) {
        const bool refused = errno == EACCES || errno == EPERM;
        p = problemWith("cannot create a temporary file beside " + target, errno);
        FileProblem inPlace;
        if (refused && mayWriteInPlace && writeInPlace(target, inPlaceText ? *inPlaceText : text, &inPlace)) {
            p.inPlace = true;
            if (inPlace.message.empty()) {
                p.message += "; the file was written in place";
                return true;
            }
            p.message += "; " + inPlace.message;
            p.reason = inPlace.reason;
            return false;
        }
        return false;
    }
    // A rewrite keeps the permissions the file had.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, text, tmp, &p);
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        p = problemWith("cannot replace it", errno);
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    // Closed only now: the lock keeps cleaners away until the name is gone.
    // What was written was flushed before the rename, so closing loses nothing.
    ::close(fd);
    if (!ok) return false;
    // The rename itself reaches the disk with the folder. Where it is not
    // kept (a browser's storage refusing to store it) the save is not done.
    if (!flushFolderToDisk(folderOf(target).c_str())) {
        p = problemWith("cannot flush the folder of " + target, errno);
        return false;
    }
    return true;
}

}  // namespace

std::FILE* openLogFile(const std::filesystem::path& path, FileProblem* problem) {
    FileProblem ignored;
    FileProblem& p = problem ? *problem : ignored;
    const std::string name = path.string();
    const auto refuse = [&](const std::string& why) {
        p = {"cannot write the log " + name + ": " + why, why};
        return nullptr;
    };
    // Not emptied on opening: only once it is known to be a plain file of its own.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ELOOP) return refuse("it is a link, and the file it leads to is not emptied");
        if (errno == ENXIO) return refuse("it is a pipe, not a plain file");
        const int error = errno;
        p = problemWith("cannot write the log " + name, error);
        return nullptr;
    }
    struct stat st;
    const char* why = nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "it is not a plain file";
    else if (st.st_nlink > 1) why = "it is a second name of another file, which is not emptied";
    if (why) {
        ::close(fd);
        return refuse(why);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        const int error = errno;
        ::close(fd);
        p = problemWith("cannot write the log " + name, error);
    }
    return file;
}
