// The time from navigation to the game's first frame on the canvas, in each
// engine (Chromium with --disable-gpu and with its default flags, Firefox,
// WebKit), ROUNDS interleaved rounds (5), a fresh browser and profile each;
// every run is printed, then each engine's median. The page's own marks
// (performance.mark 'mugsley-first-frame') against its navigation's start.
//   node first_frame.mjs ZIP [ROUNDS]     (tools/web-bench.sh runs it)
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const ENGINES = [
  { name: 'chromium --disable-gpu', env: { MUGSLEY_ENGINE: 'chromium' } },
  { name: 'chromium default flags', env: { MUGSLEY_ENGINE: 'chromium', MUGSLEY_CHROMIUM_GPU: '1' } },
  { name: 'firefox', env: { MUGSLEY_ENGINE: 'firefox' } },
  { name: 'webkit', env: { MUGSLEY_ENGINE: 'webkit' } },
];

if (process.env.MUGSLEY_FIRST_FRAME_ONE) {
  // One run, in the engine the environment names: the figures as JSON.
  const { launch, openGame, serve, unpackZip, waitFor } = await import('./lib.mjs');
  const site = await serve(unpackZip(process.argv[2]));
  const { browser } = await launch();
  try {
    const { page } = await openGame(browser, site.url);
    const got = await waitFor('the first frame', () => page.evaluate(() => {
      const mark = performance.getEntriesByName('mugsley-first-frame')[0];
      if (!mark) return null;
      const wasm = performance.getEntriesByType('resource').find((r) => new URL(r.name).pathname.endsWith('mugsley.wasm'));
      return { frame: mark.startTime, wasmArrived: wasm ? wasm.responseEnd : null,
               storage: typeof navigator.storage === 'object' && !!navigator.storage };
    }));
    console.log(JSON.stringify(got));
  } finally {
    await browser.close();
    await site.close();
  }
} else {
  const zip = process.argv[2];
  const rounds = Number(process.argv[3] || 5);
  const runs = Object.fromEntries(ENGINES.map((e) => [e.name, []]));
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
      console.log(`round ${round}, ${e.name}: first frame ${got.frame.toFixed(0)} ms after navigation ` +
                  `(the program arrived at ${got.wasmArrived?.toFixed(0)} ms; navigator.storage ${got.storage ? 'there' : 'none'})`);
    }
  }
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  for (const [name, xs] of Object.entries(runs)) {
    if (xs.length) console.log(`${name}: median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`);
  }
}
