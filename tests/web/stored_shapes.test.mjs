// The site's stored data is anybody's to change (another program of the
// site, the browser's own tools): entries of the wrong shape where the
// player's files are kept are left out and said, as a damaged file is on
// the desktop, a huge one is taken only as far as the desktop game reads,
// and the page neither freezes nor stops saving.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DATA, lookAt, openGame, plantTable, playToTheName, saveRecord, siteAndBrowser, waitFor } from './lib.mjs';

const CONFIG = '/home/web_user/.config/mugsley';
let site, browser;
const pages = siteAndBrowser((s, b) => { site = s; browser = b; });

const noWorker = () => Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });

// In the page: entries put where the game keeps its files, as they are given.
// Each value is made in the page (a date, bytes): not every engine's driver
// carries such objects into it.
function putEntries(described) {
  const made = (v) => (v && typeof v === 'object'
    ? { timestamp: new Date(), mode: v.mode, contents: Array.isArray(v.bytes) ? new Uint8Array(v.bytes) : v.contents }
    : v);
  const entries = described.map(([key, value]) => [key, made(value)]);
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      for (const [key, value] of entries) tx.objectStore('FILE_DATA').put(value, key);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  });
}

test('stored entries of the wrong shape are left out and said; the page plays and saves', async () => {
  const opened = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: noWorker });
  pages.push(opened);
  const { page, log } = opened;
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  const cases = [
    [`${DATA}/classifica.txt`, { mode: 33206, contents: -1 }],
    [`${CONFIG}/settings.txt`, 42],
    [`${CONFIG}/controls.txt`, { mode: 'file', bytes: [65] }],
    [`${DATA}/other.txt`, null],
  ];
  await page.evaluate(putEntries, cases);
  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await playToTheName(page);
  for (const [path, why] of [[`${DATA}/classifica.txt`, 'its contents are not bytes'],
    [`${CONFIG}/settings.txt`, 'it is no entry'], [`${CONFIG}/controls.txt`, 'it is no file or folder'],
    [`${DATA}/other.txt`, 'it is no entry']]) {
    assert.ok(log.some((l) => l.includes(`stored ${path} is damaged (${why}): it is left out`)), `${path}: ${log.join('\n')}`);
  }
  // The save reads the stored table again under its lock: still damaged, still left out.
  const saved = await saveRecord(page, 'ada', 'the record stored over the damaged entry', (t) => t.startsWith('0 Ada'));
  assert.equal(saved, '0 Ada         \n' + '0  \n'.repeat(19));
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
});

test('a huge stored table is taken only as far as the desktop reads it, and the save writes a table of twenty rows', async () => {
  const opened = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: noWorker });
  pages.push(opened);
  const { page, log } = opened;
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  // A good first row, then 40 MB of one endless line.
  await page.evaluate(plantTable, `${DATA}/classifica.txt`, '900 Big         \n', 40 << 20);
  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  const size = await page.evaluate((p) => Module.FS.stat(p).size, `${DATA}/classifica.txt`);
  assert.ok(size <= 20 * (64 * 1024 + 1), `the page holds ${size} bytes of it`);
  assert.ok(log.some((l) => /stored .*classifica.txt holds 41943040 bytes, more than the game reads/.test(l)), log.join('\n'));
  await playToTheName(page);
  const saved = await saveRecord(page, 'eve', 'the record stored', (t) => t.includes('0 Eve'));
  assert.equal(saved.split('\n')[0], '900 Big         ');
  assert.ok(saved.length < 20 * (64 * 1024 + 1), `a save of ${saved.length} bytes`);
  await page.close();
});

// In the page, before its scripts: the largest file contents any read of
// IndexedDB brought into the page since it loaded, in window.__largestRead.
const watchReads = () => {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
  window.__largestRead = 0;
  const contentsOf = (v) => (v && typeof v === 'object' && v.contents && typeof v.contents.byteLength === 'number' ? v.contents.byteLength : 0);
  for (const name of ['get', 'getAll']) {
    const read = IDBObjectStore.prototype[name];
    IDBObjectStore.prototype[name] = function(...args) {
      const request = read.apply(this, args);
      request.addEventListener('success', () => {
        const values = Array.isArray(request.result) ? request.result : [request.result];
        for (const v of values) window.__largestRead = Math.max(window.__largestRead, contentsOf(v));
      });
      return request;
    };
  }
};

test('a stored table larger than the game reads is read whole once: later starts and saves read no more than the game takes', async () => {
  const opened = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: watchReads });
  pages.push(opened);
  const { page, log } = opened;
  const LARGEST = 20 * (64 * 1024 + 1), SIZE = 16 << 20, TABLE = `${DATA}/classifica.txt`;
  const start = async () => {
    await page.reload({ waitUntil: 'load' });
    await lookAt(page);
    await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  };
  const firstRow = () => page.evaluate((p) => new TextDecoder().decode(Module.FS.readFile(p)).split('\n')[0], TABLE);
  const largest = () => page.evaluate(() => window.__largestRead);
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await page.evaluate(plantTable, TABLE, '900 Big         \n', SIZE);
  await start();
  assert.equal(await firstRow(), '900 Big         ');
  assert.equal(await largest(), SIZE, 'the first read takes it whole');
  for (const what of ['a later start', 'the one after']) {
    const said = log.length;
    await start();
    assert.equal(await firstRow(), '900 Big         ', what);
    assert.ok(await largest() <= LARGEST, `${what}: a read brought ${await largest()} bytes into the page`);
    assert.ok(log.slice(said).some((l) => l.includes(`classifica.txt holds ${SIZE} bytes, more than the game reads`)), what);
  }
  // The save's lock reads it again, as the record has it, and replaces it.
  await playToTheName(page);
  const saved = await saveRecord(page, 'fay', 'the record stored', (t) => t.includes('0 Fay'));
  assert.equal(saved.split('\n')[0], '900 Big         ');
  assert.ok(await largest() <= LARGEST, `the save: a read brought ${await largest()} bytes into the page`);
  // Stored anew by something else: read again, not taken from the old record.
  await page.evaluate(plantTable, TABLE, '800 New         \n', SIZE);
  await start();
  assert.equal(await firstRow(), '800 New         ');
  await start();
  assert.equal(await firstRow(), '800 New         ');
  assert.ok(await largest() <= LARGEST, `after it was stored anew: a read brought ${await largest()} bytes into the page`);
  await page.close();
});
