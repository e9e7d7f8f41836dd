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
// path is untouched, tmp is gone and *error says what went wrong.
bool replaceFile(const char* path, const char* tmp, const std::string& text, std::string* error);

// The line break of text files on this system.
extern const char* const LINE_BREAK;
