// The time from navigation to the game's first frame on the canvas, in each
// engine (Chromium with --disable-gpu and with its default flags, Firefox,
// WebKit), ROUNDS interleaved rounds (5), a fresh browser and profile each:
// a first visit, then, once the service worker keeps the site whole, a
// second one with the server gone (from the site's copy). Every run is
// printed, then each engine's medians. The page's own marks
// (performance.mark 'mugsley-first-frame') against its navigation's start.
//   node first_frame.mjs ZIP [ROUNDS]     (tools/web-bench.sh runs it)
// MUGSLEY_BENCH_ENGINES picks engines as bench.mjs's (all four unless set).
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const ENGINES = [
  { name: 'chromium --disable-gpu', key: 'chromium-nogpu', env: { MUGSLEY_ENGINE: 'chromium' } },
  { name: 'chromium default flags', key: 'chromium-gpu', env: { MUGSLEY_ENGINE: 'chromium', MUGSLEY_CHROMIUM_GPU: '1' } },
  { name: 'firefox', key: 'firefox', env: { MUGSLEY_ENGINE: 'firefox' } },
  { name: 'webkit', key: 'webkit', env: { MUGSLEY_ENGINE: 'webkit' } },
].filter((e) => !process.env.MUGSLEY_BENCH_ENGINES || process.env.MUGSLEY_BENCH_ENGINES.split(/\s+/).includes(e.key));

if (process.env.MUGSLEY_FIRST_FRAME_ONE) {
  // One run, in the engine the environment names: the figures as JSON.
  const { launch, openGame, serve, unpackZip, waitFor } = await import('./lib.mjs');
  const site = await serve(unpackZip(process.argv[2]));
  const { browser } = await launch();
  const mark = (page) => waitFor('the first frame', () => page.evaluate(() => {
    const frame = performance.getEntriesByName('mugsley-first-frame')[0];
    if (!frame) return null;
    const wasm = performance.getEntriesByType('resource').find((r) => new URL(r.name).pathname.endsWith('mugsley.wasm'));
    return { frame: frame.startTime, wasmArrived: wasm ? wasm.responseEnd : null,
             storage: typeof navigator.storage === 'object' && !!navigator.storage };
  }));
  try {
    const { page } = await openGame(browser, site.url);
    const got = await mark(page);
    await waitFor('the site kept whole', () => page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg?.active) return false;
      const list = await (await fetch('files.json', { cache: 'no-store' })).json();
      return (await (await caches.open(`mugsley-${list.build}`)).keys()).length === list.files.length + list.site.length + 1;
    }));
    await site.close();
    await page.goto('about:blank');
    await page.goto(site.url, { waitUntil: 'load' });
    got.offline = (await mark(page)).frame;
    console.log(JSON.stringify(got));
  } finally {
    await browser.close();
  }
} else {
  const zip = process.argv[2];
  const rounds = Number(process.argv[3] || 5);
  const runs = Object.fromEntries(ENGINES.map((e) => [e.name, []]));
  const offline = Object.fromEntries(ENGINES.map((e) => [e.name, []]));
  for (let round = 1; round <= rounds; ++round) {
    for (const e of ENGINES) {
      const r = spawnSync(process.execPath, [fileURLToPath(import.meta.url), zip],
                          { env: { ...process.env, ...e.env, MUGSLEY_FIRST_FRAME_ONE: '1' }, encoding: 'utf8' });
      const line = r.stdout.trim().split('\n').at(-1);
      let got = null;
      try {
        got = JSON.parse(line);
      } catch {
        console.log(`round ${round}, ${e.name}: no figure (${(r.stderr || line || '').trim().split('\n').at(-1)})`);
        continue;
      }
      runs[e.name].push(got.frame);
      offline[e.name].push(got.offline);
      console.log(`round ${round}, ${e.name}: first frame ${got.frame.toFixed(0)} ms after navigation, ` +
                  `${got.offline.toFixed(0)} ms on a second visit offline ` +
                  `(the program arrived at ${got.wasmArrived?.toFixed(0)} ms; navigator.storage ${got.storage ? 'there' : 'none'})`);
    }
  }
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  for (const [name, xs] of Object.entries(runs)) {
    if (!xs.length) continue;
    const listed = (ys) => ys.map((y) => y.toFixed(0)).join(', ');
    console.log(`${name}: first visit median ${median(xs).toFixed(0)} ms (${listed(xs)}); ` +
                `second visit offline median ${median(offline[name]).toFixed(0)} ms (${listed(offline[name])})`);
  }
}
