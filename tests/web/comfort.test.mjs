// What the player may ask of the page besides the game, in Chromium: Esc and
// a hidden page pause with nobody moving and play on; M mutes what reaches
// the speakers; a gamepad serves and changes counter; F11 fills the screen
// with the game, its proportions kept on black.
import assert from 'node:assert/strict';

import { gameOnPage, lookAt, playerFile, press, test, waitFor } from './lib.mjs';

// In play from the start.
const game = gameOnPage({
  before: fixtures,
  async ready({ page }) {
    await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
    await press(page, ' ');
    await waitFor('the playfield', () => page.evaluate(() => window.__sight.shows('level1', 0, 0, 30)));
  },
});

// Where the game keeps settings.txt in the page: the player's config folder.
const CONFIG = '/home/web_user/.config/mugsley';

// Before the page's scripts: a tap measuring what the game sends to the
// speakers (an analyser between its output and the destination), a page
// whose visibility the test sets, and one standard gamepad the test holds.
function fixtures() {
  const connect = AudioNode.prototype.connect;
  window.__sound = { peak: 0, context: null };
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode)) return connect.call(this, target, ...rest);
    window.__sound.context = this.context;
    const tap = this.context.createAnalyser();
    tap.fftSize = 2048;
    connect.call(this, tap);
    connect.call(tap, target);
    const samples = new Float32Array(tap.fftSize);
    setInterval(() => {
      tap.getFloatTimeDomainData(samples);
      for (const s of samples) window.__sound.peak = Math.max(window.__sound.peak, Math.abs(s));
    }, 10);
    return target;
  };

  let hidden = false;
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  window.__hide = (on) => {
    hidden = on;
    document.dispatchEvent(new Event('visibilitychange'));
  };

  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.__pad = (button, down) => {
    pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.timestamp = performance.now();
  };
  navigator.getGamepads = () => [pad, null, null, null];
  window.addEventListener('load', () => {
    const e = new Event('gamepadconnected');
    e.gamepad = pad;
    window.dispatchEvent(e);
  });
}

// The bartender's counter at level 1, by his picture at each counter's place.
const counter = () => game.page.evaluate(() => [[626, 100], [660, 212], [690, 322], [720, 431]]
  .findIndex(([x, y]) => window.__sight.shows('barmanLeft', x, y)));
// Where the mugs slide on each counter.
const ROWS = [120, 228, 340, 450];
const mugAt = (y) => game.page.evaluate((row) => window.__sight.find('mug', row, 0, 773), y);
const paused = () => game.page.evaluate(() => window.__sight.count(250, 225, 300, 100, [246, 231, 193], 8) > 5000);
// Waits until the game has run `n` more frames.
async function frames(n) {
  const from = await game.page.evaluate(() => ({ iterations: Module.mugsleyLoop.iterations, now: performance.now() }));
  // A loop waiting for the player (paused, the pad looked at by the page)
  // runs none: as long of the page's clock while it waits stands for them.
  await waitFor(`${n} frames`, () => game.page.evaluate((f, count) => Module.mugsleyLoop.iterations >= f.iterations + count ||
    (!!Module.mugsleyWake?.input && performance.now() >= f.now + count * 1000 / 60), from, n));
}
// Waits until the sound output has played `seconds` more than it had, or
// has gone to sleep (it sleeps only after half a second of silence): what it
// held then has reached the speakers, and the tap has seen it go by. The
// output's clock is no frame's: WebKit's, just woken, may stand still for
// a good part of a second while the game runs on.
async function played(seconds) {
  const clock = () => game.page.evaluate(() => {
    const c = window.__sound.context;
    return { at: c.currentTime, asleep: c.state !== 'running' && Module.mugsleyAudio.asleep };
  });
  const from = (await clock()).at;
  await waitFor(`${seconds} s of sound played`, async () => {
    const now = await clock();
    return now.asleep || now.at >= from + seconds;
  });
}
// The sound notice's small parchment card in the top right corner.
const noticeCard = () => game.page.evaluate(() => window.__sight.count(600, 26, 190, 28, [246, 231, 193], 8) > 300);
// Fingerprint of the playfield below the status line: anything moving changes it.
const field = () => game.page.evaluate(() => window.__sight.print(0, 90, 800, 460));

// The pauses come first: a paused game cannot lose its lives, however slow the machine.
test('Esc pauses with nobody moving, and Esc plays on', async () => {
  const row = ROWS[await counter()];
  await press(game.page, ' ');  // a mug in flight
  await waitFor('a mug on the counter', () => mugAt(row));
  await press(game.page, 'Escape');
  await waitFor('the pause card', paused);
  const still = await field();
  await frames(60);
  assert.equal(await field(), still, 'a second of frames and nothing moved');
  await press(game.page, 'Escape');
  await waitFor('the card gone', async () => !(await paused()));
  await waitFor('things moving again', async () => (await field()) !== still);
});

