// The few file operations whose form differs between systems: what a name
// is, reading a plain file, replacing a file's contents in one step, the
// lock copies of the game take around an update, and opening the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// What went wrong with a file: the whole story for the log, and the system's
// own words alone, short enough for a line on the screen.
struct FileProblem {
    std::string message;  // "cannot create ./classifica.txt.tmp.a1B2c3: Read-only file system"
    std::string reason;   // "Read-only file system"
    bool inPlace = false;  // a save rewrote the file where it stands (its folder takes no new file)
};

enum class FileRead {
    read,      // the whole file, or as much as `take` wanted
    missing,   // nothing by that name (a link that leads nowhere too)
    notAFile,  // a folder, a device, a pipe: never read, so nothing blocks or never ends
    failed,    // it is there but cannot be read; *problem says why
};

enum class FileKind { missing, regular, other };

// What a name refers to: nothing, a plain file, or something else (a folder,
// a device, a pipe) that must not be read as a file.
FileKind fileKind(const char* path);

// Reads a plain file from its start, handing each piece to `take` until the
// end of the file or until `take` returns false.
FileRead readFile(const char* path, const std::function<bool(std::string_view)>& take, FileProblem* problem);

// Which file a name refers to and in which state: equal identities mean the
// same unchanged file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of a plain file; false when the name is no plain file.
bool fileIdentity(const char* path, FileIdentity* id);

// Writes text to a new temporary file beside path, named "<path>.tmp." and a
// few characters no other save uses at the same time, in the system's text
// mode (each "\n" a line break of the system); flushes it to disk and puts it
// in place of path in one step, so path holds at every moment either the old
// or the new whole text, whoever else saves it at the same moment. Temporary
// files that an ended process left (a crash, a kill) are removed first. On
// failure path is untouched, the temporary file is gone and *problem says
// what went wrong. A path that is a link is saved through it, beside and over
// the file it leads to.
//
// Where the folder refuses new files but the file is writable (POSIX), the
// file is rewritten in place instead, with inPlaceText when one is given:
// problem->inPlace and problem->message then say so, on success too. Only a
// text of at most IN_PLACE_LIMIT bytes is written in place, by one write at
// the file's start and then a cut to its length: a kill (or a crash of a
// disk that writes 4 KiB at once) lands before the write, between the two
// or after them, never inside the write, so the file holds the old text, or
// the new text followed by old bytes, or the new text alone. A reader that
// reads the new text's lines and no further (the top-score table: twenty
// lines, which tableBytes always writes) reads the new text in the middle
// case too. A longer text is refused there and the file left as it was; a
// write the device refuses part way gets the old text put back.
bool replaceFile(const char* path, const std::string& text, FileProblem* problem,
                 const std::string* inPlaceText = nullptr);
// replaceFile for bytes that are no text: written as they are on every
// system, and never in place, so the file is the old bytes or the new ones.
bool replaceFileBytes(const char* path, const std::string& bytes, FileProblem* problem);
// One page: what a single write at a file's start puts there whole.
constexpr std::size_t IN_PLACE_LIMIT = 4096;

