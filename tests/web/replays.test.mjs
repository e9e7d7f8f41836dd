// Replays in the browser, as a player meets them: a record's game kept where
// the table is kept and watched again after a reload, downloaded byte for
// byte as stored (and verified by the Linux build to the page's digest), a
// Linux build's replay opened by the file picker and dropped on the page
// playing the same game, bad files refused in the desktop's words with
// nothing changed, a replay the browser has no room for refused while the
// table is stored, and stored entries no replay could be left out.
import assert from 'node:assert/strict';
import { after } from 'node:test';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import {
  DATA, DEVTOOLS, ENGINE, launch, lookAt, onlyWithDevTools, openGame, playToTheName, playerFile, press, saveRecord, scratchFolder,
  serve, test, unpackZip, waitFor,
} from './lib.mjs';

// The Linux build beside the browser's: its game for --verify and --replay,
// and the scripted game's recorder.
const NATIVE = process.env.MUGSLEY_NATIVE_BUILD || fileURLToPath(new URL('../../build/', import.meta.url));
const GAME = path.join(NATIVE, 'mugsley');
const CROSS = path.join(NATIVE, 'tests/replay/replay_cross');
const REPLAYS = `${DATA}/replays`;
// What the game reads of a replay at most (app/verify.cpp).
const LARGEST_REPLAY = (64 << 20) + 4096;

const scratch = scratchFolder('mugsley-replays-');

// The Linux game run on a file in the scratch folder: its status and what it said.
function linux(...args) {
  const r = spawnSync(GAME, args, { cwd: scratch, encoding: 'utf8', env: { ...process.env, HOME: scratch, DISPLAY: '' } });
  return { status: r.status, out: (r.stdout || '') + (r.stderr || '') };
}
const digestIn = (text) => /digest ([0-9a-f]{16})/.exec(text)?.[1];
const scoreIn = (text) => Number(/final score (\d+)/.exec(text)?.[1]);

// Every entry the browser stores for the site, as {path: bytes as hex} (the
// lock records left out: a tab's, not a file).
const storedEntries = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/home/web_user');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const store = db.transaction(['FILE_DATA']).objectStore('FILE_DATA');
    const keys = store.getAllKeys(), values = store.getAll();
    values.onsuccess = () => {
      db.close();
      const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
      const got = {};
      keys.result.forEach((k, i) => { if (!/\.lock$/.test(k)) got[k] = values.result[i]?.contents ? hex(values.result[i].contents) : ''; });
      resolve(got);
    };
    values.onerror = () => reject(values.error);
  };
}));
const hex = (bytes) => Buffer.from(bytes).toString('hex');

const replayLine = (page) => page.evaluate(() => document.getElementById('replayLine').textContent);
const ENDED = /played to its recorded end, final score (\d+), digest ([0-9a-f]{16})$/;
const ended = async (page) => ENDED.exec(await replayLine(page));
const startCard = (page) => page.evaluate(() => window.__sight.shows('start', 100, 50));

// The page's download, as the browser was handed it: its name and bytes.
const capturingDownloads = () => {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
  window.__downloads = [];
  const make = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = make.call(URL, blob);
    window.__downloads.push({ url, blob });
    return url;
  };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    const d = window.__downloads.find((x) => x.url === this.href);
    if (d) d.name = this.download;
    return click.call(this);
  };
};
// The page's button clicked with the mouse, where it shows.
async function click(page, id) {
  const [x, y] = await page.evaluate((i) => {
    const b = document.getElementById(i);
    b.scrollIntoView({ block: 'center' });
    const r = b.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }, id);
  await page.mouse.click(x, y);
}
async function download(page) {
  const before = await page.evaluate(() => window.__downloads.length);
  await click(page, 'download');
  await waitFor('the download', () => page.evaluate((n) => window.__downloads.length > n, before));
  const { name, bytes } = await page.evaluate(async () => {
    const d = window.__downloads.at(-1);
    return { name: d.name, bytes: Array.from(new Uint8Array(await d.blob.arrayBuffer())) };
  });
  return { name, bytes: Buffer.from(bytes) };
}

// A file handed to the page as a player hands it: chosen in the file picker,
// or dropped on the game.
async function pick(page, file) {
  const input = await page.$('#replayFile');
  await input.uploadFile(file);
}
async function drop(page, file) {
  await page.evaluate((name, bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], name, { type: 'application/octet-stream' }));
    const stage = document.getElementById('stage');
    for (const type of ['dragenter', 'dragover', 'drop'])
      stage.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, path.basename(file), Array.from(fs.readFileSync(file)));
}
const HAND_IN = [['the file picker', pick], ['a drop on the page', drop]];

let site, browser, page, log, record;
after(async () => {
  if (process.exitCode) console.log((log || []).join('\n'));
  await browser?.close();
  await site?.close();
});