test('a hidden page pauses, and the game waits for the player', async () => {
  await game.page.evaluate(() => window.__hide(true));
  await waitFor('the pause card', paused);
  const still = await field();
  await game.page.evaluate(() => window.__hide(false));
  await frames(60);
  assert.ok(await paused(), 'back on the game.page, the game still waits');
  assert.equal(await field(), still, 'nobody moved');
  await press(game.page, 'Escape');
  await waitFor('the card gone', async () => !(await paused()));
});

test('the page losing the focus pauses too', async () => {
  await game.page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitFor('the pause card', paused);
  await game.page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await frames(30);
  assert.ok(await paused(), 'the game waits for the player');
  await press(game.page, 'Escape');
  await waitFor('the card gone', async () => !(await paused()));
});

test('a gamepad serves and changes counter', async () => {
  const from = await counter();
  assert.ok(from >= 0, 'the bartender is at a counter');
  await game.page.evaluate(() => window.__pad(0, true));  // A
  await waitFor('a mug served by the pad', () => mugAt(ROWS[from]));
  await game.page.evaluate(() => window.__pad(0, false));
  await game.page.evaluate(() => window.__pad(13, true));  // D-pad down
  await waitFor('the bartender one counter down', async () => (await counter()) === (from + 1) % 4);
  await game.page.evaluate(() => window.__pad(13, false));
  await frames(10);
  assert.equal(await counter(), (from + 1) % 4, 'one press, one counter');
});

test('M mutes what reaches the speakers', async () => {
  const peak = () => game.page.evaluate(() => window.__sound.peak);
  await game.page.evaluate(() => { window.__sound.peak = 0; });
  await press(game.page, ' ');
  await waitFor('the serve heard', async () => (await peak()) > 0.05);
  await press(game.page, 'm');
  // "Sound off" on its small card at the top right.
  await waitFor('the sound-off notice', () => noticeCard());
  // What the output held as the mute came (a few blocks, and the tap's own
  // window of them) goes by.
  await played(0.5);
  await game.page.evaluate(() => { window.__sound.peak = 0; });
  const row = ROWS[await counter()];
  await press(game.page, ' ');
  await waitFor('the silent mug served', () => mugAt(row));
  await frames(60);
  await played(0.5);
  assert.equal(await peak(), 0, 'nothing reached the speakers');
  await press(game.page, 'm');
  await waitFor('the sound-on notice', () => noticeCard());
});

test('F11 fills the screen, proportions kept on black', async () => {
  await press(game.page, 'F11');
  await waitFor('full screen', () => game.page.evaluate(() => document.fullscreenElement?.id === 'stage'));
  const box = await game.page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { w: r.width, h: r.height, vw: innerWidth, vh: innerHeight, fit: getComputedStyle(document.getElementById('canvas')).objectFit,
             bg: getComputedStyle(document.getElementById('stage')).backgroundColor };
  });
  assert.equal(box.w, box.vw, 'the canvas spans the screen');
  assert.equal(box.h, box.vh);
  assert.equal(box.fit, 'contain', 'the browser scales it with its proportions');
  assert.equal(box.bg, 'rgb(0, 0, 0)', 'on black');
  await press(game.page, 'F11');
  await waitFor('back to the page', () => game.page.evaluate(() => document.fullscreenElement === null));
});

test('Alt+Enter too, and leaving by the browser\'s own way lets one key bring it back', async () => {
  const full = () => game.page.evaluate(() => document.fullscreenElement?.id === 'stage');
  await game.page.keyboard.down('Alt');
  await press(game.page, 'Enter');
  await game.page.keyboard.up('Alt');
  await waitFor('full screen by Alt+Enter', full);
  // As the browser's Esc does: the page leaves full screen without the game asking.
  await game.page.evaluate(() => document.exitFullscreen());
  await waitFor('back to the page', async () => !(await full()));
  await frames(10);
  await press(game.page, 'F11');
  await waitFor('full screen again at the first press', full);
  await press(game.page, 'F11');
  await waitFor('back to the page', async () => !(await full()));
});

test('the mute is kept for the next visit', async () => {
  await press(game.page, 'm');
  await waitFor('the sound-off notice', () => noticeCard());
  await waitFor('settings.txt saying so', async () => (await playerFile(game.page, 'settings.txt', CONFIG)) === 'sound=off\n');
  await game.page.reload({ waitUntil: 'load' });
  await lookAt(game.page);
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.equal(await playerFile(game.page, 'settings.txt', CONFIG), 'sound=off\n', 'the browser kept it');
  await game.page.evaluate(() => { window.__sound.peak = 0; });
  await press(game.page, ' ');  // the countdown's tick, unheard
  await waitFor('the countdown', () => game.page.evaluate(() => window.__sight.shows('two', 100, 50)));
  assert.equal(await game.page.evaluate(() => window.__sound.peak), 0, 'the game starts muted');
});
