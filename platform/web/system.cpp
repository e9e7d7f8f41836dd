// What reaches the player outside the canvas goes to the browser's console;
// the game's files are laid out in the page's file system as an installed
// game's: the pictures beside a program in /usr/games, the player's own files
// in the home folder, which the page keeps in the browser's storage. The
// page offers the replay being watched for download and hands in the replay
// files the player opens or drops on it (its window.mugsleyReplays).
#include "platform/system.h"

#include <emscripten.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

#include <cstdlib>
#include <iostream>

void showText(const std::string& text) { std::cout << text << std::flush; }
void showResult(const std::string& text) { std::cout << text << std::flush; }

void showError(const std::string& text) { std::cerr << text << std::flush; }

std::string windowSystemError() { return "the page has no canvas"; }

std::filesystem::path executablePath() { return "/usr/games/mugsley"; }

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/home/web_user";
}

bool canWrite(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

bool keepsReplayFiles() { return true; }

namespace {

EM_JS(void, pageWatched, (const char* path, const char* mark, int ended, int points, const char* digest,
                          const char* problem), {
    if (window.mugsleyReplays)
        window.mugsleyReplays.watched({path: UTF8ToString(path), mark: UTF8ToString(mark), ended: !!ended,
                                       points: points, digest: UTF8ToString(digest), problem: UTF8ToString(problem)});
});

// The path of the file handed in, in two calls: its length (0: none), then its bytes.
EM_JS(int, handedInLength, (), {
    var path = window.mugsleyReplays ? window.mugsleyReplays.waiting() : "";
    return path ? lengthBytesUTF8(path) : 0;
});
EM_JS(void, handedInTake, (char* out, int size), { stringToUTF8(window.mugsleyReplays.take(), out, size); });

}  // namespace

void tellWatched(const WatchedReplay& w) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, w.digest);
    pageWatched(w.path.c_str(), w.mark.c_str(), w.ended ? 1 : 0, w.points, digest, w.problem.c_str());
}

std::string takeHandedInReplay() {
    const int length = handedInLength();
    if (length <= 0) return {};
    std::string path(static_cast<std::size_t>(length) + 1, '\0');
    handedInTake(path.data(), static_cast<int>(path.size()));
    path.resize(static_cast<std::size_t>(length));
    return path;
}

FolderStyle folderStyle() { return FolderStyle::unixTree; }

std::filesystem::path localAppDataFolder() { return {}; }
