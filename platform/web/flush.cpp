// The page's file system lives in memory; the player's folder is mounted on
// the browser's IndexedDB and stored there after each save. One stored
// transaction carries the whole folder, so the browser keeps either the old
// files or the new ones.
#include <emscripten.h>

#include <cerrno>

#include "platform/fileops.h"

namespace {

// Starts storing the mount that holds `folder`: 1 started, 0 when the folder
// is not kept by the browser (nothing to do).
EM_JS(int, storeStart, (const char* folder), {
    if (typeof IDBFS === 'undefined') return 0;
    var node;
    try {
        node = FS.lookupPath(UTF8ToString(folder)).node;
    } catch (e) {
        return 0;
    }
    if (!node.mount || node.mount.type !== IDBFS) return 0;
    var store = Module.mugsleyStore = {done: false, ok: false};
    FS.syncfs(false, function(error) {
        if (error) console.error('mugsley: the browser did not store the files: ' + error);
        store.ok = !error;
        store.done = true;
    });
    return 1;
});

// 2 still storing, 1 stored, 0 refused.
EM_JS(int, storeState, (), {
    var store = Module.mugsleyStore;
    return !store ? 1 : !store.done ? 2 : store.ok ? 1 : 0;
});

// A storage that never answers counts as a refusal after this long.
constexpr int STORE_LIMIT_MS = 20000;
constexpr int STORE_POLL_MS = 5;

}  // namespace

// What is written to a file in memory is there: there is no disk under it.
bool flushToDisk(int) { return true; }

bool flushFolderToDisk(const char* folder) {
    if (!storeStart(folder)) return true;
    for (int waited = 0; waited < STORE_LIMIT_MS; waited += STORE_POLL_MS) {
        const int state = storeState();
        if (state != 2) {
            if (state == 0) errno = EIO;
            return state == 1;
        }
        emscripten_sleep(STORE_POLL_MS);
    }
    errno = ETIMEDOUT;
    return false;
}