test('a record\'s game keeps its replay where the table is kept, and after a reload', async () => {
  site = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  ({ browser } = await launch());
  ({ page, log } = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: capturingDownloads }));
  await playToTheName(page);
  const table = await saveRecord(page, 'ann', 'the record saved', (t) => /^\d+ Ann\b/m.test(t));
  const score = Number(/^(\d+) Ann\b/m.exec(table)[1]);
  const row = `${REPLAYS}/${String(score).padStart(5, '0')}-Ann.rpl`;
  const stored = await waitFor('the record\'s replay stored', async () => {
    const all = await storedEntries(page);
    return all[row] && all[`${REPLAYS}/last.rpl`] === all[row] ? all : null;
  });
  record = { score, row, bytes: Buffer.from(stored[row], 'hex') };
  assert.ok(record.bytes.length > 100, `a replay of ${record.bytes.length} bytes`);

  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await waitFor('the start picture after the reload', () => startCard(page));
  const laidOut = await page.evaluate((p) => Array.from(Module.FS.readFile(p)), row);
  assert.equal(hex(laidOut), hex(record.bytes), 'the page holds the stored replay whole');
});

test('the record\'s game is watched from the start card to its recorded end, at the table\'s score', async () => {
  await press(page, 'w');
  await waitFor('the replay watched', async () => (await replayLine(page)) === `Watching the replay Ann ${record.score}.`);
  await press(page, '4');
  const end = await waitFor('the replay at its end', () => ended(page));
  assert.equal(Number(end[1]), record.score, 'the watched game ends at the score the table holds');
  record.digest = end[2];
});

test('the download is the stored file byte for byte, and the Linux build verifies it to the page\'s digest', async () => {
  const watched = await download(page);
  assert.equal(watched.name, `mugsley-${path.basename(record.row)}`);
  assert.equal(hex(watched.bytes), hex(record.bytes), 'the watched row\'s replay as stored');
  fs.writeFileSync(path.join(scratch, 'downloaded.rpl'), watched.bytes);
  const v = linux('--verify', 'downloaded.rpl');
  assert.equal(v.status, 0, v.out);
  assert.equal(digestIn(v.out), record.digest, `the Linux build's digest is the page's: ${v.out}`);
  assert.equal(scoreIn(v.out), record.score, v.out);

  // Left: the last game's, which is the record's, named.
  await press(page, 'Escape');
  await waitFor('the start card again', () => startCard(page));
  const last = await download(page);
  assert.equal(last.name, 'mugsley-last.rpl');
  const stored = await storedEntries(page);
  assert.equal(hex(last.bytes), stored[`${REPLAYS}/last.rpl`]);
});

test('a real download saves the same bytes to the player\'s folder', { skip: onlyWithDevTools }, async () => {
  const folder = scratchFolder('mugsley-downloads-');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await click(page, 'download');
  const file = path.join(folder, 'mugsley-last.rpl');
  await waitFor('the downloaded file', () => fs.existsSync(file) && fs.statSync(file).size === record.bytes.length);
  assert.equal(hex(fs.readFileSync(file)), hex(record.bytes));
});

test('a replay the Linux build recorded plays the same game, opened by the picker and dropped on the page', async () => {
  const file = path.join(scratch, 'scripted.rpl');
  const made = spawnSync(CROSS, ['record', file], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const v = linux('--verify', 'scripted.rpl');
  assert.equal(v.status, 0, v.out);
  const before = await storedEntries(page);
  for (const [how, handIn] of HAND_IN) {
    await handIn(page, file);
    await waitFor(`the replay watched after ${how}`, async () => /^Watching the replay /.test(await replayLine(page)) || ended(page));
    await press(page, '4');
    const end = await waitFor(`the replay at its end after ${how}`, () => ended(page));
    assert.deepEqual([Number(end[1]), end[2]], [scoreIn(v.out), digestIn(v.out)], `${how}: the Linux build's game, ${v.out}`);
    await press(page, 'Escape');
    await waitFor('the start card again', () => startCard(page));
  }
  assert.deepEqual(await storedEntries(page), before, 'watching stored nothing');
  assert.deepEqual(await page.evaluate(() => Module.FS.readdir('/handed').filter((f) => f !== '.' && f !== '..')), [],
                   'the files handed in are gone once watched');
});

// A replay's checksum made again over its bytes (the header's field right
// before the records, as docs/replay-format.md lays it out).
function withChecksum(b) {
  const version = b[10], name = b[10 + 1 + version + 8];
  const at = 10 + 1 + version + 8 + 1 + name + 4 + 4 + 4 + 8 + 48 + 4 + 8 + 4;
  b.writeUInt32LE(zlib.crc32(Buffer.concat([b.subarray(0, at), b.subarray(at + 4)])), at);
  return b;
}
// Replays made wrong: what is wrong, the file's name, its bytes from a good one's.
const BAD = [
  ['one byte changed in the middle', 'damaged.rpl', (b) => { b[b.length >> 1] ^= 0xff; return b; }],
  ['cut short', 'cut.rpl', (b) => b.subarray(0, b.length - 7)],
  ['a newer format', 'newer.rpl', (b) => { b.writeUInt16LE(2, 8); return b; }],
  // "1.0.0" made "1.0.9", its checksum right.
  ['another game version', 'other.rpl', (b) => { b[11 + b[10] - 1] = 0x39; return withChecksum(b); }],
  ['no replay at all', 'picture.rpl', () => fs.readFileSync(fileURLToPath(new URL('../../media/icons/mugsley-256.png', import.meta.url)))],
];

test('damaged, other versions\' and other files are refused in the desktop\'s words, and nothing changes', async () => {
  const good = fs.readFileSync(path.join(scratch, 'scripted.rpl'));
  assert.equal(hex(withChecksum(Buffer.from(good))), hex(good), 'the checksum is made as the game makes it');
  const before = await storedEntries(page);
  let n = 0;
  for (const [what, name, make] of BAD) {
    fs.writeFileSync(path.join(scratch, name), make(Buffer.from(good)));
    const desktop = linux('--replay', name);
    assert.ok(desktop.status === 4 || desktop.status === 5, `${what}: --replay ended with ${desktop.status}: ${desktop.out}`);
    const [how, handIn] = HAND_IN[n++ % 2];
    await handIn(page, path.join(scratch, name));
    await waitFor(`${what} (${how}): the desktop's words on the page`, async () => (await replayLine(page)) === desktop.out.trim());
    await waitFor('the start card still there', () => startCard(page));
  }
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  assert.deepEqual(await storedEntries(page), before, 'nothing stored changed');
  // The game goes on.
  await press(page, ' ');
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50)));
});

