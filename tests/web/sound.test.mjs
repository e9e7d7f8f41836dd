// Sounds on time: the countdown's "2" and "1" tick while they show, and its
// "go" sounds as play begins, though the sound output has been asleep on the
// start screen and each second of the countdown is one long wait. Seen as
// the blocks the page posts to the output's worklet (those with a sound in
// them) and the output waking, against the frames that show each number.
// The machine may have no sound card: Chromium's and Firefox's outputs run on
// their own clock then, WebKit's on GStreamer's.
import assert from 'node:assert/strict';

import { gameOnPage, press, test, waitFor } from './lib.mjs';

// Before the page's scripts: every block posted to a worklet, with the time
// and whether it sounds, and every change of a sound context's state.
function listen() {
  window.__blocks = [];
  window.__states = [];
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (data, ...rest) {
    if (data instanceof Float32Array) window.__blocks.push({ at: performance.now(), loud: data.some((v) => v !== 0) });
    return post.call(this, data, ...rest);
  };
  const Context = window.AudioContext;
  window.AudioContext = function (...args) {
    const c = new Context(...args);
    c.addEventListener('statechange', () => window.__states.push({ at: performance.now(), state: c.state }));
    return c;
  };
  window.AudioContext.prototype = Context.prototype;
}

const game = gameOnPage({ before: listen });

// In the page: for each countdown picture, then play, the time of the
// first put on the canvas that brought it, looked for once a browser frame
// (the puts themselves stay as cheap as they were).
function watchCountdown() {
  window.__shown = [];
  let firstPut = null;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (firstPut === null) firstPut = performance.now();
    return put.apply(this, args);
  };
  const look = () => {
    // The numbers' pictures differ in the number alone: the closest one.
    let what = null;
    for (let limit = 1; limit <= 12 && !what; ++limit) what = ['three', 'two', 'one'].find((p) => window.__sight.shows(p, 100, 50, limit));
    if (!what && window.__sight.shows('level1', 0, 0, 30)) what = 'play';
    if (what && what !== window.__shown.at(-1)?.what) window.__shown.push({ what, at: firstPut });
    firstPut = null;
    if (what !== 'play') requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

test('the countdown ticks while each number shows, and "go" sounds as play begins', async (t) => {
  const { page } = game;
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  // Some engines start sound only after the player's first key (this one
  // changes nothing on the start screen).
  await press(page, 'ArrowDown');
  await waitFor('the sound output asleep', () => page.evaluate(() => Module.mugsleyAudio?.context?.state === 'suspended' &&
                                                                       Module.mugsleyAudio.asleep));
  await page.evaluate(watchCountdown);
  await press(page, ' ');
  const shown = await waitFor('play after the countdown', () => page.evaluate(() => {
    const s = window.__shown;
    return s.some((f) => f.what === 'play') ? s : null;
  }));
  assert.deepEqual(shown.map((f) => f.what), ['three', 'two', 'one', 'play'], 'the countdown as it showed');
  const at = Object.fromEntries(shown.map((f) => [f.what, f.at]));
  // The "go": its block comes after play shows.
  const { blocks, states } = await waitFor('a sounding block after play began', () => page.evaluate((from) => {
    return window.__blocks.some((b) => b.loud && b.at >= from) ? { blocks: window.__blocks, states: window.__states } : null;
  }, at.play));
  const firstLoud = (from, to) => blocks.find((b) => b.loud && b.at >= from && b.at < to);
  for (const [number, from, to] of [['2', at.two, at.one], ['1', at.one, at.play], ['go', at.play, Infinity]]) {
    const block = firstLoud(from, to);
    assert.ok(block, `a sounding block while "${number}" shows (frames ${JSON.stringify(shown)}, blocks ${JSON.stringify(blocks.filter((b) => b.loud || b.at > at.three - 100).slice(0, 40))}, states ${JSON.stringify(states)})`);
    t.diagnostic(`"${number}": its first sounding block ${(block.at - from).toFixed(1)} ms after its frame`);
  }
  t.diagnostic(`the output's states: ${states.map((st) => `${st.state} at ${st.at.toFixed(0)}`).join(', ')}; ` +
               `frames at ${shown.map((f) => `${f.what} ${f.at.toFixed(0)}`).join(', ')}`);
  assert.deepEqual(game.log.filter((l) => /page error|Unhandled|InvalidStateError/.test(l)), []);
});
