#include "platform/system.h"

#include <windows.h>

#include "platform/windows/system_error.h"

#include <cstdio>

namespace {

// A GUI program has no console of its own; started from one, it writes there.
bool toParentConsole(const std::string& text, DWORD which) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    HANDLE out = GetStdHandle(which);
    DWORD written = 0;
    const bool ok = out && out != INVALID_HANDLE_VALUE &&
                    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    FreeConsole();
    return ok;
}

}  // namespace

void showText(const std::string& text) {
    if (!toParentConsole(text, STD_OUTPUT_HANDLE)) MessageBoxA(nullptr, text.c_str(), "Mugsley", MB_OK | MB_ICONINFORMATION);
}

void showError(const std::string& text) {
    toParentConsole(text, STD_ERROR_HANDLE);
    MessageBoxA(nullptr, text.c_str(), "Mugsley", MB_OK | MB_ICONERROR);
}

std::string windowSystemError() {
    return systemErrorText(GetLastError());
}

// The game keeps all its files in its working folder, beside media\: it
// reports no executable, so it never looks for an installed tree and never
// asks for the player's folders below.
std::filesystem::path executablePath() { return {}; }

std::string homeFolder() { return {}; }

bool canWrite(const std::filesystem::path&) { return true; }
