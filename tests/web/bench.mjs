// The browser build's figures (tools/web-bench.sh; not a test): what a player
// downloads, the time from navigation to the first drawn frame (a first
// visit, and a second one with the server gone), and the CPU Chromium's
// processes spend a second, all together, in play, paused, on the start
// screen and on the saved leaderboard, beside two bare pages of our own
// measured in the same run: an 800x550 canvas that puts a whole new
// ImageData every animation frame, and an empty requestAnimationFrame loop.
// Also the frames a second in play, the loop's own time a frame, and how
// soon a key reaches a waiting loop.
//   node bench.mjs ZIP [SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launch, openGame, press, scratchFolder, serve, unpackZip, waitFor } from './lib.mjs';

const zip = process.argv[2];
const seconds = Number(process.argv[3] || 10);
const site = unpackZip(zip);

function files(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(folder, e.name)) : [path.join(folder, e.name)]);
}
const all = files(site);
const total = all.reduce((n, f) => n + fs.statSync(f).size, 0);
const wasm = fs.readFileSync(path.join(site, 'mugsley.wasm'));
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
console.log(`download: ${all.length} files, ${kib(total)} (${total} bytes); zip ${kib(fs.statSync(zip).size)}`);
console.log(`          mugsley.wasm ${kib(wasm.length)}, gzipped ${kib(zlib.gzipSync(wasm, { level: 9 }).length)}; ` +
            `mugsley.js ${kib(fs.statSync(path.join(site, 'mugsley.js')).size)}, gzipped ` +
            `${kib(zlib.gzipSync(fs.readFileSync(path.join(site, 'mugsley.js')), { level: 9 }).length)}`);

// The bare pages, beside the site.
const bare = scratchFolder('mugsley-bare-');
fs.writeFileSync(path.join(bare, 'put.html'), `<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="800" height="550"></canvas><script>
var g = document.getElementById('c').getContext('2d', {alpha: false}), n = 0;
function frame() {
  var image = new ImageData(800, 550);
  new Uint32Array(image.data.buffer).fill(0xff000000 | (n++ & 0xff));
  g.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body>`);
// And, to tell what any page costs, one that does nothing.
fs.writeFileSync(path.join(bare, 'still.html'), `<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="800" height="550"></canvas></body>`);
fs.writeFileSync(path.join(bare, 'raf.html'), `<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="800" height="550"></canvas><script>
function frame() { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body>`);

// A /proc stat line's fields after the command's name, and its ticks (user + system).
const fieldsOf = (stat) => stat.slice(stat.lastIndexOf(')') + 2).split(' ');
const ticksOf = (fields) => Number(fields[11]) + Number(fields[12]);

// The browser's process and every process below it, each with its stat
// fields, from /proc.
function processesUnder(rootPid) {
  const parent = new Map(), fields = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const f = fieldsOf(fs.readFileSync(`/proc/${name}/stat`, 'utf8'));
      parent.set(Number(name), Number(f[1]));
      fields.set(Number(name), f);
    } catch {
      // gone meanwhile
    }
  }
  const under = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p) || 0) if (p === rootPid) return true;
    return false;
  };
  return [...fields].filter(([pid]) => under(pid));
}

// CPU seconds of the browser's process and every process below it.
const TICK = 100;  // USER_HZ on Linux
const cpuOf = (rootPid) => processesUnder(rootPid).reduce((sum, [, f]) => sum + ticksOf(f) / TICK, 0);

// With MUGSLEY_BENCH_THREADS=1, where each figure's time went: CPU ticks by
// process kind and thread name.
const THREADS = process.env.MUGSLEY_BENCH_THREADS === '1';
function ticksByThread(rootPid) {
  const out = new Map();
  for (const [pid] of processesUnder(rootPid)) {
    try {
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const key = `${type ? type[1] : 'browser'}/${stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))}`;
        out.set(key, (out.get(key) || 0) + ticksOf(fieldsOf(stat)));
      }
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Chromium's CPU, ms a second of wall time, over the measured seconds (after
// a moment to settle), with what `during` reads of the page before and after.
// A state that stands still is measured over twice as long, after a longer
// settling: its few milliseconds a second are counted in ticks of 10 ms.
async function measure(browser, page, during = async () => null, { still = false } = {}) {
  await sleep(still ? 8000 : 1500);
  const threads = THREADS ? ticksByThread(browser.process().pid) : null;
  const a = { cpu: cpuOf(browser.process().pid), t: Date.now(), page: await during() };
  await sleep((still ? 2 : 1) * seconds * 1000);
  const b = { cpu: cpuOf(browser.process().pid), t: Date.now(), page: await during() };
  if (threads) {
    const now = ticksByThread(browser.process().pid);
    console.log('    ' + [...now].map(([k, v]) => [k, v - (threads.get(k) || 0)]).filter(([, v]) => v > 0)
      .sort((x, y) => y[1] - x[1]).map(([k, v]) => `${k} ${v}`).join(', '));
  }
  return { msPerSecond: (1000 * (b.cpu - a.cpu)) / ((b.t - a.t) / 1000), a: a.page, b: b.page };
}

const figures = {};
const bareServer = await serve(bare);
for (const name of ['put', 'raf', 'still']) {
  const { browser } = await launch();
  const page = await browser.newPage();
  await page.goto(`${bareServer.url}${name}.html`);
  figures[name] = (await measure(browser, page, undefined, { still: name === 'still' })).msPerSecond;
  await browser.close();
}
await bareServer.close();

const server = await serve(site);
const firstFrame = (page) => waitFor('the first frame', () => page.evaluate(() =>
  performance.getEntriesByName('mugsley-first-frame')[0]?.startTime));
const keptWhole = (page) => waitFor('the site kept whole', () => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  if (!reg?.active) return false;
  const list = await (await fetch('files.json', { cache: 'no-store' })).json();
  return (await (await caches.open(`mugsley-${list.build}`)).keys()).length === list.files.length + list.site.length + 1;
}));

