// The page around the game: a loading bar while the files arrive, the game
// taking the keyboard, the page never scrolling under the game's keys, and a
// plain message where the browser has no WebAssembly.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';

import { launch, onlyWithDevTools, openGame, press, scratchFolder, serve, test, unpackZip, waitFor } from './lib.mjs';

let site, browser, folder;

before(async () => {
  folder = unpackZip(process.env.MUGSLEY_WEB_ZIP);
  site = await serve(folder);
  ({ browser } = await launch());
});

after(async () => {
  await browser?.close();
  await site?.close();
});

test('a loading bar fills while the files arrive, then the game shows', { skip: onlyWithDevTools }, async () => {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  // A slow line: about two seconds for the 2 MB the page fetches.
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1_000_000, uploadThroughput: 1_000_000 });
  const widths = [];
  page.on('console', () => {});
  try {
    await page.goto(site.url, { waitUntil: 'domcontentloaded' });
    await waitFor('the game shown', async () => {
      const s = await page.evaluate(() => ({ w: parseFloat(document.getElementById('fill').style.width) || 0,
                                             covered: !document.getElementById('cover').hidden }));
      widths.push(s.w);
      return !s.covered;
    }, { every: 20 }).catch(async (e) => {
      // Where the loading stood: what the page says, and what has arrived.
      const stood = await page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        arrived: performance.getEntriesByType('resource').filter((r) => r.responseEnd > 0).map((r) => r.name.replace(location.origin, '')),
        program: typeof Module === 'object' && !!Module.calledRun,
      })).catch((why) => `unreadable: ${why.message}`);
      throw new Error(`${e.message}; bar at ${widths.at(-1)} %, the page: ${JSON.stringify(stood)}`);
    });
    assert.ok(widths.some((w) => w > 0 && w < 100), `the bar stood part way (${widths.filter((w, i) => i % 10 === 0).join(' ')})`);
  } finally {
    // The slow line goes with this test, whatever became of it: the site's
    // worker, which the next pages share, fetches through it too.
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.close();
  }
});

// Before the page's scripts: whether the canvas stood bare (the window's
// light grey background, no frame of the game) in a frame the browser drew
// without the cover, looked at before each frame the browser draws until the
// first with the game's own.
function watchCover() {
  window.__cover = { bare: 0, framed: false };
  const bare = (context) => {
    const { width, height } = context.canvas;
    const d = context.getImageData(0, 0, width, height).data;
    let grey = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 101, ++n) if (d[i] === 240 && d[i + 1] === 240 && d[i + 2] === 240) ++grey;
    return grey > 0.9 * n;
  };
  const look = () => {
    const context = window.Module?.mugsleyScreen?.context;
    if (context && document.getElementById('cover').hidden) {
      if (!bare(context)) {
        window.__cover.framed = true;
        return;
      }
      ++window.__cover.bare;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

test('the loading cover stays until the game\'s first frame', async () => {
  const { page, log } = await openGame(browser, site.url, { before: watchCover });
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.deepEqual(await page.evaluate(() => window.__cover), { bare: 0, framed: true }, 'the bare canvas showed');
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
});

test('the game takes the keyboard, and its keys never scroll the page', async () => {
  const { page } = await openGame(browser, site.url);
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > innerHeight), 'the page is taller than the window');
  assert.ok(!(await page.evaluate(() => window.__sight.showsPart('level1', 200, 10, 130, 35, 4))), 'the lives show over the bar');
  await page.evaluate(() => document.querySelector('h1').focus());
  await page.mouse.click(500, 400);  // on the game
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  for (const key of ['ArrowDown', 'ArrowDown', ' ', 'ArrowUp']) await press(page, key);
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50) || window.__sight.shows('two', 100, 50)));
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.close();
});

test('without WebAssembly the page says so', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  const asked = [];
  page.on('request', (r) => asked.push(new URL(r.url()).pathname));
  await page.goto(site.url, { waitUntil: 'load' });
  assert.match(await page.evaluate(() => document.getElementById('status').textContent), /cannot run WebAssembly/);
  assert.ok(!asked.includes('/mugsley.wasm'), 'nothing more is fetched');
  await page.close();
});

test('a missing picture and a damaged one draw nothing, and the game plays on', async () => {
  // A host that lost the start picture, and a mug picture cut short.
  const broken = scratchFolder('mugsley-broken-');
  fs.cpSync(folder, broken, { recursive: true });
  fs.rmSync(path.join(broken, 'media/startFrame.jpg'));
  const mug = path.join(broken, 'media/boccale.png');
  fs.writeFileSync(mug, fs.readFileSync(mug).subarray(0, 200));
  const host = await serve(broken);
  try {
    const { page, log } = await openGame(browser, host.url);
    // No start picture over the bar, no mugs after "lives:", the texts there.
    await waitFor('the bar without its start picture', () => page.evaluate(() => window.__sight.shows('level1', 0, 0, 30)));
    const blue = await page.evaluate(() => window.__sight.count(10, 20, 90, 28, [0, 0, 255], 60));
    assert.ok(blue > 40, 'the status line is drawn');
    assert.ok(await page.evaluate(() => window.__sight.showsPart('level1', 200, 10, 130, 35, 4)), 'the bar shows where the mugs would be');
    assert.ok(log.some((l) => /startFrame\.jpg/.test(l)), 'the missing file is named on the console');
    await press(page, ' ');
    await waitFor('the countdown all the same', () => page.evaluate(() => window.__sight.shows('three', 100, 50) ||
                                                                         window.__sight.shows('two', 100, 50)));
    assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
    await page.close();
  } finally {
    await host.close();
  }
});