// One copy of the game at a time updates a file: the copy that saves holds
// the file's lock while it reads the file as it stands now, merges into it
// and replaces it, so a second copy's save starts from the first one's
// table instead of writing over it. Readers take it too, so they read what
// the last holder stored.
//
// What every implementation guarantees:
// - Exclusion: while one holder has the lock of a path, nobody else gets it,
//   be it another process, another thread of this one, or another tab of
//   the page. Two names of one file (a link and the file it leads to) are
//   one lock.
// - Freshness: what a holder put in place with replaceFile before it let go
//   is what the next holder reads, once takeFileLock has returned (the page
//   fetches its stored files again when it takes the lock, and stores them
//   before it lets go).
// - A holder that ends, however it ends (a kill, a crash), lets go.
// - takeFileLock may wait, up to waitMs (0: only a look), while another
//   holder has it; it never waits longer, and never blocks on a name that is
//   a pipe or a device.
// - Where it lives: a lock file of its own beside the file, "<path>.lock",
//   made on first use and left there (removing it would let two holders
//   lock two different files). Where that name is taken by something that
//   is no plain file (a folder, a pipe), every copy locks "<path>.lock2"
//   instead; where both are taken, nothing is locked and the state is
//   `blocked`, the problem naming what is in the way. Where the folder
//   cannot take a new file (a folder the player cannot write, where POSIX
//   saves write the file in place), the file itself is locked instead, so
//   copies in that folder still exclude each other. (Windows saves nothing
//   in such a folder, and cannot replace a file another handle holds:
//   there, no lock file, no lock.)
// - The POSIX and Windows builds in one folder exclude each other: the
//   Windows build locks the lock file's first byte (under Wine a POSIX
//   record lock), and the POSIX build takes a record lock over it too.
// - The lock is advisory: it binds the game's own copies, not other programs.
// A page's wait may hand control back to the browser (Asyncify) until the
// lock is granted. The browser build links the POSIX implementation until
// it has its own: the page's in-memory files grant flock at once, which
// holds for one tab, not across tabs.
enum class LockState {
    held,     // this holder alone reads, merges and replaces the file now
    busy,     // another holder kept it for all of waitMs
    blocked,  // the lock files' names are taken by what is no plain file:
              // nothing may be replaced until the player moves it away
    none,     // nothing here can be locked (no lock file and no file, or a
              // file system without locks): the caller goes on without
};
// The names of the lock file, tried in this order; each build tries the same.
constexpr const char* LOCK_SUFFIXES[] = {".lock", ".lock2"};
// The problem's reason where the file system keeps no locks at all.
constexpr const char* NO_LOCKS_REASON = "this disk keeps no locks";
struct FileLock {
    LockState state = LockState::none;
    std::intptr_t handle = -1;  // the backend's own: a descriptor, a HANDLE
};

// The wait at a game over or a save: far longer than any save takes, short
// enough that a copy stopped in a save (a debugger, Ctrl-Z) only delays the
// others' frame before they say so.
constexpr int FILE_LOCK_WAIT_MS = 5000;

// Takes the lock of path; *problem says why when it is not held.
FileLock takeFileLock(const char* path, int waitMs, FileProblem* problem);
// Lets go of a lock (of any state); the lock is then as a fresh one.
void releaseFileLock(FileLock& lock);

// How a file's text meets the text another copy stored meanwhile, where a
// save can be stored without the file's lock: a browser's page that goes
// stores at once, waiting for no lock, and what it kept in its journal is
// stored at the next start, after other tabs may have saved. Such a store
// merges its text into the one stored then rather than writing over it
// (`merge` returns the text to store). Elsewhere every save holds the lock:
// nothing is kept.
using FileMerge = std::string (*)(std::string_view stored, std::string_view mine);
void mergeUnlockedSaves(const char* path, FileMerge merge);

// Opens the game's log for writing from its start, emptied, the way the
// player's other files are opened: created when missing; only a plain file
// of its own, never through a link (symbolic, a reparse point, or a second
// name of another file), so no other file is emptied; never waiting on a
// pipe nobody reads, nor writing into a device; in the system's text mode.
// nullptr when it cannot be, and *problem says why in a few words.
std::FILE* openLogFile(const std::filesystem::path& path, FileProblem* problem);

// Pushes what was written to a POSIX file descriptor (a file or a folder) to
// the disk; false when the device refuses. The game's always flushes; the
// fuzzer, saving thousands of tables a second into memory, links one that
// does not.
bool flushToDisk(int fd);

// Pushes a folder's entries (a rename in it) to the disk; false when the
// rename is not kept (a browser's storage refusing it: the folder's files
// are then as they were kept), and a save replacing a file counts as failed.
// A disk's refusal leaves the rename standing: true. Linked with flushToDisk.
bool flushFolderToDisk(const char* folder);

// A system error number in a few words, for the log and a line on the
// screen: the system's own (strerror), except where a backend names failures
// of its own (a browser's storage: "no room" ...). Linked with flushToDisk.
std::string errorText(int error);

// The line break of text files on this system.
extern const char* const LINE_BREAK;
