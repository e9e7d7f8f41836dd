// The page's file system lives in memory; the player's folder is mounted on
// the browser's IndexedDB and stored there within each save. One stored
// transaction carries the whole folder, so the browser keeps either the old
// files or the new ones.
#include <emscripten.h>

#include <cerrno>

#include "platform/fileops.h"

namespace {

// Starts storing the mount that holds the file `fd` or the folder `path`
// (whichever is given): 1 started, 0 when it is not kept by the browser
// (nothing to do).
EM_JS(int, storeStart, (int fd, const char* path), {
    if (typeof IDBFS === 'undefined') return 0;
    var node;
    try {
        node = path ? FS.lookupPath(UTF8ToString(path)).node : FS.getStream(fd).node;
    } catch (e) {
        return 0;
    }
    if (!node || !node.mount || node.mount.type !== IDBFS) return 0;
    var store = Module.mugsleyStore = {done: false, ok: false, full: false};
    FS.syncfs(false, function(error) {
        if (error) console.error('mugsley: the browser did not store the files: ' + error);
        store.ok = !error;
        store.full = !!error && error.name === 'QuotaExceededError';
        store.done = true;
    });
    return 1;
});

// 3 still storing, 2 stored, 1 refused for want of room, 0 refused.
EM_JS(int, storeState, (), {
    var store = Module.mugsleyStore;
    return !store ? 2 : !store.done ? 3 : store.ok ? 2 : store.full ? 1 : 0;
});

// A storage that never answers (a transaction the browser aborts at its
// commit, which this Emscripten's IDBFS never reports) counts as a refusal
// after this long.
constexpr int STORE_LIMIT_MS = 20000;
constexpr int STORE_POLL_MS = 5;

// Waits for the store begun; false, with errno set, when the browser refused.
bool stored() {
    for (const double until = emscripten_get_now() + STORE_LIMIT_MS; emscripten_get_now() < until;) {
        const int state = storeState();
        if (state != 3) {
            if (state < 2) errno = state == 1 ? ENOSPC : EIO;
            return state == 2;
        }
        emscripten_sleep(STORE_POLL_MS);
    }
    errno = ETIMEDOUT;
    return false;
}

}  // namespace

// A file written in the player's folder is stored before it counts: the
// browser keeps the folder with this file beside the old one, so a browser
// that refuses (no room, no storage) refuses the save before anything is
// replaced. Elsewhere what is written to a file in memory is there.
bool flushToDisk(int fd) { return !storeStart(fd, nullptr) || stored(); }

// The folder stored again once a file was put in place in it.
bool flushFolderToDisk(const char* folder) { return !storeStart(-1, folder) || stored(); }
