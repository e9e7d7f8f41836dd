// A whole game in Chromium as a player meets it, over the zip's files served
// on 127.0.0.1: the start picture and the status line, space and the
// countdown, a served mug sliding, the customers let through until the last
// life, a name typed and saved, and the table still there, byte for byte as
// the desktop builds write it, after the page is loaded again.
import assert from 'node:assert/strict';

import { ENGINE, gameOnPage, launch, lookAt, openGame, playerFile, press, test, waitFor } from './lib.mjs';

let table;
const asked = [];
const game = gameOnPage({ requests: asked });

const shows = (name, x, y, limit) => game.page.evaluate((...a) => window.__sight.shows(...a), name, x, y, limit);
// Lives as the status line shows them: the mugs after "lives:".
const lives = () => game.page.evaluate(() => [0, 1, 2].filter((i) => window.__sight.shows('mug', 200 + 50 * i, 10)).length);

test('the start picture and the status line appear', async () => {
  await waitFor('the start picture', () => shows('start', 100, 50));
  // "level: 1", "lives: ", "score: 0" in blue over the bar's picture.
  const blue = await game.page.evaluate(() => ({
    level: window.__sight.count(10, 20, 90, 28, [0, 0, 255], 60),
    score: window.__sight.count(10, 50, 100, 28, [0, 0, 255], 60),
    lives: window.__sight.count(130, 20, 60, 28, [0, 0, 255], 60),
  }));
  for (const [text, n] of Object.entries(blue)) assert.ok(n > 40, `the ${text} text shows (${n} blue pixels)`);
  assert.equal(await lives(), 3, 'three mugs for three lives');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'canvas', 'the game has the keyboard');
});

test('space starts the countdown, and play follows it', async () => {
  await press(game.page, ' ');
  for (const picture of ['three', 'two', 'one']) await waitFor(`the countdown's ${picture}`, () => shows(picture, 100, 50));
  await waitFor('the playfield', () => shows('level1', 0, 0, 30));
  assert.equal(await game.page.evaluate(() => window.scrollY), 0, 'space never scrolls the page');
});

test('a served mug slides along the counter', async () => {
  // The bartender stands at the top counter, whose mugs slide left from x 560.
  const findMug = () => game.page.evaluate(() => window.__sight.find('mug', 120, 0, 773));
  await press(game.page, ' ');
  const first = await waitFor('the served mug', findMug);
  const later = await waitFor('the mug further along', async () => {
    const x = await findMug();
    return x !== null && x < first - 40 ? x : null;
  });
  assert.ok(later < first, `the mug moved from x ${first} to x ${later}`);
  // Caught, or off the far end: either way gone before the customers' turn.
  await waitFor('the mug gone', async () => (await findMug()) === null);
});

test('customers let through cost the lives', async () => {
  // Nothing is served any more: every life lost from here is a customer's.
  const start = await lives();
  assert.ok(start >= 2, `${start} lives left for the customers to take`);
  for (let left = start - 1; left >= 1; --left) await waitFor(`${left} lives left`, async () => (await lives()) === left);
  // The last one ends the game: the leaderboard asks for a name.
  await waitFor('the new-record message', () =>
    game.page.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) > 80));
});

test('a name typed and Enter save the table', async () => {
  assert.equal(await playerFile(game.page, 'classifica.txt'), null, 'nothing is saved before the name is confirmed');
  for (const key of ['b', 'o', 'b']) await press(game.page, key);
  await press(game.page, 'Enter');
  const saved = await waitFor('the saved table', () => playerFile(game.page, 'classifica.txt'));
  // The desktop's bytes: the score, a blank, the name padded to twelve, then
  // nineteen empty rows, each line ended by one line feed.
  const score = saved.split(' ')[0];
  assert.match(score, /^\d+$/);
  assert.equal(saved, `${score} Bob         \n` + '0  \n'.repeat(19));
  table = saved;
  // The message turns white: "press enter to restart".
  await waitFor('the saved message', () =>
    game.page.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) < 20));
});

test('after a reload the table is still there, byte for byte', async () => {
  await game.page.reload({ waitUntil: 'load' });
  await lookAt(game.page);
  await waitFor('the start picture again', () => shows('start', 100, 50));
  assert.equal(await playerFile(game.page, 'classifica.txt'), table);
});

test('and after the browser is closed and started again', {
  skip: ENGINE === 'webkit' && 'MiniBrowser driven by WebDriver keeps no profile from one start to the next',
}, async () => {
  await game.browser.close();
  game.browser = (await launch({ userDataDir: game.profile })).browser;
  ({ page: game.page, log: game.log } = await openGame(game.browser, game.site.url));
  await waitFor('the start picture again', () => shows('start', 100, 50));
  assert.equal(await playerFile(game.page, 'classifica.txt'), table);
  // The log sits in the state folder, begun again at this start.
  assert.equal(await playerFile(game.page, 'cout.txt', '/home/web_user/.local/state/mugsley'), 'LOG FILE FOR SUDSER GAME\n');
});

test('the page asks for nothing but its own files', { skip: ENGINE === 'webkit' && 'WebDriver sees no requests' }, () => {
  const foreign = asked.filter((u) => !u.startsWith(game.site.url));
  assert.deepEqual(foreign, []);
  assert.ok(asked.some((u) => new URL(u).pathname === '/mugsley.wasm'), 'it fetched the program');
});
