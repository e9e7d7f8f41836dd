// The diagnostic log "cout.txt", standard output's buffer for the whole run,
// opened as the player's other files are (openLogFile: never through a link,
// never a pipe or a device). A log that cannot be opened loses its lines:
// the game plays on and says so once on standard error.
#pragma once

#include <cstdio>
#include <filesystem>
#include <streambuf>

struct LogBuffer;
// Writes out what is left and closes it.
void closeLog(LogBuffer& log);

struct LogBuffer : std::streambuf {
    std::FILE* file = nullptr;
    LogBuffer() = default;
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;
    ~LogBuffer() override { closeLog(*this); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize n) override;
    int sync() override;
};

// The log at path, emptied; the buffer to give standard output, or nullptr
// when it cannot be opened (said on standard error). An empty path is no
// folder for the log, which start-up has already said.
std::streambuf* openLog(LogBuffer& log, const std::filesystem::path& path);
