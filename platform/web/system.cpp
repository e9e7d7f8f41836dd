// What reaches the player outside the canvas goes to the browser's console;
// the game's files are laid out in the page's file system as an installed
// game's: the pictures beside a program in /usr/games, the player's own files
// in the home folder, which the page keeps in the browser's storage.
#include "platform/system.h"

#include <unistd.h>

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

bool keepsReplayFiles() { return false; }

FolderStyle folderStyle() { return FolderStyle::unixTree; }

std::filesystem::path localAppDataFolder() { return {}; }
