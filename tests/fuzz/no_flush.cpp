// The fuzzer saves thousands of tables a second into memory: flushing each to
// a disk it never reaches would only slow it down.
#include "platform/fileops.h"

bool flushToDisk(int) { return true; }
bool flushFolderToDisk(const char*) { return true; }

#include <cstring>

std::string errorText(int error) { return std::strerror(error); }
