// The player's folder in the browser's storage (linked with --pre-js). The
// page's file system lives in memory; the player's home folder is read from
// IndexedDB before the game starts and each save stores what changed in it,
// in one transaction, so the browser keeps either the old files or the new
// ones. The records stay where earlier versions kept them: the database named
// after the folder, one entry a path ({timestamp, mode, contents}).
//
// Everything the browser can refuse is answered at once, in words for the
// player: no IndexedDB at all, storage refused for the site, no room, the
// site's data cleared while the page is open (the folder is stored whole
// again). What a save has written but not yet stored is stored when the page
// is hidden or goes, without waiting. A store begun as the page goes may be
// lost with it (a navigation elsewhere ends its transaction), and a save
// waiting for a lock or an answer then would never write: once the page
// goes nothing waits, and what the page holds and the browser may not is
// written at once, in one piece, to the journal (localStorage, which keeps
// what it is given before the call returns). The next start lays it over
// what the browser stored and drops it once stored.
(function() {
  var HOME = '/home/web_user';
  var DB_VERSION = 21;
  var STORE = 'FILE_DATA';
  // A storage that never answers (a browser fault) counts as failed after
  // this long; the browser's real answers come within milliseconds.
  var ANSWER_LIMIT_MS = 10000;
  // The most of a stored file the page takes: what the desktop game reads
  // of the largest of its files, the table (twenty lines of 64 KiB).
  var LARGEST_FILE = 20 * (64 * 1024 + 1);

  // What the C++ side reads back (flush.cpp): 0 stored, or why not.
  var STORED = 0, FULL = 1, KEEPS_NOTHING = 2, FAILED = 3;

  var storage = Module['mugsleyStorage'] = {
    HOME: HOME,
    // Why the browser keeps nothing for this page ('' while it does).
    refused: '',
    // The last failure's words, for the log and the card.
    lastProblem: '',
    db: null,
    // What the browser holds as far as this page knows: path ->
    // {mode, bytes} (bytes null for a folder).
    stored: {},
    // Stores run one after another, in the order asked.
    queue: Promise.resolve(),
    // Told of the paths each store put.
    onStored: null,
    // The page is going: nothing may wait any more.
    going: false,
  };

  var JOURNAL = 'mugsley journal ' + HOME;
  // Resolves as the page goes: every wait it ends is over.
  var markGone;
  var gone = new Promise(function(resolve) { markGone = resolve; });

  // The page goes (pagehide, into the back-forward cache too: see win32.cpp).
  storage.leave = function() {
    if (storage.going) return;
    storage.going = true;
    markGone();
  };

  function local() {
    try {
      return typeof localStorage !== 'undefined' ? localStorage : null;
    } catch (e) {
      return null;  // blocked storage throws on reading it
    }
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    var raw = atob(text), bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function factory() {
    try {
      if (typeof indexedDB !== 'undefined' && indexedDB) return indexedDB;
    } catch (e) {
      // Some browsers throw on merely reading it where storage is blocked.
    }
    return null;
  }

  function words(error) {
    var name = error && error.name ? error.name : String(error);
    if (name === 'QuotaExceededError') return FULL;
    if (name === 'SecurityError' || name === 'InvalidStateError' || name === 'NotAllowedError') return KEEPS_NOTHING;
    return FAILED;
  }

  function withLimit(promise, what) {
    return new Promise(function(resolve, reject) {
      var timer = setTimeout(function() {
        reject(new DOMException(what + ' did not answer', 'TimeoutError'));
      }, ANSWER_LIMIT_MS);
      promise.then(function(v) { clearTimeout(timer); resolve(v); },
                   function(e) { clearTimeout(timer); reject(e); });
    });
  }

  // The database, opened once and again after the browser closed it (the
  // site's data cleared): then nothing is in it any more. One request at a
  // time: one another tab holds up (an older version's connection left
  // open) stays under way while whoever waits for it is told at once what
  // stands in the way, and the next store finds the database once it goes.
  var opening = null, waiters = [];
  storage.blockedBy = '';

  function blockedError() { return new DOMException(storage.blockedBy, 'BlockedError'); }

  function open() {
    if (storage.db) return Promise.resolve(storage.db);
    if (storage.blockedBy) return Promise.reject(blockedError());
    var idb = factory();
    if (!idb) return Promise.reject(new DOMException('no IndexedDB', 'NotAllowedError'));
    if (!opening) {
      opening = request(idb, DB_VERSION).then(function(db) { opening = null; return db; },
                                              function(e) { opening = null; throw e; });
    }
    return withLimit(new Promise(function(resolve, reject) {
      waiters.push(reject);
      opening.then(resolve, reject);
    }), 'the browser\'s storage');
  }

  // One open request; `version` 0 takes the database at whatever version
  // it has (a newer game's tab upgraded it: the same store, kept as it is).
  function request(idb, version) {
    return new Promise(function(resolve, reject) {
      var req;
      try {
        req = version ? idb.open(HOME, version) : idb.open(HOME);
      } catch (e) {
        reject(e);
        return;
      }
      req.onupgradeneeded = function() {
        var db = req.result;
        var fresh = !db.objectStoreNames.contains(STORE);
        var store = fresh ? db.createObjectStore(STORE) : req.transaction.objectStore(STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
        // A store made anew holds none of what this page stored (the
        // database may have been made again by somebody else, without it).
        if (fresh) storage.stored = {};
      };
      req.onsuccess = function() {
        var db = req.result;
        if (!db.objectStoreNames.contains(STORE)) {
          db.close();
          reject(new DOMException('the site\'s storage holds no files', 'NotFoundError'));
          return;
        }
        db.onclose = function() { if (storage.db === db) storage.db = null; };
        db.onversionchange = function() { db.close(); if (storage.db === db) storage.db = null; };
        if (storage.blockedBy) console.log('mugsley: the browser\'s storage is open again: the records are kept');
        storage.blockedBy = '';
        waiters = [];
        storage.db = db;
        resolve(db);
      };
      req.onerror = function(e) {
        e.preventDefault();
        if (req.error && req.error.name === 'VersionError' && version) {
          console.warn('mugsley: a newer version of the game in another tab upgraded the browser\'s storage; ' +
                       'the records are kept in it as they are');
          request(idb, 0).then(resolve, reject);
          return;
        }
        reject(req.error);
      };
      req.onblocked = function() {
        storage.blockedBy = 'another tab of the game holds the browser\'s storage open in an older version: ' +
                            'close or reload it';
        console.error('mugsley: ' + storage.blockedBy + '; the records are stored once it goes');
        waiters.splice(0).forEach(function(reject) { reject(blockedError()); });
      };
    });
  }

  function copy(bytes) { return bytes ? new Uint8Array(bytes) : null; }

  function same(a, b) {
    if (!a || !b) return a === b;
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i)
      if (a[i] !== b[i]) return false;
    return true;
  }

  // ---- Files whose saves merge (mergeUnlockedSaves, file_lock.cpp): a
  // store of one finds what another tab stored since this page last knew,
  // and stores the page's text merged into it; a journal's text is merged
  // into what another tab stored after the page went ----

  // path -> the number of its merge in the program.
  storage.merges = {};
  // path -> the journal's {bytes, mode, when} waiting for the file's merge,
  // which the program names once it runs.
  var journalMerges = {};
  var afterJournal = null;

  function storedBytes(entry) {
    if (!entry || typeof entry !== 'object') return null;
    if (entry.contents instanceof Uint8Array) return entry.contents;
    if (entry.contents instanceof ArrayBuffer) return new Uint8Array(entry.contents);
    return null;
  }

  // The program's merge of the stored bytes and the page's; null when it
  // could not (then the page's are stored, as before merges).
  function mergeBytes(path, stored, mine) {
    var index = storage.merges[path];
    if (index === undefined || !Module['_mugsleyMergeFile']) return null;
    var a = 0, b = 0, size = 0, out = 0;
    try {
      a = _malloc(stored.length + 1);
      b = _malloc(mine.length + 1);
      size = _malloc(4);
      if (!a || !b || !size) return null;
      HEAPU8.set(stored, a);
      HEAPU8.set(mine, b);
      out = Module['_mugsleyMergeFile'](index, a, stored.length, b, mine.length, size);
      if (!out) return null;
      return HEAPU8.slice(out, out + HEAP32[size >> 2]);
    } catch (e) {
      console.error('mugsley: ' + path + ' could not be merged with what another tab stored (' + e + ')');
      return null;
    } finally {
      [a, b, size, out].forEach(function(p) { if (p) _free(p); });
    }
  }

  // The page's file of `path` made `bytes` (its mode and time kept).
  function rewrite(path, bytes, mode, when) {
    FS.writeFile(path, bytes);
    FS.chmod(path, mode);
    if (typeof when === 'number') FS.utime(path, when, when);
  }

  // Inside a store's transaction: what to store of the page's file `path`
  // (its entry `e` of current()) once the stored one is read, merged into
  // it where another tab stored it since; `done()` once `e` says so.
  function mergeIntoStored(store, path, e, done) {
    storedNow(store, path, function(stored) {
      var known = storage.stored[path];
      if (stored && !same(stored, e.bytes) && !(known && same(known.bytes, stored))) {
        var merged = mergeBytes(path, stored, e.bytes);
        if (merged) {
          console.warn('mugsley: ' + path + ' was stored by another tab meanwhile: the two are merged');
          e.bytes = merged;
          try {
            rewrite(path, merged, e.mode, e.mtime ? e.mtime.getTime() : undefined);
          } catch (err) {
            // the page's copy stays; the merged one is stored all the same
          }
        }
      }
      done();
    });
  }

  // The stored bytes of `path` as the game reads them, to `then` (null
  // when none or unreadable): a large file's record, where it still holds,
  // else the file.
  function storedNow(store, path, then) {
    var fail = function(ev) {
      if (ev && ev.preventDefault) ev.preventDefault();
      then(null);
    };
    var file = function() {
      var get = store.get(path);
      get.onsuccess = function() { then(storedBytes(get.result)); };
      get.onerror = fail;
    };
    var record = store.get(SIZE_OF + path);
    record.onerror = fail;
    record.onsuccess = function() {
      var r = record.result;
      if (!r || typeof r.when !== 'number' || !(r.cut instanceof Uint8Array)) return file();
      var same;
      try {
        same = store.index('timestamp').getAllKeys(IDBKeyRange.only(new Date(r.when)));
      } catch (err) {
        return file();
      }
      same.onerror = fail;
      same.onsuccess = function() {
        if (same.result.indexOf(path) >= 0) then(r.cut);
        else file();
      };
    };
  }

  // A journal's file another tab stored again since: merged once the
  // program names its merge; other files stay as stored.
  function keepForMerge(path, bytes, mode, when) {
    journalMerges[path] = {bytes: bytes, mode: mode, when: when};
  }

  // The program names a file's merge (at its start): a journal's text
  // waiting for it is merged into the stored file now, and stored.
  storage.mergeWith = function(path, index) {
    storage.merges[path] = index;
    var waiting = journalMerges[path];
    if (!waiting) return;
    delete journalMerges[path];
    var stored = null;
    try {
      stored = FS.readFile(path);
    } catch (e) {
      stored = null;
    }
    var merged = stored ? mergeBytes(path, stored, waiting.bytes) : waiting.bytes;
    if (merged) {
      try {
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        rewrite(path, merged, waiting.mode, Date.now());
        console.warn('mugsley: ' + path + ' kept as the page last went is merged into the one another tab stored since');
      } catch (e) {
        console.error('mugsley: ' + path + ' kept as the page last went could not be laid out (' + e + ')');
      }
    }
    if (afterJournal && !Object.keys(journalMerges).length) afterJournal();
  };

  // What is wrong with an entry read from the browser ('' when nothing):
  // the site's data is anybody's to change, so any value may stand there.
  function damage(entry) {
    if (!entry || typeof entry !== 'object') return 'it is no entry';
    if (typeof entry.mode !== 'number' || !(FS.isDir(entry.mode) || FS.isFile(entry.mode))) return 'it is no file or folder';
    if (FS.isFile(entry.mode) && entry.contents !== undefined && !(entry.contents instanceof Uint8Array) &&
        !(entry.contents instanceof ArrayBuffer)) return 'its contents are not bytes';
    return '';
  }

  // Puts an entry read from the browser into the page's files; one of the
  // wrong shape is left out and said, as a damaged file is on the desktop.
  function place(path, entry) {
    var wrong = damage(entry);
    if (wrong) {
      console.error('mugsley: the browser\'s stored ' + path + ' is damaged (' + wrong + '): it is left out');
      return;
    }
    if (FS.isDir(entry.mode)) {
      FS.mkdirTree(path, entry.mode);
      storage.stored[path] = {mode: entry.mode, bytes: null};
      return;
    }
    if (isReplay(path) && !replayFits(path, entry)) return;
    var bytes = entry.contents instanceof Uint8Array ? entry.contents : new Uint8Array(entry.contents || []);
    // A large file's record holds its size and its first bytes alone (a replay has none: it is taken whole).
    var size = typeof entry.size === 'number' ? entry.size : bytes.length;
    if (!isReplay(path) && size > LARGEST_FILE) {
      console.error('mugsley: the browser\'s stored ' + path + ' holds ' + size + ' bytes, more than the ' +
                    'game reads: only its first ' + LARGEST_FILE + ' are taken');
      bytes = bytes.subarray(0, LARGEST_FILE);
    }
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
    FS.chmod(path, entry.mode);
    var when = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Date.now();
    FS.utime(path, when, when);
    storage.stored[path] = {mode: entry.mode, bytes: copy(bytes), when: when};
  }

  // ---- Reading no more than the game takes: a value read from IndexedDB
  // is in the page's memory whole, however little of it the game reads,
  // and nothing tells its size before. So a stored file larger than the
  // game reads, once read (or stored so by the page), gets a record beside
  // it, under SIZE_OF and its path (where older versions never look): its
  // size, its timestamp and its first LARGEST_FILE bytes. While the file's
  // timestamp is the record's, later reads take the record instead of the
  // file; a file stored again (by any version) is read again. Only the
  // first read of a large file stored by something else brings it whole ----

  var SIZE_OF = 'size of ';

  function under(prefix) { return IDBKeyRange.bound(prefix, prefix + '\uffff'); }

  function whenOf(entry) {
    return entry && entry.timestamp instanceof Date && !isNaN(entry.timestamp.getTime()) ? entry.timestamp.getTime() : null;
  }

  // Entries of the browser's store under `prefix`, as {path: entry}, in one
  // transaction; a large file unchanged since its record as the record has
  // it (its first LARGEST_FILE bytes, and `size`), its value never read.
  // Where no record stands, three requests whatever their number (a cursor
  // would wait for the page's thread once an entry).
  function readStored(db, prefix) {
    return withLimit(new Promise(function(resolve, reject) {
      var tx = db.transaction([STORE], 'readonly');
      var store = tx.objectStore(STORE);
      var keys = store.getAllKeys(under(prefix));
      var recordKeys = store.getAllKeys(under(SIZE_OF + prefix)), records = store.getAll(under(SIZE_OF + prefix));
      var fresh = {}, got = {}, waiting = 0;
      var read = function() {
        if (!Object.keys(fresh).length) {
          var values = store.getAll(under(prefix));
          values.onsuccess = function() { keys.result.forEach(function(key, i) { got[key] = values.result[i]; }); };
          return;
        }
        keys.result.forEach(function(key) {
          if (typeof key !== 'string') return;
          var r = fresh[key];
          if (r) {
            got[key] = {timestamp: new Date(r.when), mode: r.mode, contents: r.cut, size: r.size};
            return;
          }
          var get = store.get(key);
          get.onsuccess = function() { got[key] = get.result; };
        });
      };
      records.onsuccess = function() {
        recordKeys.result.forEach(function(key, i) {
          var r = records.result[i];
          if (typeof key !== 'string' || !r || typeof r.size !== 'number' || typeof r.when !== 'number' ||
              typeof r.mode !== 'number' || !(r.cut instanceof Uint8Array)) return;
          var path = key.substring(SIZE_OF.length);
          if (isReplay(path)) return;  // a replay is read whole
          // The file's timestamp, asked of its index: its value stays unread.
          var same;
          try {
            same = store.index('timestamp').getAllKeys(IDBKeyRange.only(new Date(r.when)));
          } catch (e) {
            return;
          }
          ++waiting;
          same.onsuccess = function() {
            if (same.result.indexOf(path) >= 0) fresh[path] = r;
            if (--waiting === 0) read();
          };
        });
        if (!waiting) read();
      };
      tx.oncomplete = function() { resolve(got); };
      tx.onabort = tx.onerror = function(e) {
        if (e && e.preventDefault) e.preventDefault();
        reject(tx.error || new DOMException('aborted', 'AbortError'));
      };
    }), 'the browser\'s storage').then(function(got) {
      recordLarge(db, got);
      return got;
    });
  }

  // Records the large files read whole, for the reads after.
  function recordLarge(db, got) {
    var large = Object.keys(got).filter(function(key) {
      var e = got[key];
      return e && e.size === undefined && typeof e.mode === 'number' && !damage(e) && FS.isFile(e.mode) && !isReplay(key) &&
             whenOf(e) !== null && storedBytes(e) && storedBytes(e).length > LARGEST_FILE;
    });
    if (!large.length) return;
    try {
      var tx = db.transaction([STORE], 'readwrite');
      large.forEach(function(key) {
        var e = got[key], bytes = storedBytes(e);
        tx.objectStore(STORE).put({size: bytes.length, when: whenOf(e), mode: e.mode, cut: bytes.slice(0, LARGEST_FILE)},
                                  SIZE_OF + key);
      });
      tx.onerror = tx.onabort = function(ev) { if (ev && ev.preventDefault) ev.preventDefault(); };
    } catch (err) {
      // recorded at a later read
    }
  }

  // What the page's files hold under the home folder now, as {path: {mode, bytes}}.
  function current() {
    var now = {};
    var walk = function(folder) {
      var names;
      try {
        names = FS.readdir(folder);
      } catch (e) {
        return;
      }
      names.forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        var st = FS.lstat(path);
        if (FS.isDir(st.mode)) {
          now[path] = {mode: st.mode, bytes: null, mtime: st.mtime};
          walk(path);
        } else if (FS.isFile(st.mode)) {
          now[path] = {mode: st.mode, bytes: FS.readFile(path), mtime: st.mtime};
        }
      });
    };
    walk(HOME);
    return now;
  }

  // Stores what changed since the last store, in one transaction, the
  // replays after it in one of their own (storeReplays). Resolves with
  // STORED or the reason it could not (FULL, KEEPS_NOTHING, FAILED): of the
  // replays when `path` is one of them, else of the rest.
  // What changed is looked at once the database is open: one made anew (the
  // site's data cleared meanwhile) holds nothing, and gets the whole folder.
  function storeChanges(path) {
    if (storage.refused) return Promise.resolve(KEEPS_NOTHING);
    return open().then(function(db) {
      var now = current();
      return storeFiles(db, now, false).then(function(answer) {
        if (answer !== STORED) return answer;
        return storeReplays(db, now).then(function(replays) { return path && isReplay(path) ? replays : answer; });
      });
    }, function(error) { return notStored(error, 'files'); });
  }

  // Stores what changed of the files in `now`, in one transaction: the
  // replays' when `replays`, else the others'. STORED or why not.
  function storeFiles(db, now, replays) {
    var puts = [], gone = [];
    Object.keys(now).forEach(function(path) {
      var was = storage.stored[path];
      if (isReplay(path) !== replays) return;
      if (!was || was.mode !== now[path].mode || !same(was.bytes, now[path].bytes)) puts.push(path);
    });
    Object.keys(storage.stored).forEach(function(path) { if (!now[path] && isReplay(path) === replays) gone.push(path); });
    if (!puts.length && !gone.length) return Promise.resolve(STORED);
    // Folders before the files in them, files before the folders they leave.
    puts.sort();
    gone.sort().reverse();
    return withLimit(new Promise(function(resolve, reject) {
      var tx = db.transaction([STORE], 'readwrite');
      var store = tx.objectStore(STORE);
      var put = function(path) {
        var e = now[path];
        var entry = {timestamp: e.mtime, mode: e.mode};
        if (e.bytes) entry.contents = e.bytes;
        store.put(entry, path);
        // A replay is read whole: no record of its first bytes.
        if (e.bytes && e.bytes.length > LARGEST_FILE && e.mtime && !replays) {
          store.put({size: e.bytes.length, when: e.mtime.getTime(), mode: e.mode, cut: e.bytes.slice(0, LARGEST_FILE)},
                    SIZE_OF + path);
        } else {
          store.delete(SIZE_OF + path);
        }
      };
      // Files that merge are put once the stored one is read.
      var merging = puts.filter(function(path) { return now[path].bytes && storage.merges[path] !== undefined; });
      var waiting = merging.length;
      puts.forEach(function(path) { if (merging.indexOf(path) < 0) put(path); });
      merging.forEach(function(path) {
        mergeIntoStored(store, path, now[path], function() {
          try {
            put(path);
          } catch (e) {
            return;  // the transaction ended meanwhile: its abort answers
          }
          if (--waiting === 0 && tx.commit) tx.commit();
        });
      });
      gone.forEach(function(path) {
        store.delete(path);
        store.delete(SIZE_OF + path);
      });
      tx.oncomplete = function() { resolve(); };
      // A full storage aborts the transaction at its commit.
      tx.onabort = tx.onerror = function(e) {
        if (e && e.preventDefault) e.preventDefault();
        reject(tx.error || (e && e.target && e.target.error) || new DOMException('aborted', 'AbortError'));
      };
      // Everything is asked for: committed now, not after this task.
      if (!waiting && tx.commit) tx.commit();
    }), 'the browser\'s storage').then(function() {
      puts.forEach(function(path) {
        var e = now[path];
        storage.stored[path] = {mode: e.mode, bytes: copy(e.bytes), when: e.mtime ? e.mtime.getTime() : 0};
      });
      gone.forEach(function(path) { delete storage.stored[path]; });
      storage.lastProblem = '';
      if (storage.onStored) storage.onStored(puts);
      return STORED;
    }, function(error) { return notStored(error, replays ? 'replays' : 'files'); });
  }

  // Why a store failed, said in the log and kept for the card.
  function notStored(error, what) {
    var why = words(error);
    storage.lastProblem = error && error.name === 'BlockedError' ? error.message :
        (error && error.name ? error.name : 'error') + (error && error.message ? ': ' + error.message : '');
    console.error('mugsley: the browser did not store the ' + what + ' (' + storage.lastProblem + ')' +
                  (what === 'replays' ? ': the other files are stored as before' : ''));
    // Closed under us (the site's data cleared): the next store opens it again.
    if (error && error.name === 'InvalidStateError') {
      storage.db = null;
      storage.stored = {};
      why = FAILED;
    }
    return why;
  }

  // Everything the page holds that the browser may not, in the journal, in
  // one piece: each file as the page has it (with the stored timestamp it
  // replaces) and each stored path the page no longer has. A file larger
  // than the game reads is left to the store.
  function writeJournal() {
    var keep = local();
    if (!keep || storage.refused) return;
    var now = current(), puts = {}, gone = [], any = false;
    Object.keys(now).forEach(function(path) {
      var e = now[path], was = storage.stored[path];
      if (!FS.isFile(e.mode) || e.bytes.length > LARGEST_FILE || isReplay(path)) return;
      if (was && was.mode === e.mode && same(was.bytes, e.bytes)) return;
      puts[path] = {mode: e.mode, when: e.mtime.getTime(), base: was ? was.when || 0 : 0, bytes: toBase64(e.bytes),
                    merge: storage.merges[path] !== undefined};
      any = true;
    });
    Object.keys(storage.stored).forEach(function(path) {
      if (!now[path] && storage.stored[path].bytes && !isReplay(path)) { gone.push(path); any = true; }
    });
    try {
      if (any) keep.setItem(JOURNAL, JSON.stringify({puts: puts, gone: gone}));
    } catch (e) {
      console.error('mugsley: the files not yet stored could not be kept as the page goes (' + e + ')');
    }
  }

  // The journal of a page that went, laid over what the browser stored: a
  // file another tab stored again since is kept as that tab left it.
  // Whether there was one to store.
  function takeJournal() {
    var keep = local(), text = null;
    try {
      text = keep ? keep.getItem(JOURNAL) : null;
    } catch (e) {
      return false;
    }
    if (!text) return false;
    var journal;
    try {
      journal = JSON.parse(text);
    } catch (e) {
      journal = null;
    }
    if (!journal || typeof journal.puts !== 'object' || !journal.puts || !Array.isArray(journal.gone)) {
      console.error('mugsley: the files kept as the page last went are damaged: they are left out');
      return true;
    }
    Object.keys(journal.puts).forEach(function(path) {
      var e = journal.puts[path], was = storage.stored[path];
      if (!storage.holds(path) || isReplay(path) || !e || typeof e.bytes !== 'string' || typeof e.mode !== 'number') return;
      try {
        var bytes = fromBase64(e.bytes);
        if (bytes.length > LARGEST_FILE || !FS.isFile(e.mode)) return;
        if (was && same(was.bytes, bytes)) return;  // the store begun as the page went was kept
        if (was && was.when && was.when !== e.base) {
          if (was.bytes && FS.isFile(was.mode) && e.merge === true) {
            keepForMerge(path, bytes, e.mode, e.when);
            return;
          }
          console.warn('mugsley: ' + path + ' was stored again after the page last went: kept as stored');
          return;
        }
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
        FS.chmod(path, e.mode);
        if (typeof e.when === 'number') FS.utime(path, e.when, e.when);
      } catch (err) {
        console.error('mugsley: ' + path + ' kept as the page last went could not be laid out (' + err + ')');
      }
    });
    journal.gone.forEach(function(path) {
      if (typeof path !== 'string' || !storage.holds(path)) return;
      try {
        if (FS.isFile(FS.lstat(path).mode)) FS.unlink(path);
      } catch (e) {
        // already gone
      }
    });
    return true;
  }

  function dropJournal() {
    try {
      var keep = local();
      if (keep) keep.removeItem(JOURNAL);
    } catch (e) {
      // nothing to drop
    }
  }

  // Stores the changes after any store already asked for. A page that goes
  // cannot wait for those: it stores everything not yet known stored, now,
  // and journals it; whoever waits for a store is answered at once.
  storage.store = function(waitless, path) {
    if (waitless) {
      if (storage.going) writeJournal();
      return storeChanges();
    }
    var run = storage.queue.then(function() { return storeChanges(path); });
    storage.queue = run.then(function() {}, function() {});
    return Promise.race([run, gone.then(function() {
      storage.store(true);
      return STORED;
    })]);
  };

  // The stored entry of one file read again into the page (another tab may
  // have saved it): resolves with STORED or why it could not be read.
  storage.reload = function(path) {
    if (storage.refused) return Promise.resolve(KEEPS_NOTHING);
    return open().then(function(db) { return readStored(db, path); }).then(function(got) {
      var entry = got[path];
      if (entry !== undefined) {
        var mine = storage.stored[path];
        var bytes = entry && entry.contents instanceof Uint8Array ? entry.contents : null;
        try {
          if (!mine || !same(mine.bytes, bytes)) place(path, entry);
        } catch (e) {
          console.error('mugsley: the browser\'s stored ' + path + ' could not be laid out (' + e + '): it is left out');
        }
      }
      return STORED;
    }, function(error) {
      storage.lastProblem = error && error.name ? error.name : String(error);
      return words(error);
    });
  };

  // A rename the browser refused to store: the files right in `folder`
  // laid back as the browser holds them (a file it holds none of goes), so
  // that the page keeps what a reload would find and the next save starts
  // from it. The old names the rename dropped stay gone: the next store
  // drops them too.
  storage.layBack = function(folder) {
    var names;
    try {
      names = FS.readdir(folder);
    } catch (e) {
      return;
    }
    names.forEach(function(name) {
      var path = folder + '/' + name;
      if (name === '.' || name === '..' || isReplay(path) || !storage.holds(path)) return;
      try {
        var st = FS.lstat(path);
        if (!FS.isFile(st.mode)) return;
        var was = storage.stored[path];
        if (!was) FS.unlink(path);
        else if (!same(was.bytes, FS.readFile(path))) rewrite(path, was.bytes, was.mode, was.when || undefined);
      } catch (e) {
        console.error('mugsley: ' + path + ' could not be laid back as the browser holds it (' + e + ')');
      }
    });
  };

  storage.holds = function(path) {
    return !!path && (path === HOME || String(path).indexOf(HOME + '/') === 0);
  };

  // ---- Replays: the recorded games in replays/, beside the table ----
  // A replay is stored after the other files, in a transaction of its own,
  // and only where the browser leaves the site room for the table after it
  // (roomFor, ROOM_KEPT): it never takes the table's room, and a replay
  // refused costs nothing else. The journal leaves them to the store.

  // What the game reads of a replay file (app/verify.cpp): a format's
  // largest records and its header. A stored entry larger is no replay and is
  // left out whole; so is any once the replays taken reach REPLAYS_TOTAL
  // (the game keeps one a row and the last game's).
  var LARGEST_REPLAY = (64 << 20) + 4096;
  var REPLAYS_TOTAL = 128 << 20;
  var replayBytesTaken = 0;

  function isReplay(path) { return storage.holds(path) && /\/replays(\/[^\/]+)?$/.test(path); }

  // Whether a replay entry read from the browser may be laid out; said when not.
  function replayFits(path, entry) {
    var size = entry.contents ? entry.contents.byteLength : 0;
    if (size > LARGEST_REPLAY) {
      console.error('mugsley: the browser\'s stored ' + path + ' holds ' + size + ' bytes, more than any replay ' +
                    '(' + LARGEST_REPLAY + ' at most): it is left out');
      return false;
    }
    if (replayBytesTaken + size > REPLAYS_TOTAL) {
      console.error('mugsley: the browser\'s stored replays hold more than ' + REPLAYS_TOTAL + ' bytes: ' + path +
                    ' is left out');
      return false;
    }
    replayBytesTaken += size;
    return true;
  }

  // Whether the site has room for `bytes` more and the largest table after
  // them, as far as the browser says (where it says nothing, the store tries).
  function roomFor(bytes) {
    if (typeof navigator === 'undefined' || !navigator.storage || !navigator.storage.estimate) return Promise.resolve(true);
    return withLimit(navigator.storage.estimate(), 'the browser\'s storage').then(function(e) {
      return typeof e.quota !== 'number' || typeof e.usage !== 'number' || e.quota - e.usage >= bytes + LARGEST_FILE;
    }, function() { return true; });
  }

  // Stores what changed of the replays in `now`; where there is no room for
  // them, only the ones gone. STORED or why not.
  function storeReplays(db, now) {
    var bytes = 0;
    Object.keys(now).forEach(function(path) {
      var was = storage.stored[path], e = now[path];
      if (isReplay(path) && e.bytes && (!was || !same(was.bytes, e.bytes))) bytes += e.bytes.length;
    });
    if (!bytes) return storeFiles(db, now, true);
    return roomFor(bytes).then(function(room) {
      if (room) return storeFiles(db, now, true);
      var kept = {};
      Object.keys(now).forEach(function(path) { if (!isReplay(path) || storage.stored[path]) kept[path] = storage.stored[path] || now[path]; });
      return storeFiles(db, kept, true).then(function() {
        return notStored(new DOMException('no room for a replay beside the top scores', 'QuotaExceededError'), 'replays');
      });
    });
  }

  // ---- The lock the site's tabs share around reading, merging and
  // replacing a file (takeFileLock, file_lock.cpp) ----

  // How long a tab's lock record lasts where there are no Web Locks: far
  // past any save, so only a tab that died holding it is outlived.
  var RECORD_MS = 10000;
  var RETRY_MS = 20;
  var locks = {}, nextLock = 1;
  var owner = Date.now().toString(36) + Math.random().toString(36).slice(2);
  var askedToKeep = false;

  function webLock(name, waitMs) {
    return new Promise(function(resolve) {
      var options = {mode: 'exclusive'}, timer = null;
      if (waitMs <= 0) {
        options.ifAvailable = true;
      } else if (typeof AbortController !== 'undefined') {
        var controller = new AbortController();
        options.signal = controller.signal;
        timer = setTimeout(function() { controller.abort(); }, waitMs);
      }
      navigator.locks.request(name, options, function(lock) {
        if (timer) clearTimeout(timer);
        if (!lock) {
          resolve({state: 'busy'});
          return undefined;
        }
        // Held until the promise handed back resolves.
        return new Promise(function(release) { resolve({state: 'held', release: release}); });
      }).catch(function(e) { resolve({state: e && e.name === 'AbortError' ? 'busy' : 'none'}); });
    });
  }

  // Without Web Locks: a record in the site's database, taken in one
  // transaction (which the browser runs one tab at a time), with an expiry.
  function recordLock(key, waitMs) {
    var until = Date.now() + Math.max(waitMs, 0);
    var attempt = function() {
      return open().then(function(db) {
        return withLimit(new Promise(function(resolve, reject) {
          var tx = db.transaction([STORE], 'readwrite');
          var store = tx.objectStore(STORE);
          var took = false;
          var get = store.get(key);
          get.onsuccess = function() {
            var now = Date.now(), record = null;
            try {
              record = get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null;
            } catch (e) {
              record = null;
            }
            if (record && record.until > now && record.owner !== owner) return;
            var text = JSON.stringify({owner: owner, until: now + RECORD_MS});
            store.put({timestamp: new Date(now), mode: 33206, contents: new TextEncoder().encode(text)}, key);
            took = true;
          };
          tx.oncomplete = function() { resolve(took); };
          tx.onabort = tx.onerror = function(e) {
            if (e && e.preventDefault) e.preventDefault();
            reject(tx.error);
          };
          if (tx.commit) get.addEventListener('success', function() { tx.commit(); });
        }), 'the browser\'s storage');
      }).then(function(took) {
        if (took) return {state: 'held', record: key};
        if (Date.now() >= until) return {state: 'busy'};
        return new Promise(function(r) { setTimeout(r, RETRY_MS); }).then(attempt);
      }, function() { return {state: 'none'}; });
    };
    return attempt();
  }

  function dropRecord(key) {
    open().then(function(db) {
      var tx = db.transaction([STORE], 'readwrite');
      var store = tx.objectStore(STORE);
      var get = store.get(key);
      get.onsuccess = function() {
        try {
          if (get.result && JSON.parse(new TextDecoder().decode(get.result.contents)).owner === owner) store.delete(key);
        } catch (e) {
          // not a record of ours
        }
      };
      tx.onerror = tx.onabort = function(e) { if (e && e.preventDefault) e.preventDefault(); };
    }, function() {});
  }

  // Whether a lock of `path` binds anybody: a file the site's tabs share.
  storage.lockable = function(path) { return !storage.refused && !storage.going && storage.holds(path); };

  // Takes the lock of `path`, waiting up to waitMs, then reads the file again
  // as the last holder stored it. Resolves with an id (held), 0 (busy) or -1
  // (nothing to lock with).
  // A page that goes waits for no lock: it has nothing to lock with, and
  // one granted later is let go at once.
  storage.lock = function(path, waitMs) {
    var name = path + '.lock';
    var taking = typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request
               ? webLock('mugsley ' + name, waitMs) : recordLock(name, waitMs);
    var free = function(got) {
      if (got.release) got.release();
      if (got.record) dropRecord(got.record);
    };
    var leaving = gone.then(function() {
      taking.then(free);
      return {state: 'none'};
    });
    return Promise.race([taking, leaving]).then(function(got) {
      if (got.state !== 'held') return got.state === 'busy' ? 0 : -1;
      if (storage.going) {
        free(got);
        return -1;
      }
      var id = nextLock++;
      locks[id] = {path: path, release: got.release, record: got.record, wrote: false};
      return Promise.race([storage.reload(path), gone]).then(function() { return id; });
    });
  };

  // Lets go (everything written under it was stored by its flushes). The
  // first table stored this way asks the browser to keep the site's data
  // under storage pressure.
  storage.unlock = function(id) {
    var held = locks[id];
    if (!held) return;
    delete locks[id];
    if (held.release) held.release();
    if (held.record) dropRecord(held.record);
    if (held.wrote && !askedToKeep && typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
      askedToKeep = true;
      navigator.storage.persisted().then(function(kept) {
        return kept || navigator.storage.persist();
      }).then(function(kept) {
        if (!kept) console.warn('mugsley: the browser may clear the records under storage pressure');
      }, function() {});
    }
  };

  storage.onStored = function(paths) {
    Object.keys(locks).forEach(function(id) { if (paths.indexOf(locks[id].path) >= 0) locks[id].wrote = true; });
  };

  // The stored folder is read as soon as the program's script runs, while
  // the program and its files still arrive, and laid out in the page before
  // main.
  var reading = factory() ? open().then(function(db) { return readStored(db, HOME + '/'); }) : null;
  if (reading) reading.catch(function() {});  // answered in load()

  function load() {
    FS.mkdirTree(HOME);
    if (!reading) {
      storage.refused = 'no IndexedDB';
      console.error('mugsley: this browser has no IndexedDB: the records last until the page closes');
      return;
    }
    addRunDependency('mugsley-home');
    reading.then(function(got) {
      Object.keys(got).sort().forEach(function(path) {
        if (/\.lock$/.test(path)) return;  // a tab's lock record, no file
        try {
          place(path, got[path]);
        } catch (e) {
          console.error('mugsley: a stored file could not be laid out: ' + path + ' (' + e + ')');
        }
      });
      // What a page that went had not stored yet: stored now, then dropped;
      // once merged, where another tab stored the file since.
      if (takeJournal()) {
        afterJournal = function() {
          afterJournal = null;
          storage.store(false).then(function(answer) { if (answer === STORED) dropJournal(); });
        };
        if (!Object.keys(journalMerges).length) afterJournal();
      }
    }, function(error) {
      if (error && error.name === 'BlockedError' && opening) {
        // Held up by another tab: the game starts without waiting, and what
        // the browser holds is laid out once it goes, where the page has
        // written nothing of its own meanwhile.
        opening.then(function(db) { return readStored(db, HOME + '/'); }).then(function(got) {
          Object.keys(got).sort().forEach(function(path) {
            if (/\.lock$/.test(path)) return;
            try {
              FS.lookupPath(path);
            } catch (e) {
              try { place(path, got[path]); } catch (e2) { /* said by place */ }
            }
          });
        }, function() {});
        return;
      }
      // Refused for this site (blocked storage, some private windows), or broken.
      storage.refused = error && error.name ? error.name : String(error);
      console.error('mugsley: the browser keeps nothing for this page (' + storage.refused + '): the records last until the page closes');
    }).then(function() { removeRunDependency('mugsley-home'); });

    // What is written and not yet stored (the log, a save under way) goes
    // when the page is hidden or leaves.
    document.addEventListener('visibilitychange', function() { if (document.hidden) storage.store(true); });
    // A page put in the back-forward cache goes as well (see win32.cpp).
    window.addEventListener('pagehide', function() {
      storage.leave();
      storage.store(true);
    });
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [load]);
})();
