#include "platform/system.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/windows/system_error.h"

#include <string>

namespace {

// The game's texts are UTF-8; Windows shows UTF-16.
std::wstring utf16(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// A GUI program has no console of its own; started from one, it writes there:
// in UTF-16 to the console itself, so a folder named in any script reads
// right, or as UTF-8 bytes when the output is a file or a pipe.
bool toParentConsole(const std::string& text, DWORD which) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    HANDLE out = GetStdHandle(which);
    bool ok = out && out != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD mode = 0, written = 0;
        if (GetConsoleMode(out, &mode)) {
            const std::wstring wide = utf16(text);
            ok = WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        } else {
            ok = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
    }
    FreeConsole();
    return ok;
}

// A command's answer sent to a file or a pipe (standard output redirected)
// goes there as UTF-8 bytes, as on any other system; a console or no
// standard output at all is not redirected.
bool toRedirected(const std::string& text, DWORD which) {
    HANDLE out = GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(out);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) return false;
    DWORD written = 0;
    return WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// Standard error as the program was handed it: a file or a pipe (Wine
// started from a shell hands its own), else the console it was started from.
bool toStandardError(const std::string& text) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!err || err == INVALID_HANDLE_VALUE || GetFileType(err) == FILE_TYPE_UNKNOWN)
        return toParentConsole(text, STD_ERROR_HANDLE);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(err, &mode)) {
        const std::wstring wide = utf16(text);
        return WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }
    return WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

void showResult(const std::string& text) {
    if (!toRedirected(text, STD_OUTPUT_HANDLE) && !toParentConsole(text, STD_OUTPUT_HANDLE))
        MessageBoxW(nullptr, utf16(text).c_str(), L"Mugsley", MB_OK | MB_ICONINFORMATION);
}

void showText(const std::string& text) {
    if (!toParentConsole(text, STD_OUTPUT_HANDLE))
        MessageBoxW(nullptr, utf16(text).c_str(), L"Mugsley", MB_OK | MB_ICONINFORMATION);
}

// Both, whichever the player sees: without a display the box cannot show.
void showError(const std::string& text) {
    toStandardError(text);
    MessageBoxW(nullptr, utf16(text).c_str(), L"Mugsley", MB_OK | MB_ICONERROR);
}

std::string windowSystemError() {
    return systemErrorText(GetLastError());
}

bool keepsReplayFiles() { return true; }

// A watched replay is all in the window; nothing reaches the game from outside it.
void tellWatched(const WatchedReplay&) {}
std::string takeHandedInReplay() { return {}; }

FolderStyle folderStyle() { return FolderStyle::windowsFolder; }

// The exe's own path in UTF-16, whatever script its folders are named in; the
// buffer grows until the whole path fits (paths may be longer than MAX_PATH).
std::filesystem::path executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer);
        }
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string homeFolder() { return {}; }

std::filesystem::path localAppDataFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)) && folder)
        out = std::filesystem::path(folder);
    CoTaskMemFree(folder);
    return out;
}

// Folder permissions on Windows are lists no flag sums up (a read-only
// attribute on a folder means nothing): try to make a file there, which goes
// as soon as it is closed.
bool canWrite(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / (L".mugsley-probe-" + std::to_wstring(GetCurrentProcessId()));
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// The window's own cards list the keys; nothing else shows them.
void keysInForce(const std::vector<KeyRow>&, const std::vector<KeyRow>&, const std::vector<unsigned>&) {}
