// A saved table reaches the disk before it replaces the old one.
#include <unistd.h>

#include "app/fileops.h"

bool flushToDisk(int fd) { return ::fsync(fd) == 0; }
