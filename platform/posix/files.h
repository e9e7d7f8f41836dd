// What the POSIX file operations share between their files.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/fileops.h"

// A problem in the words of errorText, after what was being done.
FileProblem problemWith(const std::string& what, int error);

// Whether two stats are one file.
bool sameFile(const struct stat& a, const struct stat& b);

// Where a save of path goes: the plain file a link leads to, or path itself.
std::string linkTarget(const char* path);
