#include "platform/fileops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const LINE_BREAK = "\n";

FileKind fileKind(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return FileKind::missing;
    return S_ISREG(st.st_mode) ? FileKind::regular : FileKind::other;
}

bool fileIdentity(const char* path, FileIdentity* id) {
    struct stat st {};
    if (!path || !*path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *id = FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                       std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

namespace {

// Where a save goes. A file kept as a link (into a synced folder, say) is
// saved through it, beside and over the file it leads to, so the link stays;
// a link to anything but a plain file is replaced by a plain file.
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

// The whole text at the start of fd, flushed; a file rewritten in place is
// cut to the text's length too. Empty, or what went wrong.
std::string writeAll(int fd, const std::string& text, const std::string& name, bool cut) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t r = ::pwrite(fd, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return "cannot write " + name + ": " + (r < 0 ? std::strerror(errno) : "nothing written");
        written += static_cast<std::size_t>(r);
    }
    if (cut && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        return "cannot write " + name + ": " + std::strerror(errno);
    if (!flushToDisk(fd)) return "cannot flush " + name + ": " + std::strerror(errno);
    return "";
}

// The folder refuses new files but the file may still be writable: then it is
// rewritten where it stands, and its old bytes put back if that fails. False
// when it cannot even be opened and read.
bool writeInPlace(const std::string& target, const std::string& text, std::string* problem) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::string old;
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (char buf[4096]; read;) {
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
    *problem = writeAll(fd, text, target, true);
    if (!problem->empty()) writeAll(fd, old, target, true);
    if (::close(fd) != 0 && problem->empty()) *problem = "cannot close " + target + ": " + std::strerror(errno);
    return true;
}

}  // namespace

bool replaceFile(const char* path, const char* tmpName, const std::string& text, std::string* error) {
    const std::string target = linkTarget(path);
    const std::string tmp = target == path ? tmpName : target + ".tmp";
    std::string problem;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const bool refused = errno == EACCES || errno == EPERM;
        problem = "cannot create " + tmp + ": " + std::strerror(errno);
        std::string inPlace;
        if (refused && writeInPlace(target, text, &inPlace)) {
            if (error) *error = inPlace.empty() ? problem + "; the table was written in place" : problem + "; " + inPlace;
            return inPlace.empty();
        }
    } else {
        // A rewrite keeps the permissions the file had.
        struct stat st;
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
        problem = writeAll(fd, text, tmp, false);
        const int closed = ::close(fd);
        if (problem.empty() && closed != 0) problem = "cannot close " + tmp + ": " + std::strerror(errno);
        if (problem.empty() && ::rename(tmp.c_str(), target.c_str()) != 0) {
            problem = std::string("cannot replace it: ") + std::strerror(errno);
        }
        if (!problem.empty()) ::unlink(tmp.c_str());
    }
    if (!problem.empty()) {
        if (error) *error = problem;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    flushFolderToDisk(folder.c_str());
    if (error) error->clear();
    return true;
}
