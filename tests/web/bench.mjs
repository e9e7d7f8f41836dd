// The browser build's figures (tools/web-bench.sh; not a test): what a player
// downloads, and the CPU each engine's processes spend a second in the
// game's states beside bare pages of our own: an 800x550 canvas that puts a
// whole new ImageData every animation frame ("put"), an empty
// requestAnimationFrame loop ("raf") and a page doing nothing ("still").
// The game in play, paused, on the start screen and on the saved
// leaderboard, each without and with a pad connected (a pad of the page's
// own, as the scenarios fake one).
//
// ROUNDS rounds (5), interleaved: in each round every engine and every page
// at once, each page in a browser of its own, so that all are measured over
// the same seconds of a shared machine. Each
// waits SETTLE seconds (15) in its state (the game's in play waits them
// paused, after its first seconds of play), then SECONDS (10) are measured:
// CPU from /proc, each thread's run time (schedstat, in nanoseconds) and
// its wake-ups (voluntary context switches), over every process of the
// browser. Then how soon a key reaches the paused game's waiting loop.
// Every run is printed, then per engine a table of the medians and where
// the time went, thread by thread.
//   node bench.mjs ZIP
//   MUGSLEY_BENCH_ENGINES="chromium-nogpu chromium-gpu firefox webkit" (the
//   first three unless set), MUGSLEY_BENCH_ROUNDS, MUGSLEY_BENCH_SETTLE,
//   MUGSLEY_BENCH_SECONDS.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const zip = process.argv[2];
const ROUNDS = Number(process.env.MUGSLEY_BENCH_ROUNDS || 5);
const SETTLE = Number(process.env.MUGSLEY_BENCH_SETTLE || 15);
const SECONDS = Number(process.env.MUGSLEY_BENCH_SECONDS || 10);

const ENGINES = {
  'chromium-nogpu': { title: 'Chromium --disable-gpu', env: { MUGSLEY_ENGINE: 'chromium', MUGSLEY_CHROMIUM_GPU: '0' } },
  'chromium-gpu': { title: 'Chromium, default flags', env: { MUGSLEY_ENGINE: 'chromium', MUGSLEY_CHROMIUM_GPU: '1' } },
  firefox: { title: 'Firefox', env: { MUGSLEY_ENGINE: 'firefox' } },
  webkit: { title: 'WebKitGTK', env: { MUGSLEY_ENGINE: 'webkit' } },
};

// The pages, in the order the table lists them.
const WAYS = ['put', 'raf', 'still', 'play', 'play+pad', 'paused', 'paused+pad', 'start', 'start+pad', 'board', 'board+pad'];
const IDLE = ['paused', 'start', 'board'];
// The frames in play before the game in play is measured.
const WARM_FRAMES = 3 * 60;

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

if (process.env.MUGSLEY_BENCH_ONE) {
  await oneTurn();
} else {
  await overAll();
}

// ---- One engine's turn: every page at once, in this process ----

