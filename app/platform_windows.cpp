/*
 * Shows texts on the console of the process that started the game, or in a message box. Help falls
 * back to the box only when the console write fails, while an error appears in the box either way.
 * The last system error is turned into words for such messages.
 */
#include "app/platform.h"

#include <windows.h>

#include <cstdio>

namespace {

// A GUI program has no console of its own; started from one, it writes there.
bool toParentConsole(const std::string& text, DWORD which) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    HANDLE out = GetStdHandle(which);
    DWORD written = 0;
    const bool ok = out && out != INVALID_HANDLE_VALUE &&
                    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // A process still attached to a console cannot attach again, so a later call depends on this.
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
    // Read before any other call, which could overwrite the code.
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
    return out;
}
