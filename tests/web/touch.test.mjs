// A phone, touch alone: on a Pixel 5 held sideways a game is played to the
// top scores by taps (a tap starts, a tap on a counter takes the bartender
// there, a tap on his own serves), the name is typed on the phone's own
// keyboard (the page's field, its Enter saving) and a tap plays again. The
// game holds its touches: no scrolling, zooming, selection or callout.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { askingForName, launch, openGame, playerFile, serve, storedFile, unpackZip, waitFor } from './lib.mjs';

const PIXEL_5 = { width: 851, height: 393, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true, isLandscape: true };
let site, browser, page, log;

before(async () => {
  site = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  ({ browser } = await launch());
  // The last bar: the customers soon take the lives.
  ({ page, log } = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, viewport: PIXEL_5 }));
});

after(async () => {
  if (process.exitCode) console.log(log.join('\n'));
  await browser?.close();
  await site?.close();
});

// A tap at a point of the 800 by 550 frame, wherever the page shows it.
async function tap(x, y) {
  const [cx, cy] = await page.evaluate((x, y) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left + (x + 0.5) * r.width / 800, r.top + (y + 0.5) * r.height / 550];
  }, x, y);
  await page.touchscreen.tap(cx, cy);
}

// The last bar's bartender at each counter, and the line its mugs slide on.
const BARMAN = [[265, 100], [233, 212], [200, 322], [172, 431]];
const MUG_ROWS = [120, 228, 340, 450];
const counter = () => page.evaluate((at) => at.findIndex(([x, y]) => window.__sight.shows('barman', x, y)), BARMAN);

test('the game holds its touches', async () => {
  const style = await page.evaluate(() => {
    const s = getComputedStyle(document.getElementById('stage'));
    return { touch: s.touchAction, select: s.userSelect, page: getComputedStyle(document.body).touchAction,
             // Safari's own property; Chromium has none
             callout: CSS.supports('-webkit-touch-callout', 'none') ? s.webkitTouchCallout : 'none' };
  });
  assert.deepEqual(style, { touch: 'none', select: 'none', callout: 'none', page: 'manipulation' },
                   'the game takes every touch; around it no double tap zooms');
});

test('a tap starts, a tap on a counter goes there, a tap on his own serves', async () => {
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await tap(400, 300);
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50) ||
                                                             window.__sight.shows('two', 100, 50)));
  const from = await waitFor('the bartender at his counter', async () => {
    const c = await counter();
    return c >= 0 ? c + 1 : null;
  }) - 1;
  const to = (from + 2) % 4;
  await tap(600, MUG_ROWS[to] + 10);
  await waitFor(`the bartender at counter ${to}`, async () => (await counter()) === to);
  await tap(600, MUG_ROWS[to] + 10);
  await waitFor('his mug on the counter', () => page.evaluate((y) => window.__sight.find('mug', y, 0, 773) !== null,
                                                               MUG_ROWS[to]));
});

test('the name typed on the phone\'s keyboard, its Enter saving it', async () => {
  await waitFor('the name asked for', () => askingForName(page));
  // The player's row: the red one, "1." at the top on an empty table.
  const row = () => page.evaluate(() => window.__sight.print(160, 130, 280, 25));
  const blank = await row();
  await tap(400, 250);
  await waitFor('the page\'s field taking the keys', () => page.evaluate(() => document.activeElement?.id === 'name'));
  // As a phone's keyboard types: text put into the field, no key events.
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text: 'Tä' });
  await cdp.send('Input.insertText', { text: 'p!' });
  await waitFor('the letters on the leaderboard', async () => (await row()) !== blank);
  await page.keyboard.press('Enter');
  const saved = await waitFor('the name saved', () => playerFile(page, 'classifica.txt'));
  assert.match(saved.split('\n')[0], /^\d+ Tap {9}$/, 'letters only, the accent taken off');
  await waitFor('the name stored by the browser', async () => (await storedFile(page, 'classifica.txt')) === saved);
  await waitFor('the keys back with the game', () => page.evaluate(() => document.activeElement?.id === 'canvas'));
  await waitFor('the saved message', async () => !(await askingForName(page)));
});

test('a tap plays again', async () => {
  await tap(400, 300);
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
});
