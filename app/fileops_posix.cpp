/*
 * Tells what a name refers to by asking stat, and replaces a file by filling a temporary one and
 * renaming it over the target. Write, flush, close and rename run in that order; the first failure
 * is kept as the error text and stops the rename, and the temporary file is then removed.
 */
#include "app/fileops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool replaceFile(const char* path, const char* tmp, const std::string& text, std::string* error) {
    std::string errore;
    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        errore = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
    } else {
        // A rewrite keeps the permissions the file had.
        struct stat st;
        // Set by fchmod because the mode given to open is cut by the umask and ignored when tmp
        // already exists.
        if (::stat(path, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
        std::size_t scritti = 0;
        // write may take less than asked: if 6 of 10 bytes go out, the next turn sends the last 4.
        while (scritti < text.size()) {
            const ssize_t r = ::write(fd, text.data() + scritti, text.size() - scritti);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                errore = std::string("cannot write ") + tmp + ": " + (r < 0 ? std::strerror(errno) : "nothing written");
                break;
            }
            scritti += static_cast<std::size_t>(r);
        }
        // Flushed before the rename, or a crash could leave path naming a file whose data never
        // reached the disk.
        if (errore.empty() && ::fsync(fd) != 0) {
            errore = std::string("cannot flush ") + tmp + ": " + std::strerror(errno);
        }
        const int chiuso = ::close(fd);
        if (errore.empty() && chiuso != 0) {
            errore = std::string("cannot close ") + tmp + ": " + std::strerror(errno);
        }
        if (errore.empty() && ::rename(tmp, path) != 0) {
            errore = std::string("cannot replace it: ") + std::strerror(errno);
        }
    }
    if (!errore.empty()) {
        ::unlink(tmp);
        if (error) *error = errore;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int cartella = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // path already holds the new text, so a failure here leaves the result true.
    if (cartella >= 0) {
        ::fsync(cartella);
        ::close(cartella);
    }
    return true;
}
