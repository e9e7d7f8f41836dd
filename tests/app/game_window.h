// For suites that draw real frames: a folder of the suite's own to run in,
// and the game's window opened there as start-up opens it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell.h"
#include "platform/gdiplus.h"
#include "render/assets.h"
#include "render/render.h"

namespace apptest {

// A fresh folder under the temporary one, entered: the game reads ./media and
// saves ./classifica.txt there. Left, it goes with all it holds.
struct Scratch {
    std::filesystem::path home, dir;

    void enter(const std::string& suite) {
        home = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / ("mugsley-" + suite + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    void leave() const {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
    }
};

// The game as start-up opens it (openGame): GDI+ started, the window opened,
// level 1 laid out, the pictures of the media folder loaded (none where
// there are none) and the back buffer made; nullptr when the window is refused.
inline HWND openGameWindowWithPictures() { return openGame(nullptr) ? window : nullptr; }

}  // namespace apptest
