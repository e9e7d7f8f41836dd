// What a stored table far larger than the game reads costs the page at its
// start (not a test): the time from navigation to the start picture and the
// page's renderer's peak memory (VmHWM), with a table of twenty short rows
// stored and with one of MB megabytes, each planted by a browser of the
// profile's own that is then closed, in Chromium; at the first start after
// it was stored, and at the start after that.
//   node stored_bench.mjs ZIP [MB]
import fs from 'node:fs';

import { DATA, launch, openGame, plantTable, serve, unpackZip, waitFor } from './lib.mjs';

const zip = process.argv[2];
const megabytes = Number(process.argv[3] || 300);
const site = await serve(unpackZip(zip));

// The browser's processes below its own, by pid, with their command lines.
function renderers(pid) {
  const all = fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p));
  const children = (of) => all.filter((p) => {
    try { return fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1] === String(of); } catch { return false; }
  });
  const found = [];
  const walk = (p) => { for (const c of children(p)) { found.push(c); walk(c); } };
  walk(pid);
  return found.filter((p) => { try { return fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer'); } catch { return false; } });
}
const peakKiB = (pid) => Number((fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmHWM:\s+(\d+)/) || [0, 0])[1]);

async function measure(size) {
  const { browser, profile } = await launch();
  const { page } = await openGame(browser, site.url);
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await page.evaluate(plantTable, `${DATA}/classifica.txt`, '900 Big         \n', size);
  await browser.close();
  const starts = [];
  for (let i = 0; i < 2; ++i) {
    const { browser: again } = await launch({ userDataDir: profile });
    const start = Date.now();
    const { page: game } = await openGame(again, site.url);
    await waitFor('the start picture', () => game.evaluate(() => window.__sight.shows('start', 100, 50)));
    const ms = Date.now() - start;
    const peak = Math.max(...renderers(again.process().pid).map(peakKiB));
    await again.close();
    starts.push({ ms, peak });
  }
  return starts;
}

const small = await measure(20 * 16);
const big = await measure(megabytes << 20);
const mib = (k) => `${(k / 1024).toFixed(0)} MiB`;
for (const [i, when] of [[0, 'the first start'], [1, 'a later start']]) {
  console.log(`${when}: a table of twenty short rows: start picture after ${small[i].ms} ms, renderer peak ${mib(small[i].peak)}`);
  console.log(`${when}: a table of ${megabytes} MB: start picture after ${big[i].ms} ms, renderer peak ${mib(big[i].peak)}`);
  console.log(`${when}: ratio: time ${(big[i].ms / small[i].ms).toFixed(2)}, peak memory ${(big[i].peak / small[i].peak).toFixed(2)}`);
}
await site.close();
