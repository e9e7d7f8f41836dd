// Keys the player chooses, in the page: the list below the game follows the
// keys in force, a key given to the game is the game's (the browser does not
// scroll with it), and the pause menu's Quit leaves the page saying the game
// is closed, with a way back in that keeps the choice.
import assert from 'node:assert/strict';

import { gameOnPage, lookAt, playerFile, press, test, waitFor } from './lib.mjs';

const game = gameOnPage({
  before: () => Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined }),
});
const CONFIG = '/home/web_user/.config/mugsley';

// What became of each key's browser default, seen after the game's own
// listeners (they listen as the event comes down, this one as it goes up).
function watchKeys() {
  window.__prevented = {};
  window.addEventListener('keydown', (e) => { window.__prevented[e.key] = e.defaultPrevented; });
}

// The page's list: the keys of the row saying what `does` starts with.
const listed = (does) => game.page.evaluate((words) => {
  const row = [...document.querySelectorAll('#keys tr')].find((r) => r.cells[1]?.textContent.startsWith(words));
  return row ? [...row.cells[0].querySelectorAll('kbd')].map((k) => k.textContent) : null;
}, does);
const startPicture = () => game.page.evaluate(() => window.__sight.shows('start', 100, 50));
const playfield = () => game.page.evaluate(() => window.__sight.shows('level1', 0, 0, 30));
const closedCover = () => game.page.evaluate(() => {
  const cover = document.getElementById('cover');
  return !cover.hidden && document.getElementById('status').textContent.startsWith('Mugsley is closed.');
});

test('a key bound on the Controls card is listed, the game\'s, and serves', async () => {
  await game.page.evaluate(watchKeys);
  await waitFor('the start picture', startPicture);
  assert.deepEqual(await listed('start, serve a beer'), ['space']);

  // Keys that would move the page are the game's, bound or not.
  await press(game.page, 'PageDown');
  assert.equal(await game.page.evaluate(() => window.__prevented.PageDown), true);
  assert.equal(await game.page.evaluate(() => window.scrollY), 0, 'the page scrolled under the game');
  // Another key stays the browser's until it is bound.
  await press(game.page, 'F2');
  assert.equal(await game.page.evaluate(() => window.__prevented.F2), false);

  // Serve is the Controls card's third line.
  for (const key of ['c', 'ArrowDown', 'ArrowDown', 'Enter', 'F2', 'Escape']) await press(game.page, key);
  await waitFor('the list naming the new key', async () => (await listed('start, serve a beer'))?.[0] === 'F2');
  assert.equal(await playerFile(game.page, 'controls.txt', CONFIG), 'key.serve=F2\n');

  await press(game.page, 'F2');
  assert.equal(await game.page.evaluate(() => window.__prevented.F2), true, 'the browser kept its default');
  await waitFor('the playfield after the countdown', playfield);
});

test('Quit on the pause menu says the game is closed, and Play again brings it back with the keys kept', async () => {
  await press(game.page, 'Escape');
  await waitFor('the pause menu', () => game.page.evaluate(() => window.__sight.count(250, 225, 300, 100, [246, 231, 193], 8) > 5000));
  // Quit is the last line, one up from Resume.
  await press(game.page, 'ArrowUp');
  await press(game.page, 'Enter');
  await waitFor('the page saying the game is closed', closedCover);
  assert.ok(await game.page.evaluate(() => !!document.getElementById('again')?.offsetWidth), 'no button to play again');

  // Enter, as the game takes it, plays again (as the button does).
  await Promise.all([game.page.waitForNavigation({ waitUntil: 'load' }), press(game.page, 'Enter')]);
  await lookAt(game.page);
  await waitFor('the start picture again', startPicture);
  await waitFor('the list naming the kept key', async () => (await listed('start, serve a beer'))?.[0] === 'F2');
  assert.deepEqual(game.log.filter((l) => l.startsWith('page error')), []);
});
