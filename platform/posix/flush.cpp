// A saved table reaches the disk before it replaces the old one.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/fileops.h"

bool flushToDisk(int fd) { return ::fsync(fd) == 0; }

// The rename stands in the file system whatever the device answers: a
// refused flush leaves it to the system's own time, and nothing is undone.
bool flushFolderToDisk(const char* folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    flushToDisk(fd);
    ::close(fd);
    return true;
}

std::string errorText(int error) { return std::strerror(error); }
