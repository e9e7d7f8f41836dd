// The few file operations whose form differs between systems: what a name
// is, reading a plain file, and replacing a file's contents in one step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What went wrong with a file: the whole story for the log, and the system's
// own words alone, short enough for a line on the screen.
struct FileProblem {
    std::string message;  // "cannot create ./classifica.txt.tmp.a1B2c3: Read-only file system"
    std::string reason;   // "Read-only file system"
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
// the file it leads to. Where the folder refuses new files but the file is
// writable, the file is rewritten in place instead (its old text put back if
// that fails); problem->message then says so, on success too.
bool replaceFile(const char* path, const std::string& text, FileProblem* problem);

// Pushes what was written to a POSIX file descriptor (a file or a folder) to
// the disk; false when the device refuses. The game's always flushes; the
// fuzzer, saving thousands of tables a second into memory, links one that
// does not.
bool flushToDisk(int fd);

// Pushes a folder's entries (a rename in it) to the disk; false when it
// cannot be opened or the device refuses. Linked with flushToDisk.
bool flushFolderToDisk(const char* folder);

// A system error number in a few words, for the log and a line on the
// screen: the system's own (strerror), except where a backend names failures
// of its own (a browser's storage: "no room" ...). Linked with flushToDisk.
std::string errorText(int error);

// The line break of text files on this system.
extern const char* const LINE_BREAK;
