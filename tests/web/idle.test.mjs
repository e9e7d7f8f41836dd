// A game standing still costs nothing: on the start screen, paused and on
// the saved leaderboard the loop waits for the player instead of waking every
// frame, and the sound output sleeps while nothing sounds; in play the loop
// runs every frame, and a key wakes a waiting loop.
import assert from 'node:assert/strict';

import { askingForName, gameOnPage, openGame, press, test, waitFor } from './lib.mjs';

// The last bar: a game over comes soon.
const game = gameOnPage({ environment: { MUGSLEY_TEST_LEVEL: '6' } });

// The loop's iterations and the 60 Hz frames that passed over two seconds
// of the page's clock.
async function loopOverTwoSeconds(page = game.page) {
  const a = await page.evaluate(() => ({ ...Module.mugsleyLoop, pads: window.__padReads, now: performance.now() }));
  await waitFor('two seconds of the page', () => page.evaluate((t) => performance.now() >= t + 2000, a.now));
  const b = await page.evaluate(() => ({ ...Module.mugsleyLoop, pads: window.__padReads, now: performance.now() }));
  const seconds = (b.now - a.now) / 1000;
  return { perSecond: (b.iterations - a.iterations) / seconds, padReads: (b.pads - a.pads) / seconds,
           iterations: b.iterations - a.iterations,
           frames: b.frames - a.frames, start: a };
}

const asleep = () => game.page.evaluate(() => Module.mugsleyAudio?.context.state === 'suspended');
const paused = () => game.page.evaluate(() => window.__sight.count(250, 225, 300, 100, [246, 231, 193], 8) > 5000);

test('the start screen: the loop waits, and the sound output sleeps', async () => {
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await waitFor('the sound output asleep', asleep);
  const loop = await loopOverTwoSeconds();
  assert.ok(loop.perSecond <= 3, `${loop.perSecond.toFixed(1)} iterations a second`);
  // A key wakes it, and the frames it slept through count as a 60 Hz loop's:
  // from the last frame before those two seconds to the key's, one a 1/60 s
  // (the loop may also have woken by itself meanwhile, for the pads).
  await game.page.evaluate(() => window.addEventListener('keydown', (e) => { window.__keyAt = e.timeStamp; },
                                                    { capture: true, once: true }));
  await press(game.page, 'ArrowDown');
  const after = await waitFor('the frame for the key', () => game.page.evaluate(() => {
    const loop = Module.mugsleyLoop;
    return window.__keyAt !== undefined && (loop.handled || []).some((t) => t > window.__keyAt) ? { ...loop } : null;
  }));
  const counted = after.frames - loop.start.frames, span = (after.endedAt - loop.start.endedAt) * 60 / 1000;
  assert.ok(span >= 120, `only ${span.toFixed(0)} frames' time from the frame before the two seconds`);
  assert.ok(Math.abs(counted - span) <= 3, `${counted} frames counted over ${span.toFixed(1)} frames' time`);
});

test('a key wakes it, and in play the loop runs every frame with the sound awake', async () => {
  await press(game.page, ' ');
  await waitFor('the countdown', () => game.page.evaluate(() => window.__sight.shows('three', 100, 50) ||
                                                             window.__sight.shows('two', 100, 50)));
  await waitFor('the countdown heard', async () => !(await asleep()));
  await waitFor('play', () => game.page.evaluate(() => !window.__sight.shows('one', 100, 50) &&
                                                 !window.__sight.shows('two', 100, 50) &&
                                                 !window.__sight.shows('three', 100, 50)));
  const loop = await loopOverTwoSeconds();
  assert.equal(loop.frames, loop.iterations, 'no frame slept through in play');
});

test('paused, the loop waits', async () => {
  await press(game.page, 'Escape');
  await waitFor('the pause card', paused);
  const loop = await loopOverTwoSeconds();
  assert.ok(loop.perSecond <= 3, `${loop.perSecond.toFixed(1)} iterations a second`);
  await waitFor('the sound output asleep', asleep);
  await press(game.page, 'Escape');
  await waitFor('the card gone', async () => !(await paused()));
});

test('the saved leaderboard: the loop waits', async () => {
  await waitFor('the name asked for', () => askingForName(game.page));
  for (const key of ['i', 'd', 'l', 'e']) await press(game.page, key);
  await press(game.page, 'Enter');
  await waitFor('the saved message', async () => !(await askingForName(game.page)));
  const loop = await loopOverTwoSeconds();
  assert.ok(loop.perSecond <= 3, `${loop.perSecond.toFixed(1)} iterations a second`);
  // And a key still acts at once: space plays again.
  await press(game.page, ' ');
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.deepEqual(game.log.filter((l) => l.startsWith('page error')), []);
});

// Before the page's scripts: one standard pad, there from the start, its
// reads counted; __pad(button, down) holds a button.
function onePad() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.__padReads = 0;
  window.__pad = (button, down) => {
    pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.timestamp = performance.now();
  };
  // __axis(index, value) moves a stick.
  window.__axis = (axis, value) => {
    pad.axes[axis] = value;
    pad.timestamp = performance.now();
  };
  navigator.getGamepads = () => {
    ++window.__padReads;
    return [pad, null, null, null];
  };
  window.addEventListener('load', () => {
    const e = new Event('gamepadconnected');
    e.gamepad = pad;
    window.dispatchEvent(e);
  });
}

test('with a pad connected the start screen still rests, and the pad still starts', async () => {
  const { page, log } = await openGame(game.browser, game.site.url, { before: onePad });
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await waitFor('the pad read', () => page.evaluate(() => window.__padReads > 0));
  const loop = await loopOverTwoSeconds(page);
  // A few looks a second at the pad, not one every frame.
  assert.ok(loop.perSecond <= 25, `${loop.perSecond.toFixed(1)} iterations a second`);
  assert.ok(loop.padReads <= 25, `${loop.padReads.toFixed(1)} reads of the pads a second`);
  // A press held as briefly as a tap is seen: A serves.
  await page.evaluate(() => window.__pad(0, true));
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50) || window.__sight.shows('two', 100, 50)));
  await page.evaluate(() => window.__pad(0, false));
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
});

// The page looks at the pad itself while the loop waits: the loop sleeps on
// with a pad left alone (a resting stick's noise included), and a tap wakes it.
test('with a pad connected and left alone the loop waits, and a tap of A still starts', async () => {
  const { page, log } = await openGame(game.browser, game.site.url, { before: onePad });
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await waitFor('the pad read', () => page.evaluate(() => window.__padReads > 0));
  await page.evaluate(() => window.__axis(0, 0.004));
  const loop = await loopOverTwoSeconds(page);
  assert.ok(loop.perSecond <= 3, `${loop.perSecond.toFixed(1)} iterations a second`);
  assert.ok(loop.padReads <= 25, `${loop.padReads.toFixed(1)} reads of the pads a second`);
  // A tap: A down for a tenth of a second, as a quick thumb holds it.
  await page.evaluate(() => {
    window.__pad(0, true);
    setTimeout(() => window.__pad(0, false), 100);
  });
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50) || window.__sight.shows('two', 100, 50)));
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
});
