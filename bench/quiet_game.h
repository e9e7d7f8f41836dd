// The game opened from the source tree as start-up opens it, for a program
// that times the real frame loop: what the game logs goes to a string while
// it runs, so the terminal shows only the figures.
#pragma once

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/shell.h"

struct QuietGame {
    std::ostringstream log;
    std::streambuf* saved = nullptr;

    // False, said on standard error as `program`'s, when no window opens.
    bool open(const char* program) {
        std::filesystem::current_path(MUGSLEY_SOURCE_DIR);
        saved = std::cout.rdbuf(log.rdbuf());
        if (openGame(nullptr)) return true;
        speak();
        std::cerr << program << ": no window\n";
        return false;
    }
    // The terminal back, for the figures.
    void speak() { std::cout.rdbuf(saved); }
};
