// A saved table reaches the disk before it replaces the old one.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/fileops.h"

bool flushToDisk(int fd) { return ::fsync(fd) == 0; }

bool flushFolderToDisk(const char* folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = flushToDisk(fd);
    ::close(fd);
    return flushed;
}

std::string errorText(int error) { return std::strerror(error); }
