/*
 * Finds the program and the home folder and checks folder permissions through /proc, the
 * environment and system calls; the rest is fixed or empty.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/system.h"

std::filesystem::path executablePath() {
    std::error_code ec;
    // Passing ec turns a failed read into an empty path instead of an exception.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

std::string homeFolder() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    return {};
}

// Creating a file in a folder takes search permission besides write.
bool canWrite(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

bool keepsReplayFiles() { return true; }

// A watched replay is all in the window; nothing reaches the game from outside it.
void tellWatched(const WatchedReplay&) {}
std::string takeHandedInReplay() { return {}; }

FolderStyle folderStyle() { return FolderStyle::unixTree; }

std::filesystem::path localAppDataFolder() { return {}; }