// The first frame: three first visits, each its own profile, then in each a
// second visit with the server unreachable (offline), from the site's copy.
const firsts = [], seconds2 = [];
for (let i = 0; i < 3; ++i) {
  const { browser } = await launch();
  const { page } = await openGame(browser, server.url);
  firsts.push(await firstFrame(page));
  await keptWhole(page);
  await page.close();
  const again = await browser.newPage();
  await again.setOfflineMode(true);
  await again.goto(server.url, { waitUntil: 'load' });
  seconds2.push(await firstFrame(again));
  await browser.close();
}
const listed = (xs) => xs.map((t) => t.toFixed(0)).join(', ');

// The game's states, one page, the site kept whole first so nothing arrives meanwhile.
const { browser } = await launch();
const { page } = await openGame(browser, server.url, {
  before: () => window.addEventListener('keydown', () => { window.__keyAt = performance.now(); }, true),
});
await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
await keptWhole(page);
const loopNow = () => page.evaluate(() => ({ ...Module.mugsleyLoop, now: performance.now() }));
figures.start = (await measure(browser, page, undefined, { still: true })).msPerSecond;

await press(page, ' ');
await waitFor('the playfield', () => page.evaluate(() => window.__sight.shows('level1', 0, 0, 30)));
const play = await measure(browser, page, loopNow);
figures.play = play.msPerSecond;
const frames = play.b.iterations - play.a.iterations;
const elapsed = (play.b.now - play.a.now) / 1000;
const slept = (play.b.sleptMs - play.a.sleptMs) / 1000;

await press(page, 'Escape');
await waitFor('the pause card', () => page.evaluate(() => window.__sight.count(250, 225, 300, 100, [246, 231, 193], 8) > 5000));
figures.paused = (await measure(browser, page, undefined, { still: true })).msPerSecond;

// How soon a key reaches the waiting loop: from the key's event (seen
// before the game's own listeners) to the end of the frame the wait ended
// for, over a few presses of down on the pause menu (its marked line moves).
const latencies = [];
for (let i = 0; i < 6; ++i) {
  await waitFor('the loop waiting', () => page.evaluate(() => !!Module.mugsleyWake?.input));
  await press(page, 'ArrowDown');
  latencies.push(await waitFor('the frame that handled it', () => page.evaluate(() => {
    const first = (Module.mugsleyLoop.handled || []).find((t) => t > window.__keyAt);
    return first === undefined ? null : first - window.__keyAt;
  })));
  await waitFor('a moment', () => page.evaluate(() => performance.now() > window.__keyAt + 300));
}
await browser.close();

// The saved leaderboard: a game over on the last bar, a name saved.
{
  const { browser: b2 } = await launch();
  const { page: p2 } = await openGame(b2, server.url, { environment: { MUGSLEY_TEST_LEVEL: '6' } });
  await waitFor('the start picture', () => p2.evaluate(() => window.__sight.shows('start', 100, 50)));
  await keptWhole(p2);
  await press(p2, ' ');
  await waitFor('the name asked for', () => p2.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) > 80));
  for (const key of ['b', 'e', 'n', 'c', 'h']) await press(p2, key);
  await press(p2, 'Enter');
  await waitFor('the saved message', () => p2.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) < 20));
  figures.board = (await measure(b2, p2, undefined, { still: true })).msPerSecond;
  await b2.close();
}
await server.close();

const ms = (v) => `${v.toFixed(1)} ms/s`;
console.log(`first frame: ${median(firsts).toFixed(0)} ms after navigation on a first visit (median of ${listed(firsts)}; goal 300)`);
console.log(`             ${median(seconds2).toFixed(0)} ms on a second visit, offline (median of ${listed(seconds2)}; goal 200)`);
console.log(`bare pages, Chromium CPU all processes: putImageData every frame ${ms(figures.put)}, empty rAF loop ${ms(figures.raf)} ` +
            `(a page doing nothing: ${ms(figures.still)})`);
console.log(`in play, ${elapsed.toFixed(1)} s: ${ms(figures.play)} = ${(figures.play / figures.put).toFixed(2)}x the putImageData page (goal 0.5); ` +
            `${(frames / (elapsed - slept)).toFixed(2)} frames a second (goal 60 +- 1)` +
            (slept > 0 ? ` (${slept.toFixed(1)} s of the game's own pauses after lost lives left out)` : ''));
console.log(`          loop ${((play.b.busyMs - play.a.busyMs) / frames).toFixed(3)} ms a frame on the page's thread`);
for (const [name, what] of [['paused', 'paused'], ['start', 'start screen'], ['board', 'saved leaderboard']])
  console.log(`${what}: ${ms(figures[name])} = ${(figures[name] / figures.raf).toFixed(3)}x the empty rAF loop (goal 0.1)`);
console.log(`a key to a waiting loop: ${median(latencies).toFixed(1)} ms to the end of the frame that handled it (median of ${listed(latencies)}; a frame is 16.7)`);
