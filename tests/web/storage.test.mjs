// The browser's storage refusing the records, as a player's browser may: no
// IndexedDB at all, no room left for the site, the site's data cleared while
// the page is open. The game plays on, the leaderboard's card says what
// happened at once, nothing stored before is lost, and the first record asks
// the browser to keep the site's data.
import assert from 'node:assert/strict';

import {
  DATA, ENGINE, launch, lookAt, onlyWithDevTools, openGame, playToTheName, playerFile, press, serve, siteAndBrowser, storedFile, tap, test,
  troubleCard, unpackZip, waitFor,
} from './lib.mjs';

// Where the game keeps settings.txt in the page: the player's config folder.
const CONFIG = '/home/web_user/.config/mugsley';
let site, browser;
const pages = siteAndBrowser((s, b) => { site = s; browser = b; });

// In the page: another database of the site takes pieces until the browser
// refuses one; how many it took.
async function fillStorage() {
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('filler', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('pieces');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  let pieces = 0;
  while (pieces < 10000) {
    const took = await new Promise((resolve) => {
      const tx = db.transaction(['pieces'], 'readwrite');
      tx.objectStore('pieces').put(new Uint8Array(256), pieces);
      tx.oncomplete = () => resolve(true);
      tx.onabort = () => resolve(false);
    });
    if (!took) break;
    ++pieces;
  }
  db.close();
  return pieces;
}

// The last bar, where the customers come fast: the game is soon over. No
// service worker: its copy of the site would share the little room with the
// records.
const noWorker = () => Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
const noStorage = () => {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
  Object.defineProperty(window, 'indexedDB', { get: () => undefined });
};
// The browser asked to keep the site's data: the calls counted.
const countingPersist = () => {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
  window.__persistAsked = 0;
  navigator.storage.persisted = () => Promise.resolve(false);
  navigator.storage.persist = () => { window.__persistAsked++; return Promise.resolve(true); };
};
async function open({ indexedDB = true, quota, persist = false, viewport, url = site.url, before } = {}) {
  const opened = await openGame(browser, url, {
    environment: { MUGSLEY_TEST_LEVEL: '6' }, before: before || (!indexedDB ? noStorage : persist ? countingPersist : noWorker), quota, viewport,
  });
  pages.push(opened);
  return opened;
}

test('without IndexedDB the game plays, and the leaderboard says the record cannot be kept', async () => {
  const { page, log } = await open({ indexedDB: false });
  await playToTheName(page);
  for (const key of ['a', 'n', 'n']) await press(page, key);
  await press(page, 'Enter');
  await waitFor('the card saying so', () => troubleCard(page));
  // Chromium still has the factory then and is refused by it; WebKit and
  // Firefox have none at all.
  const said = ENGINE === 'chromium' ? /this browser keeps nothing for this page/
    : /this browser keeps nothing for this page|this browser has no IndexedDB/;
  assert.ok(log.some((l) => said.test(l)), log.join('\n'));
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  // The game goes on: Enter tries again; space asks before the record is
  // dropped, and the question's second line plays again.
  await press(page, ' ');
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitFor('the start picture again', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await page.close();
});

test('a storage without room says "no room" at once, keeps the old table, and Enter saves once there is room', { skip: onlyWithDevTools }, async () => {
  // A site allowed little, of its own: the room it leaves taken is no later
  // test's. Room for the records' database to grow by its log before it is
  // compacted (later on a busy machine): the filler takes the rest.
  const own = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  const { page, log } = await open({ quota: 131072, url: own.url });
  // A first record, stored as ever.
  await playToTheName(page);
  for (const key of ['o', 'l', 'd']) await press(page, key);
  await press(page, 'Enter');
  const old = await waitFor('the first record stored', async () => {
    const t = await storedFile(page, 'classifica.txt');
    return t && t.startsWith('0 Old') ? t : null;
  });
  await press(page, ' ');
  await playToTheName(page);
  for (const key of ['n', 'e', 'w']) await press(page, key);
  // Something else of the site's fills what is left.
  const filled = await page.evaluate(fillStorage);
  assert.ok(filled > 0, 'the storage is full');
  await press(page, 'Enter');
  await waitFor('the card', () => troubleCard(page));
  assert.ok(log.some((l) => /no room in this browser's storage; the previous table is kept/.test(l)), log.join('\n'));
  assert.equal(await storedFile(page, 'classifica.txt'), old, 'the browser keeps the old table');
  assert.equal(await playerFile(page, 'classifica.txt'), old, 'and so does the page');
  assert.deepEqual((await page.evaluate((folder) => Module.FS.readdir(folder), DATA)).filter((f) => f !== 'replays').sort(), ['.', '..', 'classifica.txt'],
                   'no temporary file left behind');
  // Room again: Enter tries once more, and both records are kept.
  await page.evaluate(() => new Promise((resolve) => {
    const gone = indexedDB.deleteDatabase('filler');
    gone.onsuccess = gone.onerror = resolve;
  }));
  // (The browser counts the freed room a moment later: Enter again until it does.)
  let pressed = 0;
  await waitFor('the card gone', async () => {
    if (!(await troubleCard(page))) return true;
    if (Date.now() - pressed > 3000) {
      await press(page, 'Enter');
      pressed = Date.now();
    }
    return false;
  });
  const saved = await waitFor('both records stored', async () => {
    const t = await storedFile(page, 'classifica.txt');
    return t && t.startsWith('0 New') ? t : null;
  });
  assert.equal(saved, '0 New         \n0 Old         \n' + '0  \n'.repeat(18));
  await page.close();
  await own.close();
});

// Before the page's scripts: while window.__refuseRename is set, the
// browser refuses the store that puts a saved table in place of its
// temporary file (as a storage counting freed room late refuses it).
const refusingRename = () => {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
  const drop = IDBObjectStore.prototype.delete, commit = IDBTransaction.prototype.commit;
  IDBObjectStore.prototype.delete = function (key) {
    if (window.__refuseRename && /^\/.*\/classifica\.txt\.tmp\.[^/]+$/.test(String(key))) this.transaction.__refused = true;
    return drop.call(this, key);
  };
  // Refused at its commit, as a full storage refuses.
  IDBTransaction.prototype.commit = function () { return this.__refused ? this.abort() : commit.call(this); };
};

test('a table stored under its temporary name but refused in place of the old is no save: the card says so, and Enter stores it', async () => {
  const own = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  const opened = await openGame(browser, own.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: refusingRename });
  pages.push(opened);
  const { page, log } = opened;
  await playToTheName(page);
  for (const key of ['r', 'e', 'n']) await press(page, key);
  await page.evaluate(() => { window.__refuseRename = true; });
  await press(page, 'Enter');
  await waitFor('the card', () => troubleCard(page));
  assert.ok(log.some((l) => /cannot flush the folder of .*classifica\.txt.*; the previous table is kept/.test(l)), log.join('\n'));
  assert.equal(await storedFile(page, 'classifica.txt'), null, 'the browser holds no table');
  assert.equal(await playerFile(page, 'classifica.txt'), null, 'nor does the page');
  await page.evaluate(() => { window.__refuseRename = false; });
  await press(page, 'Enter');
  const saved = await waitFor('the record stored', async () => {
    const t = await storedFile(page, 'classifica.txt');
    return t && t.startsWith('0 Ren') ? t : null;
  });
  assert.equal(saved, '0 Ren         \n' + '0  \n'.repeat(19));
  await waitFor('the card gone', async () => !(await troubleCard(page)));
  assert.equal(await playerFile(page, 'classifica.txt'), saved, 'the page holds what the browser stored');
  assert.deepEqual((await page.evaluate((folder) => Module.FS.readdir(folder), DATA)).filter((f) => f !== 'replays').sort(),
                   ['.', '..', 'classifica.txt'], 'no temporary file left behind');
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
  await own.close();
});

// In the page: the other database, and the room it took, gone.
const dropFiller = () => new Promise((resolve) => {
  const gone = indexedDB.deleteDatabase('filler');
  gone.onsuccess = gone.onerror = resolve;
});
// A question over the game: the pause card's parchment.
const questionShown = (page) => page.evaluate(() => window.__sight.count(246, 220, 6, 6, [246, 231, 193], 8) >= 30);

test('a refused record waits for a tap: the question\'s first line stores it once there is room, and a reload finds it', { skip: onlyWithDevTools }, async () => {
  // A site of its own, the room the tests before took not its, and room
  // for the records' database to grow by its log before it is compacted.
  const own = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  const { page, log } = await open({ quota: 131072, viewport: { width: 1000, height: 760, hasTouch: true }, url: own.url });
  await playToTheName(page);
  for (const key of ['t', 'a', 'p']) await press(page, key);
  assert.ok(await page.evaluate(fillStorage) > 0, 'the storage is full');
  await press(page, 'Enter');
  await waitFor('the card', () => troubleCard(page));
  const refusals = () => log.filter((l) => /no room in this browser's storage; the previous table is kept/.test(l)).length;
  assert.equal(refusals(), 1, log.join('\n'));
  assert.equal(await storedFile(page, 'classifica.txt'), null, 'nothing stored');
  await page.evaluate(dropFiller);
  // A tap, as a touch player taps to play again: the question, never a new
  // game; its first line tries the save again. (The browser counts the freed
  // room a moment later: a save refused again is asked again.)
  let asked = 0;
  const saved = await waitFor('the record stored after a tap', async () => {
    const t = await storedFile(page, 'classifica.txt');
    if (t && t.startsWith('0 Tap')) return t;
    if (asked < refusals()) {
      await tap(page, 400, 300);
      await waitFor('the question over the record not saved', () => questionShown(page));
      assert.ok(!(await page.evaluate(() => window.__sight.shows('three', 100, 50) || window.__sight.shows('start', 100, 50))),
                'the tap played again and dropped the record');
      await tap(page, 400, 298);
      ++asked;
    }
    return null;
  });
  assert.equal(saved, '0 Tap         \n' + '0  \n'.repeat(19));
  assert.equal(await playerFile(page, 'classifica.txt'), saved, 'the page holds what the browser stored');
  // Saved, a tap plays again.
  await tap(page, 400, 300);
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await waitFor('the start picture after the reload', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.equal(await playerFile(page, 'classifica.txt'), saved, 'the reloaded game reads the record');
  assert.equal(await storedFile(page, 'classifica.txt'), saved);
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
  await own.close();
});

test('the site\'s data cleared while the page is open: the next save stores the whole folder again; the first record asks the browser to keep it', { skip: onlyWithDevTools }, async () => {
  // A site of its own: nothing another test stored or was allowed counts.
  const own = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  const { page, log } = await open({ persist: true, url: own.url });
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await press(page, 'm');  // settings.txt, stored
  await waitFor('the setting stored', async () => (await storedFile(page, 'settings.txt', CONFIG)) === 'sound=off\n');
  await playToTheName(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(own.url).origin, storageTypes: 'indexeddb' });
  assert.equal(await storedFile(page, 'settings.txt', CONFIG), null, 'the browser holds nothing now');
  for (const key of ['e', 'v', 'e']) await press(page, key);
  await press(page, 'Enter');
  await waitFor('the record stored', async () => (await storedFile(page, 'classifica.txt'))?.startsWith('0 Eve'));
  assert.equal(await storedFile(page, 'settings.txt', CONFIG), 'sound=off\n', 'and the rest of the folder with it');
  assert.ok(!(await troubleCard(page)), 'nothing to say about it');
  assert.equal(await page.evaluate(() => window.__persistAsked), 1);
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
  await own.close();
});

// The browser's storage manager as the test makes it: one that keeps what
// it is asked to (the asks counted), or none, as in WebKitGTK. Every look
// at it is counted.
const storageManager = (present) => {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
  window.__persist = { looked: 0, asked: 0 };
  const manager = {
    persisted: () => Promise.resolve(false),
    persist: () => { window.__persist.asked++; return Promise.resolve(true); },
  };
  Object.defineProperty(Navigator.prototype, 'storage', { configurable: true, get: () => { window.__persist.looked++; return present ? manager : undefined; } });
};

// Last: the records stay in the site's storage.
for (const [how, present, name] of [['where the browser can be asked to keep the site\'s data, it is asked once', true, 'Kit'],
  ['where it has no storage manager (WebKitGTK), the record is stored and nothing is asked or said', false, 'Ned']]) {
  test(`the first record: ${how}`, async () => {
    const { page, log } = await open({ before: `(${storageManager})(${present})` });
    await playToTheName(page);
    for (const key of name.toLowerCase()) await press(page, key);
    await press(page, 'Enter');
    await waitFor('the record stored', async () => (await storedFile(page, 'classifica.txt'))?.includes(`0 ${name} `));
    // The lock let go after the store looks at the manager.
    await waitFor('the storage manager looked at', () => page.evaluate((p) => window.__persist.looked > 0 && window.__persist.asked >= (p ? 1 : 0), present));
    assert.equal(await page.evaluate(() => window.__persist.asked), present ? 1 : 0);
    assert.ok(!(await troubleCard(page)), 'nothing to say about it');
    assert.deepEqual(log.filter((l) => l.startsWith('page error') || /mugsley: .*(refused|did not|may clear)/.test(l)), []);
    await page.close();
  });
}
