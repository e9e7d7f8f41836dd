/*
 * Passes a stream's characters straight to a C file. The buffer sets up no put area, so output
 * comes in through overflow or xsputn, waits in stdio's own buffer and goes out on sync or close.
 */
#include "app/log.h"

#include <iostream>

#include "platform/fileops.h"

LogBuffer::int_type LogBuffer::overflow(int_type c) {
    // An eof argument carries no character, so nothing is written.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return file && std::fputc(c, file) != EOF ? c : traits_type::eof();
}

std::streamsize LogBuffer::xsputn(const char* text, std::streamsize n) {
    return file ? static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(n), file)) : 0;
}

int LogBuffer::sync() { return file && std::fflush(file) == 0 ? 0 : -1; }

std::streambuf* openLog(LogBuffer& log, const std::filesystem::path& path) {
    closeLog(log);
    if (path.empty()) return nullptr;
    FileProblem problem;
    log.file = openLogFile(path, &problem);
    if (!log.file) {
        std::cerr << "mugsley: " << problem.message << "; playing on without the log" << std::endl;
        return nullptr;
    }
    return &log;
}

void closeLog(LogBuffer& log) {
    if (log.file) std::fclose(log.file);
    // Nulled so that the destructor's close does nothing after this one.
    log.file = nullptr;
}
