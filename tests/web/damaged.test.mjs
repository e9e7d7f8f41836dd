// A stored table damaged in every way a file can be never breaks the page:
// the game starts, reads it tolerantly at the game over, a save the browser's
// storage refuses keeps it, and the next save writes twenty clean lines, as
// on the desktop.
import assert from 'node:assert/strict';

import { DATA, gameOnPage, lookAt, playerFile, press, test, troubleCard as card, waitFor } from './lib.mjs';

// The last bar, where the customers come fast: the game is soon over.
const game = gameOnPage({ environment: { MUGSLEY_TEST_LEVEL: '6' } });

// A score that is no number, one past 32 bits, Windows line ends, bytes that
// are no text, a line past the 64 KiB a line keeps, and thirty rows.
const JUNK = 'not-a-number Nobody\r\n99999999999 Huge\r\n\u0000\u00ff\u00fe\n' + 'x'.repeat(70000) + '\n' +
             Array.from({ length: 30 }, (_, i) => `${i} Row${i}`).join('\n');

test('a damaged table stored by the browser does not stop the page', async () => {
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  // Stored as the game stores its files, then the page loaded again.
  const stored = await game.page.evaluate(async (folder, text) => {
    Module.FS.writeFile(`${folder}/classifica.txt`, Uint8Array.from(text, (c) => c.charCodeAt(0)));
    return (await Module.mugsleyStorage.store()) === 0;
  }, DATA, JUNK);
  assert.ok(stored, 'the damaged table is in the browser');
  await game.page.reload({ waitUntil: 'load' });
  await lookAt(game.page);
  await waitFor('the start picture after the reload', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.equal(await playerFile(game.page, 'classifica.txt'), JUNK, 'the damaged table came back');
});

const troubleCard = () => card(game.page);

test('the game over reads it, and the save writes twenty clean lines', async () => {
  await press(game.page, ' ');
  await waitFor('play', () => game.page.evaluate(() => !window.__sight.shows('one', 100, 50) && !window.__sight.shows('start', 100, 50)));
  // Whichever message the leaderboard shows, it shows: the table was read.
  await waitFor('the leaderboard', () =>
    game.page.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) > 80 ||
                        window.__sight.count(160, 400, 540, 28, [255, 255, 255], 30) > 80));
  for (const key of ['a', 'n', 'n']) await press(game.page, key);
  // The browser's storage refuses the first save: nothing is replaced, and
  // the game says so and keeps the table it read.
  await game.page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('no room in this test', 'QuotaExceededError'); };
    window.__allow = () => { IDBObjectStore.prototype.put = put; };
  });
  await press(game.page, 'Enter');
  await waitFor('the refusal said', () => game.log.some((l) => /previous table is kept/.test(l)));
  // And on the screen: the card below the table, its title in red.
  await waitFor('the refusal on its card', troubleCard);
  await game.page.screenshot({ path: process.env.MUGSLEY_WEB_SHOT || '/dev/null', clip: { x: 100, y: 76, width: 800, height: 550 } });
  assert.equal(await playerFile(game.page, 'classifica.txt'), JUNK, 'the old table is still the one in the page');
  // (The replays of the games played are kept beside the table.)
  assert.deepEqual(await game.page.evaluate((folder) => Module.FS.readdir(folder).filter((n) => n !== 'replays'), DATA),
                   ['.', '..', 'classifica.txt'], 'no temporary file left behind');
  // Room again: Enter tries the save again.
  await game.page.evaluate(() => window.__allow());
  await press(game.page, 'Enter');
  const saved = await waitFor('a clean table', async () => {
    const t = await playerFile(game.page, 'classifica.txt');
    return t && t.length < 70000 ? t : null;
  });
  await waitFor('the card gone', async () => !(await troubleCard()));
  const lines = saved.split('\n');
  assert.equal(lines.pop(), '', 'every line ends with a line feed');
  assert.equal(lines.length, 20);
  for (const line of lines) assert.match(line, /^-?\d+ [^\r]*$/, `a score, a blank and a name: ${JSON.stringify(line.slice(0, 40))}`);
  assert.ok(lines.includes('2147483647 Huge'), 'a score past 32 bits reads as the limit, without its carriage return');
  assert.ok(lines.includes('0 Nobody'), 'a score that is no number reads as 0');
  assert.ok(lines.some((l) => /^\d+ Ann {9}$/.test(l)), 'the new record is in it');
  assert.deepEqual(game.log.filter((l) => l.startsWith('page error')), []);
});

test('the clean table is what the browser keeps', async () => {
  const kept = await playerFile(game.page, 'classifica.txt');
  await game.page.reload({ waitUntil: 'load' });
  await lookAt(game.page);
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.equal(await playerFile(game.page, 'classifica.txt'), kept);
});
