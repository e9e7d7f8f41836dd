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
#include "tests/support/scratch.h"

namespace apptest {

// The suite's scratch folder, entered: the game reads ./media and saves
// ./classifica.txt there.
using Scratch = testsupport::Scratch;

// The game as start-up opens it (openGame): GDI+ started, the window opened,
// level 1 laid out, the pictures of the media folder loaded (none where
// there are none) and the back buffer made; nullptr when the window is refused.
inline HWND openGameWindowWithPictures() { return openGame(nullptr) ? window : nullptr; }

}  // namespace apptest
