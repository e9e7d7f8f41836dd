// The few file operations whose form differs between systems: what a name
// refers to, and replacing a file's contents in one step.
#pragma once

#include <cstdint>
#include <string>

enum class FileKind { missing, regular, other };

// What a name refers to: nothing, a plain file, or something else (a folder,
// a device, a pipe) that must not be read as a file.
FileKind fileKind(const char* path);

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

// Writes text to tmp in the system's text mode (each "\n" a line break of the
// system), flushes it to disk and puts it in place of path in one step, so
// path holds at every moment either the old or the new whole text. On failure
// path is untouched, tmp is gone and *error says what went wrong. A path that
// is a link is saved through it, the temporary file beside the file it leads
// to. Where the folder refuses new files but the file is writable, the file
// is rewritten in place instead (its old text put back if that fails); *error
// then says so, on success too.
bool replaceFile(const char* path, const char* tmp, const std::string& text, std::string* error);

// Pushes what was written to a POSIX file descriptor (a file or a folder) to
// the disk; false when the device refuses. The game's always flushes; the
// fuzzer, saving thousands of tables a second into memory, links one that
// does not.
bool flushToDisk(int fd);

// Pushes a folder's entries (a rename in it) to the disk; false when it
// cannot be opened or the device refuses. Linked with flushToDisk.
bool flushFolderToDisk(const char* folder);

// The line break of text files on this system.
extern const char* const LINE_BREAK;