async function oneTurn() {
  // Eleven browsers, each ending with this process.
  process.setMaxListeners(0);
  const { launch, openGame, press, scratchFolder, serve, unpackZip, waitFor, ENGINE } = await import('./lib.mjs');
  const bare = scratchFolder('mugsley-bare-');
  // Room for WebKit's prelude, which takes the place of indentation (see lib.mjs).
  const room = `\n${' '.repeat(100)}\n`;
  fs.writeFileSync(path.join(bare, 'put.html'), `<!doctype html><body style="margin:0;background:#000">${room}<canvas id="c" width="800" height="550"></canvas><script>
var g = document.getElementById('c').getContext('2d', {alpha: false}), n = 0;
function frame() {
  var image = new ImageData(800, 550);
  new Uint32Array(image.data.buffer).fill(0xff000000 | (n++ & 0xff));
  g.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body>`);
  fs.writeFileSync(path.join(bare, 'still.html'), `<!doctype html><body style="margin:0;background:#000">${room}<canvas id="c" width="800" height="550"></canvas></body>`);
  fs.writeFileSync(path.join(bare, 'raf.html'), `<!doctype html><body style="margin:0;background:#000">${room}<canvas id="c" width="800" height="550"></canvas><script>
function frame() { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body>`);
  const bareServer = await serve(bare);
  const server = await serve(unpackZip(zip));

  // Before the page's scripts: one standard pad, there from the start.
  function onePad() {
    const pad = {
      id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    navigator.getGamepads = () => [pad, null, null, null];
    window.addEventListener('load', () => {
      const e = new Event('gamepadconnected');
      e.gamepad = pad;
      window.dispatchEvent(e);
    });
  }

  const startShown = (page) => waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  const playing = async (page) => {
    await press(page, ' ');
    await waitFor('the playfield', () => page.evaluate(() => window.__sight.shows('level1', 0, 0, 30)));
  };
  const pauseCard = (page) => page.evaluate(() => window.__sight.count(250, 225, 300, 100, [246, 231, 193], 8) > 5000);
  // The game in play for a while, then paused until the others settled:
  // the browser compiles the game's busiest code again, faster, in the
  // first seconds of play (Chromium: over 20 ms a second for some seconds),
  // which is no cost of a game in play.
  const warmedUp = async (page) => {
    await playing(page);
    const from = await page.evaluate(() => Module.mugsleyLoop.iterations);
    await waitFor('a few seconds of play', () => page.evaluate((n) => Module.mugsleyLoop.iterations >= n, from + WARM_FRAMES));
    await press(page, 'Escape');
    await waitFor('the pause card', () => pauseCard(page));
  };
  const resumed = async (page) => {
    await press(page, 'Escape');
    await waitFor('the card gone', async () => !(await pauseCard(page)));
  };
  const saidSaved = () => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) < 20;

  // Each page to its state; `ready` is what remains to do once the others settled.
  async function open(way) {
    const [state, pad] = way.split('+');
    const { browser } = await launch();
    launched.push(browser);
    const root = ENGINE === 'webkit' ? browser.driver.pid : browser.process().pid;
    let page;
    if (['put', 'raf', 'still'].includes(state)) {
      page = await browser.newPage();
      await page.goto(`${bareServer.url}${state}.html`);
    } else {
      ({ page } = await openGame(browser, server.url, {
        before: pad ? onePad : undefined, environment: state === 'board' ? { MUGSLEY_TEST_LEVEL: '6' } : undefined,
      }));
      await startShown(page);
      if (state === 'play') {
        await warmedUp(page);
      } else if (state === 'paused') {
        await playing(page);
        await press(page, 'Escape');
        await waitFor('the pause card', () => pauseCard(page));
      } else if (state === 'board') {
        await press(page, ' ');
        await waitFor('the name asked for', () => page.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) > 80));
        for (const key of ['b', 'e', 'n', 'c', 'h']) await press(page, key);
        await press(page, 'Enter');
        await waitFor('the saved message', () => page.evaluate(saidSaved));
      }
    }
    // WebKit's driver asks the page for its console lines five times a second: not while measured.
    if (ENGINE === 'webkit') clearInterval(page.watch);
    return { way, browser, page, root, game: !['put', 'raf', 'still'].includes(state),
             ready: state === 'play' ? () => resumed(page) : async () => {} };
  }

  // Every browser closes however the turn ends: none is left behind.
  const launched = [];
  try {
    // All opened, or failed, before going on: none is launched after the end.
    const opened = await Promise.allSettled(WAYS.map(open));
    const failed = opened.find((o) => o.status === 'rejected');
    if (failed) throw failed.reason;
    console.log(JSON.stringify(await measureAll(opened.map((o) => o.value), { press, waitFor })));
  } finally {
    await Promise.allSettled(launched.map((b) => b.close()));
    await bareServer.close();
    await server.close();
  }
}

