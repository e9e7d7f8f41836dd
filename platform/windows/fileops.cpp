#include "platform/fileops.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "platform/windows/system_error.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>

const char* const LINE_BREAK = "\r\n";

namespace {

FileProblem problemWith(const std::string& what, DWORD code) {
    const std::string reason = systemErrorText(code);
    return FileProblem{what + ": " + reason, reason};
}

bool isMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// A path as the UTF-8 of the messages, whatever script it is in.
std::string utf8Name(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

FileKind fileKind(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::missing;
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? FileKind::other : FileKind::regular;
}

FileRead readFile(const char* path, const std::function<bool(std::string_view)>& take, FileProblem* problem) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (isMissing(code)) return FileRead::missing;
        // Another program holding the file without sharing it is an error
        // here too, not an empty file.
        if (problem) *problem = problemWith(std::string("cannot read ") + path, code);
        return FileRead::failed;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return FileRead::notAFile;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (isMissing(code)) return FileRead::missing;
        if (problem) *problem = problemWith(std::string("cannot read ") + path, code);
        return FileRead::failed;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return FileRead::notAFile;
    }
    std::string buffer(64 * 1024, '\0');
    for (bool more = true; more;) {
        DWORD got = 0;
        if (!ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            if (problem) *problem = problemWith(std::string("cannot read ") + path, GetLastError());
            CloseHandle(h);
            return FileRead::failed;
        }
        more = got > 0 && take(std::string_view(buffer.data(), got));
    }
    CloseHandle(h);
    return FileRead::read;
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

namespace {

// A save's temporary file is "<file>.tmp." and eight hexadecimal digits,
// beside the file, held open without sharing while the save writes it, so
// nobody can remove it then. One that can be removed and was last written
// over a minute ago is what an ended process left (a save takes a moment, so
// the minute also covers the instant between closing and renaming it).
// Earlier versions used "<file>.tmp" alone.
constexpr const char* TMP_MARK = ".tmp.";
constexpr std::size_t TMP_DIGITS = 8;
constexpr ULONGLONG LEFTOVER_AGE = 60ULL * 10000000ULL;  // in FILETIME ticks of 100 ns

std::size_t nameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool isLeftoverName(const std::string& entry, const std::string& file) {
    if (entry.size() != file.size() + 4 && entry.size() != file.size() + 5 + TMP_DIGITS) return false;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, entry.c_str(), static_cast<int>(file.size()), file.c_str(),
                       static_cast<int>(file.size())) != CSTR_EQUAL)
        return false;
    const std::string rest = entry.substr(file.size());
    if (rest == ".tmp") return true;
    if (rest.compare(0, 5, TMP_MARK) != 0) return false;
    return std::all_of(rest.begin() + 5, rest.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

ULONGLONG ticks(const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

void removeLeftovers(const std::string& target) {
    const std::string folder = target.substr(0, nameStart(target));
    const std::string file = target.substr(nameStart(target));
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((target + ".tmp*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!isLeftoverName(found.cFileName, file)) continue;
        if (ticks(now) < ticks(found.ftLastWriteTime) + LEFTOVER_AGE) continue;
        DeleteFileA((folder + found.cFileName).c_str());  // refused while a save holds it
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// A new temporary file for target, held without sharing, under a name nobody
// else uses; INVALID_HANDLE_VALUE with the last error when none can be made.
HANDLE createTemp(const std::string& target, std::string* name) {
    static std::atomic<unsigned> counter{0};
    unsigned seed = GetCurrentProcessId() * 2654435761u ^ static_cast<unsigned>(GetTickCount64()) ^
                    (counter++ * 40503u);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 1664525u + 1013904223u;
        char digits[TMP_DIGITS + 1];
        std::snprintf(digits, sizeof digits, "%08x", seed);
        const std::string candidate = target + TMP_MARK + digits;
        HANDLE h = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            *name = candidate;
            return h;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return h;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// Nothing is ever written in place here: a folder that takes no temporary
// file refuses the save.
bool replaceFile(const char* path, const std::string& text, FileProblem* problem, const std::string*) {
    // Text mode: every line ends in CR LF, as other Windows programs expect.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return replaceFileBytes(path, bytes, problem);
}

bool replaceFileBytes(const char* path, const std::string& bytes, FileProblem* problem) {
    FileProblem found;
    FileProblem& p = problem ? *problem : found;
    p = {};
    // A read-only file is not to be replaced: Windows refuses it, and so do we
    // before writing anything (also where the refusal is not enforced, as for
    // an administrator under Wine).
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        p = problemWith("cannot replace it", ERROR_ACCESS_DENIED);
        return false;
    }
    removeLeftovers(path);
    std::string tmp;
    HANDLE h = createTemp(path, &tmp);
    if (h == INVALID_HANDLE_VALUE) {
        p = problemWith(std::string("cannot create a temporary file beside ") + path, GetLastError());
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr) || n == 0) {
            p = problemWith("cannot write " + tmp, GetLastError());
            ok = false;
        }
        done += n;
    }
    if (ok && !FlushFileBuffers(h)) {
        p = problemWith("cannot flush " + tmp, GetLastError());
        ok = false;
    }
    if (!CloseHandle(h) && ok) {
        p = problemWith("cannot close " + tmp, GetLastError());
        ok = false;
    }
    // One step, and on disk before it returns; a read-only table refuses it.
    // Windows also refuses while the file is open elsewhere, as for the
    // moment another save renames over it, or a scanner looks at it: tried
    // again for a while before the save counts as refused.
    for (int attempt = 1; ok && !MoveFileExA(tmp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
         ++attempt) {
        const DWORD code = GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == 20) {
            p = problemWith("cannot replace it", code);
            ok = false;
        } else {
            Sleep(static_cast<DWORD>(5 * attempt));
        }
    }
    if (!ok) DeleteFileA(tmp.c_str());
    return ok;
}

namespace {

// A plain file to lock under name, any reader and writer shared;
// INVALID_HANDLE_VALUE with the last error when there is none, *inTheWay
// then saying what stands under the name instead ("a folder"), or left
// empty when the name is free and the folder takes no new file.
HANDLE openLockFile(const std::string& name, std::string* inTheWay) {
    constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *inTheWay = "a folder";
        SetLastError(ERROR_DIRECTORY);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // One that is there but not ours to write locks as well.
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = CreateFileA(name.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (attributes != INVALID_FILE_ATTRIBUTES) *inTheWay = "a file this player cannot open (" + systemErrorText(code) + ")";
        SetLastError(code);
        return h;
    }
    if (const DWORD type = GetFileType(h); type != FILE_TYPE_DISK) {
        CloseHandle(h);
        *inTheWay = type == FILE_TYPE_PIPE ? "a pipe" : type == FILE_TYPE_CHAR ? "a device" : "not a plain file";
        SetLastError(ERROR_INVALID_FUNCTION);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

OVERLAPPED firstByte() { return OVERLAPPED{}; }

// Let go at once: a handle closed with a lock on it lets go only when the
// system gets round to it.
void unlockAndClose(HANDLE h) {
    OVERLAPPED at = firstByte();
    UnlockFileEx(h, 0, 1, 0, &at);
    CloseHandle(h);
}

LockState lockBefore(HANDLE h, ULONGLONG until) {
    for (DWORD pause = 1;; pause = std::min<DWORD>(2 * pause, 16)) {
        OVERLAPPED at = firstByte();
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return LockState::held;
        const DWORD code = GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) return LockState::none;
        const ULONGLONG now = GetTickCount64();
        if (now >= until) return LockState::busy;
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(until - now, pause)));
    }
}

}  // namespace

// Only ever the lock file: Windows refuses to replace a file another handle
// holds, so the table itself cannot carry the lock; and a folder that takes
// no lock file takes no save's temporary file either, so no copy saves there.
FileLock takeFileLock(const char* path, int waitMs, FileProblem* problem) {
    FileProblem ignored;
    FileProblem& p = problem ? *problem : ignored;
    p = {};
    // The lock file; where its name is taken by something else (a folder, a
    // pipe), the second name every copy turns to then.
    std::string lockName, inTheWay, shortly;
    HANDLE h = INVALID_HANDLE_VALUE;
    bool allInTheWay = true;
    for (const char* suffix : LOCK_SUFFIXES) {
        lockName = std::string(path) + suffix;
        std::string what;
        h = openLockFile(lockName, &what);
        if (h != INVALID_HANDLE_VALUE || what.empty()) {
            allInTheWay = false;
            break;
        }
        inTheWay += (inTheWay.empty() ? "" : ", ") + lockName + " is " + what;
        shortly += (shortly.empty() ? lockName : std::string(", ") + suffix) + " (" + what + ")";
    }
    if (allInTheWay) {
        p = {std::string("cannot lock ") + path + ": " + inTheWay + "; nothing is saved until one is moved away",
             "in the way: " + shortly};
        return FileLock{LockState::blocked, -1};
    }
    if (h == INVALID_HANDLE_VALUE) {
        p = problemWith("cannot make " + lockName, GetLastError());
        return {};
    }
    const LockState state = lockBefore(h, GetTickCount64() + static_cast<ULONGLONG>(std::max(waitMs, 0)));
    if (state == LockState::held) return FileLock{LockState::held, reinterpret_cast<std::intptr_t>(h)};
    const DWORD code = GetLastError();
    CloseHandle(h);
    if (state == LockState::busy) {
        p = {std::string("cannot lock ") + path + ": another copy of the game keeps it",
             "another copy of the game keeps it"};
        return FileLock{LockState::busy, -1};
    }
    p = problemWith("cannot lock " + lockName, code);
    p.reason = NO_LOCKS_REASON;
    return {};
}

void releaseFileLock(FileLock& lock) {
    if (lock.state == LockState::held && lock.handle != -1) unlockAndClose(reinterpret_cast<HANDLE>(lock.handle));
    lock = {};
}

// Every save here holds the lock.
void mergeUnlockedSaves(const char*, FileMerge) {}

namespace {

// Whether the file opened under path is the file of that name, not one a
// link led to: the system's own name for what is open ends in the same name
// (Wine follows a Unix link without calling it a reparse point).
bool openedAsNamed(HANDLE h, const std::filesystem::path& path) {
    std::wstring opened(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, opened.data(), static_cast<DWORD>(opened.size()), FILE_NAME_NORMALIZED);
    if (n >= opened.size()) {
        opened.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, opened.data(), static_cast<DWORD>(opened.size()), FILE_NAME_NORMALIZED);
    }
    if (n == 0 || n >= opened.size()) return true;  // nothing to compare with: as named
    opened.resize(n);
    const std::wstring name = path.filename().wstring();
    const std::size_t slash = opened.find_last_of(L"\\/");
    const std::wstring last = slash == std::wstring::npos ? opened : opened.substr(slash + 1);
    return CompareStringOrdinal(last.c_str(), static_cast<int>(last.size()), name.c_str(), static_cast<int>(name.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

std::FILE* openLogFile(const std::filesystem::path& path, FileProblem* problem) {
    FileProblem ignored;
    FileProblem& p = problem ? *problem : ignored;
    const std::string name = utf8Name(path);
    const auto refuse = [&](const std::string& why) {
        p = {"cannot write the log " + name + ": " + why, why};
        return nullptr;
    };
    // A link is opened as itself, never followed; nothing is emptied before
    // it is known to be a plain file of its own. Shared, as a text file is.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        p = problemWith("cannot write the log " + name, GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const char* why = nullptr;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        why = "it is not a plain file";
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !openedAsNamed(h, path))
        why = "it is a link, and the file it leads to is not emptied";
    else if (info.nNumberOfLinks > 1)
        why = "it is a second name of another file, which is not emptied";
    if (why) {
        CloseHandle(h);
        return refuse(why);
    }
    if (!SetEndOfFile(h)) {
        p = problemWith("cannot write the log " + name, GetLastError());
        CloseHandle(h);
        return nullptr;
    }
    // Text mode: each line ends in CR LF.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_TEXT);
    std::FILE* file = fd >= 0 ? _fdopen(fd, "w") : nullptr;
    if (!file) {
        if (fd >= 0) {
            _close(fd);
        } else {
            CloseHandle(h);
        }
        p = {"cannot write the log " + name + ": no stream for it", "no stream for it"};
    }
    return file;
}
