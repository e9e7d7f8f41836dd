// A game standing still costs nothing: on the start screen, paused and on
// the saved leaderboard the loop waits for the player instead of waking every
// frame, and the sound output sleeps while nothing sounds; in play the loop
// runs every frame, and a key wakes a waiting loop.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { askingForName, launch, openGame, press, serve, unpackZip, waitFor } from './lib.mjs';

let site, browser, page, log;

before(async () => {
  site = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  ({ browser } = await launch());
  // The last bar: a game over comes soon.
  ({ page, log } = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' } }));
});

after(async () => {
  if (process.exitCode) console.log(log.join('\n'));
  await browser?.close();
  await site?.close();
});

// The loop's iterations and the 60 Hz frames that passed over two seconds
// of the page's clock.
async function loopOverTwoSeconds() {
  const a = await page.evaluate(() => ({ ...Module.mugsleyLoop, now: performance.now() }));
  await waitFor('two seconds of the page', () => page.evaluate((t) => performance.now() >= t + 2000, a.now));
  const b = await page.evaluate(() => ({ ...Module.mugsleyLoop, now: performance.now() }));
  const seconds = (b.now - a.now) / 1000;
  return { perSecond: (b.iterations - a.iterations) / seconds, iterations: b.iterations - a.iterations,
           frames: b.frames - a.frames, start: a };
}

const asleep = () => page.evaluate(() => Module.mugsleyAudio?.context.state === 'suspended');
const paused = () => page.evaluate(() => window.__sight.count(250, 225, 300, 100, [246, 231, 193], 8) > 5000);

test('the start screen: the loop waits, and the sound output sleeps', async () => {
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await waitFor('the sound output asleep', asleep);
  const loop = await loopOverTwoSeconds();
  assert.ok(loop.perSecond <= 3, `${loop.perSecond.toFixed(1)} iterations a second`);
  // A key wakes it, and the frames it slept through count as a 60 Hz loop's:
  // from the last frame before those two seconds to the key's, one a 1/60 s
  // (the loop may also have woken by itself meanwhile, for the pads).
  await page.evaluate(() => window.addEventListener('keydown', (e) => { window.__keyAt = e.timeStamp; },
                                                    { capture: true, once: true }));
  await press(page, 'ArrowDown');
  const after = await waitFor('the frame for the key', () => page.evaluate(() => {
    const loop = Module.mugsleyLoop;
    return window.__keyAt !== undefined && (loop.handled || []).some((t) => t > window.__keyAt) ? { ...loop } : null;
  }));
  const counted = after.frames - loop.start.frames, span = (after.endedAt - loop.start.endedAt) * 60 / 1000;
  assert.ok(span >= 120, `only ${span.toFixed(0)} frames' time from the frame before the two seconds`);
  assert.ok(Math.abs(counted - span) <= 3, `${counted} frames counted over ${span.toFixed(1)} frames' time`);
});

test('a key wakes it, and in play the loop runs every frame with the sound awake', async () => {
  await press(page, ' ');
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50) ||
                                                             window.__sight.shows('two', 100, 50)));
  await waitFor('the countdown heard', async () => !(await asleep()));
  await waitFor('play', () => page.evaluate(() => !window.__sight.shows('one', 100, 50) &&
                                                 !window.__sight.shows('two', 100, 50) &&
                                                 !window.__sight.shows('three', 100, 50)));
  const loop = await loopOverTwoSeconds();
  assert.equal(loop.frames, loop.iterations, 'no frame slept through in play');
});

test('paused, the loop waits', async () => {
  await press(page, 'Escape');
  await waitFor('the pause card', paused);
  const loop = await loopOverTwoSeconds();
  assert.ok(loop.perSecond <= 3, `${loop.perSecond.toFixed(1)} iterations a second`);
  await waitFor('the sound output asleep', asleep);
  await press(page, 'Escape');
  await waitFor('the card gone', async () => !(await paused()));
});

test('the saved leaderboard: the loop waits', async () => {
  await waitFor('the name asked for', () => askingForName(page));
  for (const key of ['i', 'd', 'l', 'e']) await press(page, key);
  await press(page, 'Enter');
  await waitFor('the saved message', async () => !(await askingForName(page)));
  const loop = await loopOverTwoSeconds();
  assert.ok(loop.perSecond <= 3, `${loop.perSecond.toFixed(1)} iterations a second`);
  // And a key still acts at once: space plays again.
  await press(page, ' ');
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
});
