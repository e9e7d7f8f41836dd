// On Windows the game keeps all its files in its working folder, beside
// media\, as it always has: it reports no executable, so it never looks for an
// installed tree, and the player's folders below are never asked for.
#include "app/platform.h"

std::filesystem::path executablePath() { return {}; }

std::string homeFolder() { return {}; }

bool canWrite(const std::filesystem::path&) { return true; }
