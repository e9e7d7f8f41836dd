// The page's file system lives in memory; the player's folder is kept by the
// browser (storage.js), and a flush stores what changed in it, in one
// transaction, and waits for the browser's answer: a file counts as written
// only once it is stored, so a storage that refuses refuses the save before
// anything is replaced.
#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/fileops.h"

namespace {

// What storage.js answers.
enum Stored { stored = 0, full = 1, keepsNothing = 2, failed = 3 };

// Whether the file `fd` or the folder `path` (whichever is given) is in the
// player's folder the browser keeps; anything else memory keeps as it is
// written (and a program without the page, the unit tests under node, has
// nothing else).
EM_JS(int, keptByBrowser, (int fd, const char* path), {
    var storage = Module['mugsleyStorage'];
    if (!storage) return 0;
    try {
        return storage.holds(path ? FS.lookupPath(UTF8ToString(path)).path : FS.getStream(fd).path) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// Stores what changed in the player's folder; the browser's answer for the
// file `fd` or the folder `path` (a replay's may differ from the table's).
EM_ASYNC_JS(int, storePlayerFolder, (int fd, const char* path), {
    var name = "";
    try {
        name = path ? FS.lookupPath(UTF8ToString(path)).path : FS.getStream(fd).path;
    } catch (e) {
        name = "";
    }
    return await Module['mugsleyStorage'].store(false, name);
});

// A page that goes cannot wait for an answer: what changed is handed to the
// browser at once, and counts as stored. 0 while the page stays.
EM_JS(int, storeWhileGoing, (), {
    var storage = Module['mugsleyStorage'];
    if (!storage.going) return 0;
    storage.store(true);
    return 1;
});

// The browser's own words for the last failure, into `out`.
EM_JS(void, lastProblem, (char* out, int size), {
    var storage = Module['mugsleyStorage'];
    stringToUTF8(storage && storage.lastProblem ? storage.lastProblem : 'no answer', out, size);
});

bool flushed(int answer) {
    switch (answer) {
    case stored:
        return true;
    case full:
        errno = ENOSPC;
        return false;
    case keepsNothing:
        errno = EROFS;
        return false;
    default:
        errno = EIO;
        return false;
    }
}

}  // namespace

bool flushToDisk(int fd) {
    return !keptByBrowser(fd, nullptr) || storeWhileGoing() || flushed(storePlayerFolder(fd, nullptr));
}

// The files of `folder` laid back as the browser holds them.
EM_JS(void, layBack, (const char* folder), {
    try {
        Module['mugsleyStorage'].layBack(FS.lookupPath(UTF8ToString(folder)).path);
    } catch (e) {
        console.error('mugsley: the folder could not be laid back as the browser holds it (' + e + ')');
    }
});

// A rename the browser refused to store is no rename: the page is put back
// as the browser holds it, and the save counts as failed.
bool flushFolderToDisk(const char* folder) {
    if (!keptByBrowser(-1, folder) || storeWhileGoing()) return true;
    if (flushed(storePlayerFolder(-1, folder))) return true;
    const int error = errno;
    layBack(folder);
    errno = error;
    return false;
}

// The page's files fail only where the browser's storage does: its answers in
// the player's words.
std::string errorText(int error) {
    switch (error) {
    case ENOSPC:
        return "no room in this browser's storage";
    case EROFS:
        return "this browser keeps nothing for this page";
    case EIO: {
        char detail[200];
        lastProblem(detail, sizeof detail);
        return std::string("the browser's storage failed (") + detail + ")";
    }
    default:
        return std::strerror(error);
    }
}
