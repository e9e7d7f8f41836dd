// The lock copies of the game hold around reading, merging and replacing a
// file, in a browser: the copies are the site's tabs, which share the
// player's folder through the browser's storage. A Web Lock (or, where the
// browser has none, a record in the site's database) excludes the other
// tabs; taking it reads the file again as the last holder stored it, and
// every replace under it is stored before it is let go (storage.js).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fileops.h"

namespace {

EM_JS(int, cwdLength, (), { return lengthBytesUTF8(FS.cwd()); });
EM_JS(void, cwdInto, (char* out, int size), { stringToUTF8(FS.cwd(), out, size); });

// The path as the page's files name it from the root.
std::string fromRoot(const char* path) {
    if (path[0] == '/') return path;
    std::string cwd(static_cast<std::size_t>(cwdLength()) + 1, '\0');
    cwdInto(cwd.data(), static_cast<int>(cwd.size()));
    cwd.resize(cwd.size() - 1);
    return (cwd == "/" ? "" : cwd) + "/" + path;
}

// Whether the file is one the site's tabs share (and the page is not going,
// when nothing may wait).
EM_JS(int, lockable, (const char* path), {
    var storage = Module['mugsleyStorage'];
    return storage && storage.lockable(UTF8ToString(path)) ? 1 : 0;
});

// An id (held), 0 (another tab kept it for all of waitMs) or -1 (no lock to take).
EM_ASYNC_JS(int, lockTake, (const char* path, int waitMs), {
    return await Module['mugsleyStorage'].lock(UTF8ToString(path), waitMs);
});

EM_JS(void, lockRelease, (int id), { Module['mugsleyStorage'].unlock(id); });

// The merges the stores call (storage.js), by the number handed to them.
std::vector<FileMerge>& merges() {
    static std::vector<FileMerge> all;
    return all;
}

EM_JS(void, mergeOnStore, (const char* path, int index), {
    var storage = Module['mugsleyStorage'];
    if (storage) storage.mergeWith(UTF8ToString(path), index);
});

}  // namespace

// What a store calls: merge `index` of the stored bytes and the page's; the
// merged bytes in memory of malloc's, their length in *size (the caller frees).
extern "C" EMSCRIPTEN_KEEPALIVE char* mugsleyMergeFile(int index, const char* stored, int storedSize,
                                                        const char* mine, int mineSize, int* size) {
    const std::string merged = merges().at(static_cast<std::size_t>(index))(
        std::string_view(stored, static_cast<std::size_t>(storedSize)),
        std::string_view(mine, static_cast<std::size_t>(mineSize)));
    char* out = static_cast<char*>(std::malloc(merged.size() + 1));
    if (!out) return nullptr;
    std::memcpy(out, merged.data(), merged.size());
    *size = static_cast<int>(merged.size());
    return out;
}

void mergeUnlockedSaves(const char* path, FileMerge merge) {
    if (!path || !*path || !merge) return;
    merges().push_back(merge);
    mergeOnStore(fromRoot(path).c_str(), static_cast<int>(merges().size() - 1));
}

FileLock takeFileLock(const char* path, int waitMs, FileProblem* problem) {
    FileProblem ignored;
    FileProblem& p = problem ? *problem : ignored;
    p = {};
    if (!path || !*path) return {};
    const std::string name = fromRoot(path);
    if (!lockable(name.c_str())) return {};
    const int id = lockTake(name.c_str(), waitMs < 0 ? 0 : waitMs);
    if (id > 0) return FileLock{LockState::held, id};
    if (id == 0) {
        p = {"cannot lock " + name + ": another tab of the game keeps it", "another tab of the game keeps it"};
        return FileLock{LockState::busy, -1};
    }
    p = {"cannot lock " + name + ": the browser has no lock for it", "the browser has no lock for it"};
    return {};
}

void releaseFileLock(FileLock& lock) {
    if (lock.state == LockState::held && lock.handle > 0) lockRelease(static_cast<int>(lock.handle));
    lock = {};
}
