// A phone, touch alone: on a Pixel 5 held sideways a game is played to the
// top scores by taps (a tap starts, a tap on a counter takes the bartender
// there, a tap on his own serves), the name is typed on the phone's own
// keyboard (the page's field, its Enter saving) and a tap plays again. The
// game holds its touches: no scrolling, zooming, selection or callout.
import assert from 'node:assert/strict';

import { askingForName, DEVTOOLS, ENGINE, gameOnPage, playerFile, storedFile, tap as tapAt, test as anyTest, waitFor } from './lib.mjs';

const test = (name, options, fn) => (fn ? anyTest(name, { skip: ENGINE === 'webkit' && 'WebKitGTK emulates no touch screen', ...options }, fn)
                                         : anyTest(name, { skip: ENGINE === 'webkit' && 'WebKitGTK emulates no touch screen' }, options));

const PIXEL_5 = { width: 851, height: 393, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true, isLandscape: true };
// The last bar: the customers soon take the lives.
// Touch where the engine emulates it: Chromium, and Firefox with its touch events on.
const game = gameOnPage({ environment: { MUGSLEY_TEST_LEVEL: '6' }, viewport: PIXEL_5, browser: { touch: true } });

// A tap at a point of the 800 by 550 frame.
const tap = (x, y) => tapAt(game.page, x, y);

// The last bar's bartender at each counter, and the line its mugs slide on.
const BARMAN = [[265, 100], [233, 212], [200, 322], [172, 431]];
const MUG_ROWS = [120, 228, 340, 450];
const counter = () => game.page.evaluate((at) => at.findIndex(([x, y]) => window.__sight.shows('barman', x, y)), BARMAN);

test('the game holds its touches', async () => {
  const style = await game.page.evaluate(() => {
    const s = getComputedStyle(document.getElementById('stage'));
    return { touch: s.touchAction, select: s.userSelect, page: getComputedStyle(document.body).touchAction,
             // Safari's own property; Chromium has none
             callout: CSS.supports('-webkit-touch-callout', 'none') ? s.webkitTouchCallout : 'none' };
  });
  assert.deepEqual(style, { touch: 'none', select: 'none', callout: 'none', page: 'manipulation' },
                   'the game takes every touch; around it no double tap zooms');
});

test('a drag that starts beside the frame never scrolls the page', { skip: !DEVTOOLS && 'a drag of a finger is Chromium\'s own input' }, async () => {
  const { page } = game;
  await waitFor('the game shown', () => page.evaluate(() => document.getElementById('cover').hidden));
  const { left, top, height, taller } = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, height: r.height, taller: document.documentElement.scrollHeight > innerHeight };
  });
  assert.ok(taller && left > 40, 'the page is taller than the screen, with a bar beside the frame');
  // Up the black bar on the left, as a thumb resting there moves (the
  // gesture's promise ends with it).
  const cdp = await page.createCDPSession();
  await cdp.send('Input.synthesizeScrollGesture', { x: Math.round(left / 2), y: Math.round(top + height * 0.8), yDistance: -200,
                                                    gestureSourceType: 'touch', speed: 800 });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
});

test('a tap starts, a tap on a counter goes there, a tap on his own serves', async () => {
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await tap(400, 300);
  await waitFor('the countdown', () => game.page.evaluate(() => window.__sight.shows('three', 100, 50) ||
                                                             window.__sight.shows('two', 100, 50)));
  const from = await waitFor('the bartender at his counter', async () => {
    const c = await counter();
    return c >= 0 ? c + 1 : null;
  }) - 1;
  const to = (from + 2) % 4;
  await tap(600, MUG_ROWS[to] + 10);
  await waitFor(`the bartender at counter ${to}`, async () => (await counter()) === to);
  await tap(600, MUG_ROWS[to] + 10);
  await waitFor('his mug on the counter', () => game.page.evaluate((y) => window.__sight.find('mug', y, 0, 773) !== null,
                                                               MUG_ROWS[to]));
});

test('the name typed on the phone\'s keyboard, its Enter saving it', async () => {
  await waitFor('the name asked for', () => askingForName(game.page));
  // The player's row: the red one, "1." at the top on an empty table.
  const row = () => game.page.evaluate(() => window.__sight.print(160, 130, 280, 25));
  const blank = await row();
  await tap(400, 250);
  await waitFor('the page\'s field taking the keys', () => game.page.evaluate(() => document.activeElement?.id === 'name'));
  // As a phone's keyboard types: text put into the field, no key events
  // (Chromium's own input; elsewhere the editing command a keyboard's text is).
  for (const text of ['Tä', 'p!']) {
    if (DEVTOOLS) await (await game.page.createCDPSession()).send('Input.insertText', { text });
    else await game.page.evaluate((t) => document.execCommand('insertText', false, t), text);
  }
  await waitFor('the letters on the leaderboard', async () => (await row()) !== blank);
  await game.page.keyboard.press('Enter');
  const saved = await waitFor('the name saved', () => playerFile(game.page, 'classifica.txt'));
  assert.match(saved.split('\n')[0], /^\d+ Tap {9}$/, 'letters only, the accent taken off');
  await waitFor('the name stored by the browser', async () => (await storedFile(game.page, 'classifica.txt')) === saved);
  await waitFor('the keys back with the game', () => game.page.evaluate(() => document.activeElement?.id === 'canvas'));
  await waitFor('the saved message', async () => !(await askingForName(game.page)));
});

test('a tap plays again', async () => {
  await tap(400, 300);
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.deepEqual(game.log.filter((l) => l.startsWith('page error')), []);
});
