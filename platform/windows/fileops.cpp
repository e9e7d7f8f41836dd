#include "platform/fileops.h"

#include <windows.h>

#include "platform/windows/system_error.h"

#include <algorithm>

const char* const LINE_BREAK = "\r\n";

FileKind fileKind(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::missing;
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? FileKind::other : FileKind::regular;
}

bool fileIdentity(const char* path, FileIdentity* id) {
    if (!path || !*path) return false;
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(h);
    if (!ok) return false;
    *id = FileIdentity{info.dwVolumeSerialNumber,
                       (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                       (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                       std::int64_t((std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                    info.ftLastWriteTime.dwLowDateTime)};
    return true;
}

bool replaceFile(const char* path, const char* tmp, const std::string& text, std::string* error) {
    // Text mode: every line ends in CR LF, as other Windows programs expect.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    std::string errore;
    // A read-only file is not to be replaced: Windows refuses it, and so do we
    // before writing anything (also where the refusal is not enforced, as for
    // an administrator under Wine).
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        if (error) *error = "cannot replace it: " + systemErrorText(ERROR_ACCESS_DENIED);
        return false;
    }
    HANDLE h = CreateFileA(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errore = std::string("cannot create ") + tmp + ": " + systemErrorText(GetLastError());
    } else {
        std::size_t scritti = 0;
        while (scritti < bytes.size()) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - scritti, 1 << 20));
            if (!WriteFile(h, bytes.data() + scritti, chunk, &n, nullptr) || n == 0) {
                errore = std::string("cannot write ") + tmp + ": " + systemErrorText(GetLastError());
                break;
            }
            scritti += n;
        }
        if (errore.empty() && !FlushFileBuffers(h)) {
            errore = std::string("cannot flush ") + tmp + ": " + systemErrorText(GetLastError());
        }
        if (!CloseHandle(h) && errore.empty()) {
            errore = std::string("cannot close ") + tmp + ": " + systemErrorText(GetLastError());
        }
        // One step, and on disk before it returns; a read-only table refuses it.
        if (errore.empty() && !MoveFileExA(tmp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            errore = std::string("cannot replace it: ") + systemErrorText(GetLastError());
        }
    }
    if (!errore.empty()) {
        DeleteFileA(tmp);
        if (error) *error = errore;
        return false;
    }
    return true;
}
