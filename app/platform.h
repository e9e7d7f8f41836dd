// The little the game asks of the operating system beyond the window layer:
// where its executable lies and where the player's home is.
#pragma once

#include <filesystem>
#include <string>

// The running executable, or empty when the system cannot tell.
std::filesystem::path executablePath();
// HOME, else the account's home folder; empty when there is none.
std::string homeFolder();
// Whether this process may create files in `folder`.
bool canWrite(const std::filesystem::path& folder);