test('stored replays of the wrong shape or larger than any replay are left out and said; a long one is kept whole', async () => {
  const LONG = 2 << 20;  // more than the table's largest, as a long game's may be
  await page.evaluate((folder, huge, long) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      const file = (contents) => ({ timestamp: new Date(), mode: 33188, contents });
      store.put(file(new Uint8Array(huge)), `${folder}/00999-Huge.rpl`);
      store.put(file('not bytes at all'), `${folder}/00998-Odd.rpl`);
      store.put(file(new Uint8Array(long).fill(7)), `${folder}/00997-Long.rpl`);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), REPLAYS, LARGEST_REPLAY + 1, LONG);
  log.length = 0;
  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await waitFor('the start picture after the reload', () => startCard(page));
  const sizes = await page.evaluate((folder) => Object.fromEntries(Module.FS.readdir(folder).filter((f) => f.endsWith('.rpl'))
    .map((f) => [f, Module.FS.stat(`${folder}/${f}`).size])), REPLAYS);
  assert.equal(sizes['00999-Huge.rpl'], undefined, 'the huge entry is not in the page');
  assert.equal(sizes['00998-Odd.rpl'], undefined, 'the wrong-shaped entry is not in the page');
  assert.equal(sizes['00997-Long.rpl'], LONG, 'the long one is laid out whole');
  assert.equal(sizes[path.basename(record.row)], record.bytes.length, 'the record\'s replay is there as before');
  assert.ok(log.some((l) => /stored .*00999-Huge\.rpl holds \d+ bytes, more than any replay .*left out/.test(l)), log.join('\n'));
  assert.ok(log.some((l) => /stored .*00998-Odd\.rpl is damaged .*left out/.test(l)), log.join('\n'));
  // Watched from the best row down: the long one is no replay and is passed
  // over, the record's plays.
  await press(page, 'w');
  await waitFor('the record\'s replay watched', async () => (await replayLine(page)) === `Watching the replay Ann ${record.score}.`);
  await press(page, 'Escape');
  await waitFor('the start card again', () => startCard(page));
});

test('a replay the browser has no room for is refused and said, and the table is stored', { skip: onlyWithDevTools }, async () => {
  const other = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  browser ||= (await launch()).browser;
  try {
    const noWorker = () => Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
    // Room for the largest table the game writes, less what the site holds: the table fits, no replay beside it.
    const { page: p, log: said } = await openGame(browser, other.url, {
      environment: { MUGSLEY_TEST_LEVEL: '6' }, before: noWorker, quota: 20 * (64 * 1024 + 1),
    });
    await playToTheName(p);
    await saveRecord(p, 'bea', 'the record stored', (t) => /^\d+ Bea\b/m.test(t));
    const stored = Object.keys(await storedEntries(p));
    assert.deepEqual(stored.filter((k) => k.includes('/replays/')), [], 'no replay stored');
    assert.equal(await p.evaluate((f) => Module.FS.analyzePath(f).exists, `${REPLAYS}/last.rpl`), false, 'the refused replay is gone');
    assert.ok(said.some((l) => /did not store the replays \(QuotaExceededError: no room/.test(l)), said.join('\n'));
    // The game's own log says it too.
    await waitFor('the game\'s log saying so', async () =>
      /replay not saved: .*no room in this browser's storage/.test(await playerFile(p, 'cout.txt', '/home/web_user/.local/state/mugsley')));
    await p.close();
  } finally {
    await other.close();
  }
});
