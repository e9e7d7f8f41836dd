// The browser build's figures (tools/web-bench.sh; not a test): what a player
// downloads, the time from navigation to the first drawn frame, and in play
// the frames a second, the loop's own milliseconds a frame on the page's
// thread, and the CPU Chromium spends a second, by process kind.
//   node bench.mjs ZIP [SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launch, openGame, press, serve, unpackZip, waitFor } from './lib.mjs';

const zip = process.argv[2];
const seconds = Number(process.argv[3] || 20);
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

// CPU seconds of Chromium's processes by kind, from /proc: the browser's
// process and every process below it.
const TICK = 100;  // USER_HZ on Linux
function cpuByKind(rootPid) {
  const parent = new Map(), kind = new Map(), cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const pid = Number(name);
      parent.set(pid, Number(fields[1]));
      cpu.set(pid, (Number(fields[11]) + Number(fields[12])) / TICK);
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${name}/cmdline`, 'utf8').replace(/\0/g, ' '));
      kind.set(pid, type ? type[1] : 'browser');
    } catch {
      // gone meanwhile
    }
  }
  const under = (pid) => { for (let p = pid; p > 1; p = parent.get(p) || 0) if (p === rootPid) return true; return false; };
  const out = {};
  for (const [pid, seconds] of cpu) if (under(pid)) out[kind.get(pid)] = (out[kind.get(pid)] || 0) + seconds;
  return out;
}

const server = await serve(site);
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Time to the first frame: three fresh visits, each its own profile.
const firsts = [];
for (let i = 0; i < 3; ++i) {
  const { browser } = await launch();
  const { page } = await openGame(browser, server.url);
  firsts.push(await waitFor('the first frame', () => page.evaluate(() =>
    performance.getEntriesByName('mugsley-first-frame')[0]?.startTime)));
  await browser.close();
}
console.log(`first frame: ${median(firsts).toFixed(0)} ms after navigation (median of ${firsts.map((t) => t.toFixed(0)).join(', ')})`);

// In play, headless.
const { browser } = await launch();
const { page } = await openGame(browser, server.url);
await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
await press(page, ' ');
await waitFor('the playfield', () => page.evaluate(() => window.__sight.shows('level1', 0, 0, 30)));
const sample = async () => ({
  loop: await page.evaluate(() => ({ ...Module.mugsleyLoop, now: performance.now() })),
  cpu: cpuByKind(browser.process().pid),
});
const a = await sample();
await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
const b = await sample();
const frames = b.loop.iterations - a.loop.iterations;
const elapsed = (b.loop.now - a.loop.now) / 1000;
const slept = (b.loop.sleptMs - a.loop.sleptMs) / 1000;
console.log(`in play, ${elapsed.toFixed(1)} s: ${(frames / (elapsed - slept)).toFixed(2)} frames a second` +
            (slept > 0 ? ` (${slept.toFixed(1)} s of the game's own pauses after lost lives left out; ` +
                         `${(frames / elapsed).toFixed(2)} counting them)` : ''));
console.log(`          loop ${((b.loop.busyMs - a.loop.busyMs) / frames).toFixed(3)} ms a frame on the page's thread`);
const kinds = Object.keys(b.cpu).sort();
console.log('          Chromium CPU, ms a second: ' + kinds.map((k) =>
  `${k} ${(1000 * ((b.cpu[k] || 0) - (a.cpu[k] || 0)) / elapsed).toFixed(1)}`).join(', '));
await browser.close();
await server.close();