async function measureAll(pages, { press, waitFor }) {
  await new Promise((resolve) => setTimeout(resolve, SETTLE * 1000));
  await Promise.all(pages.map((p) => p.ready()));
  const loopOf = (p) => (p.game ? p.page.evaluate(() => ({ ...Module.mugsleyLoop, now: performance.now() })) : null);

  const before = await Promise.all(pages.map(async (p) => ({ loop: await loopOf(p), threads: threadsUnder(p.root), t: Date.now() })));
  await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
  const after = await Promise.all(pages.map(async (p) => ({ loop: await loopOf(p), threads: threadsUnder(p.root), t: Date.now() })));
  // The game in play still in play at the end (a game over would be no play).
  const stillPlaying = await Promise.all(pages.map((p) => p.way.startsWith('play') &&
    p.page.evaluate(() => window.__sight.shows('level1', 0, 0, 30))));

  // How soon a key reaches the waiting loop, once measured: from the key's
  // event to the end of the frame the wait ended for, over a few presses
  // of down on the pause menu (its marked line moves).
  const keyMs = [];
  const paused = pages.find((p) => p.way === 'paused');
  for (let n = 0; n < 6; ++n) {
    await waitFor('the loop waiting', () => paused.page.evaluate(() => !!Module.mugsleyWake?.input));
    await paused.page.evaluate(() => window.addEventListener('keydown', (e) => { window.__keyAt = e.timeStamp; },
                                                               { capture: true, once: true }));
    await press(paused.page, 'ArrowDown');
    keyMs.push(await waitFor('the frame that handled it', () => paused.page.evaluate(() => {
      const first = (Module.mugsleyLoop.handled || []).find((t) => t > window.__keyAt);
      return first === undefined ? null : first - window.__keyAt;
    })));
    await waitFor('a moment', () => paused.page.evaluate(() => performance.now() > window.__keyAt + 300));
  }

  const result = {};
  pages.forEach((p, i) => {
    const a = before[i], b = after[i];
    const wall = (b.t - a.t) / 1000;
    const threads = {};
    let ns = 0, wakes = 0, mainWakes = 0;
    for (const [id, t] of b.threads) {
      const was = a.threads.get(id) || { ns: 0, wakes: 0 };
      const dns = t.ns - was.ns, dw = t.wakes - was.wakes;
      ns += dns;
      wakes += dw;
      if (t.renderMain) mainWakes += dw;
      if (dns > 0) threads[t.key] = (threads[t.key] || 0) + dns / 1e6 / wall;
    }
    const r = { cpu: ns / 1e6 / wall, wakes: wakes / wall, mainWakes: mainWakes / wall, threads };
    if (a.loop && b.loop) {
      const seconds = (b.loop.now - a.loop.now) / 1000;
      const slept = (b.loop.sleptMs - a.loop.sleptMs) / 1000;
      r.iterations = (b.loop.iterations - a.loop.iterations) / seconds;
      r.frames = (b.loop.iterations - a.loop.iterations) / Math.max(seconds - slept, 0.001);
      r.slept = slept;
      r.inPlay = stillPlaying[i];
      r.busy = (b.loop.busyMs - a.loop.busyMs) / Math.max(b.loop.iterations - a.loop.iterations, 1);
      // The pauses after lost lives cost next to nothing: in play, the
      // CPU a second of the seconds played.
      if (p.way.startsWith('play')) {
        const scale = wall / Math.max(wall - slept, 0.001);
        r.cpu *= scale;
        for (const k of Object.keys(threads)) threads[k] *= scale;
      }
    }
    result[p.way] = r;
  });
  result.paused.keyMs = median(keyMs);
  return result;
}

// Every thread of the process `rootPid` and those below it: its key (the
// process's kind and the thread's name; a process's own first thread marked
// "main"), its run time in ns and its voluntary context switches.
function threadsUnder(rootPid) {
  const parent = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const under = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p) || 0) if (p === rootPid) return true;
    return false;
  };
  const out = new Map();
  for (const pid of parent.keys()) {
    if (!under(pid)) continue;
    try {
      const kind = processKind(pid);
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        const wakes = Number(/voluntary_ctxt_switches:\s*(\d+)/.exec(fs.readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8'))[1]);
        const main = Number(tid) === pid;
        out.set(`${pid}/${tid}`, { key: `${kind}/${name}${main ? ' (main)' : ''}`, ns, wakes,
                                   renderMain: main && /^(renderer|tab|WebKitWebProcess)$/.test(kind) });
      }
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

// Chromium's --type=, Firefox's content process kind (its last argument:
// tab, gpu, rdd, ...), else the program's name. Both browsers may write
// their arguments back as one string.
function processKind(pid) {
  const line = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ').trim();
  const type = /--type=([a-z-]+)/.exec(line);
  if (type) return type[1];
  if (/ -contentproc /.test(line)) return line.split(' ').at(-1);
  return path.basename(line.split(' ')[0] || '?');
}

// ---- The rounds, the runs printed, the medians ----

async function overAll() {
  const site = fs.mkdtempSync('/tmp/mugsley-size-');
  spawnSync('python3', ['-m', 'zipfile', '-e', zip, site], { stdio: 'inherit' });
  const files = (folder) => fs.readdirSync(folder, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(folder, e.name)) : [path.join(folder, e.name)]);
  const all = files(site);
  const total = all.reduce((n, f) => n + fs.statSync(f).size, 0);
  const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
  const gz = (f) => kib(zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length);
  console.log(`download: ${all.length} files, ${kib(total)} (${total} bytes); zip ${kib(fs.statSync(zip).size)}`);
  console.log(`          mugsley.wasm ${kib(fs.statSync(path.join(site, 'mugsley.wasm')).size)}, gzipped ${gz('mugsley.wasm')}; ` +
              `mugsley.js ${kib(fs.statSync(path.join(site, 'mugsley.js')).size)}, gzipped ${gz('mugsley.js')}`);
  fs.rmSync(site, { recursive: true, force: true });

  const engines = (process.env.MUGSLEY_BENCH_ENGINES || 'chromium-nogpu chromium-gpu firefox').split(/\s+/).filter(Boolean);
  for (const e of engines) if (!ENGINES[e]) throw new Error(`MUGSLEY_BENCH_ENGINES: no engine ${e}`);
  console.log(`${ROUNDS} rounds, every engine's pages at once, ${SETTLE} s settled, ${SECONDS} s measured; ms of CPU a second`);
  const runs = Object.fromEntries(engines.map((e) => [e, []]));
  const turn = (e) => new Promise((resolve) => {
    const child = spawn(process.execPath, [fileURLToPath(import.meta.url), zip],
                        { env: { ...process.env, ...ENGINES[e].env, MUGSLEY_BENCH_ONE: '1' }, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('close', () => resolve({ out, err }));
  });
  for (let round = 1; round <= ROUNDS; ++round) {
    // The engines' turns of a round at once: the same seconds for all.
    const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
    const done = await Promise.all(engines.map(turn));
    console.log(`round ${round}: load average ${load} before, ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')} after`);
    engines.forEach((e, i) => {
      const r = done[i];
      let got;
      try {
        got = JSON.parse(r.out.trim().split('\n').at(-1));
      } catch {
        console.log(`round ${round}, ${ENGINES[e].title}: no figures (${(r.err || r.out || '').trim().split('\n').slice(-3).join(' | ')})`);
        return;
      }
      runs[e].push(got);
      console.log(`round ${round}, ${ENGINES[e].title}: ` + WAYS.map((w) => `${w} ${got[w].cpu.toFixed(1)}`).join(', ') +
                  `; in play ${got.play.frames.toFixed(1)} frames/s` + (got.play.inPlay ? '' : ' (NOT IN PLAY at the end)') + (got.play.slept > 0.05 ? ` (${got.play.slept.toFixed(1)} s of lost-life pauses left out)` : ''));
    });
  }

  for (const e of engines) {
    const list = runs[e];
    if (!list.length) continue;
    console.log(`\n== ${ENGINES[e].title}, ${list.length} runs`);
    // A game in play that ended meanwhile (every life lost) measured no play.
    const played = (way) => (way.startsWith('play') ? list.filter((r) => r[way].inPlay) : list);
    const m = (way, field) => median((played(way).length ? played(way) : list).map((r) => r[way][field]));
    const put = m('put', 'cpu'), raf = m('raf', 'cpu'), still = m('still', 'cpu');
    const cell = (s, n) => String(s).padStart(n);
    console.log(`${'page'.padEnd(11)}${list.map((_, i) => cell(`run ${i + 1}`, 8)).join('')}${cell('median', 8)}` +
                `${cell('ratio', 16)}${cell('wakes/s', 9)}${cell('main', 7)}${cell('loop/s', 8)}`);
    for (const way of WAYS) {
      const cpu = m(way, 'cpu');
      let ratio = '';
      if (way.startsWith('play')) ratio = `${(cpu / put).toFixed(2)}x put`;
      else if (IDLE.includes(way.split('+')[0])) ratio = `${(cpu / raf).toFixed(3)}x raf`;
      const loop = list[0][way].iterations === undefined ? '' : m(way, 'iterations').toFixed(1);
      console.log(`${way.padEnd(11)}${list.map((r) => cell(r[way].cpu.toFixed(1), 8)).join('')}${cell(cpu.toFixed(1), 8)}` +
                  `${cell(ratio, 16)}${cell(m(way, 'wakes').toFixed(0), 9)}${cell(m(way, 'mainWakes').toFixed(1), 7)}${cell(loop, 8)}`);
    }
    console.log(`goals: in play at most 0.5x put; idle at most 0.1x raf and within 3 ms/s of still (${still.toFixed(1)}); ` +
                `"wakes/s" every thread's, "main" the page's main thread's`);
    console.log(`a key to a waiting loop: ${m('paused', 'keyMs').toFixed(1)} ms to the end of the frame that handled it ` +
                `(each run's median of six: ${list.map((r) => r.paused.keyMs.toFixed(1)).join(', ')}; a frame is 16.7)`);
    for (const way of ['play', 'play+pad']) {
      const over = list.length - played(way).length;
      if (over) console.log(`${way}: ${over} of the runs ended in a game over, left out of its medians`);
      console.log(`${way}: ${m(way, 'frames').toFixed(2)} frames a second (goal 60 +- 1), each run ` +
                  list.map((r) => r[way].frames.toFixed(1)).join(', ') + `; the loop ${m(way, 'busy').toFixed(3)} ms a frame on the page's thread`);
    }
    for (const way of ['put', 'raf', 'still', 'play', 'paused', 'paused+pad', 'start', 'board']) {
      const keys = new Set(list.flatMap((r) => Object.keys(r[way].threads)));
      const byThread = [...keys].map((k) => [k, median(list.map((r) => r[way].threads[k] || 0))])
        .filter(([, v]) => v >= 0.1).sort((x, y) => y[1] - x[1]).slice(0, 8);
      console.log(`  ${way} by thread: ` + byThread.map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', '));
    }
  }
}
