// The browser build's pictures for the README (tools/web-screenshots.sh; not
// a test): the page in headless Chromium as phones and an installed app show
// it, over a made-up top-score table, played by taps and keys; and a replay
// watched in a desktop browser's page.
//   node screenshots.mjs ZIP OUTPUT_FOLDER [PICTURE...]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { askingForName, launch, openGame, press, serve, unpackZip, waitFor } from './lib.mjs';

const [zip, out, ...only] = process.argv.slice(2);
// The pictures named after the folder, or all of them.
const wanted = (name) => !only.length || only.includes(name);
fs.mkdirSync(out, { recursive: true });
const site = await serve(unpackZip(zip));
const { browser } = await launch();

const TABLE = ['2150 Rosalind', '1840 Barnaby', '1610 Greta', '1390 Otto', '1170 Clementine', '980 Horace', '820 Pip',
               '700 Wilhelmina', '560 Ned', '430 Mabel', '310 Archie', '220 Tilly', '140 Percival', '80 Dot']
  .join('\n') + '\n';
const PHONE = { deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };
const PIXEL_5_SIDEWAYS = { width: 851, height: 393, isLandscape: true, ...PHONE };
const PIXEL_5_UPRIGHT = { width: 393, height: 851, ...PHONE };
const IPHONE_13_SIDEWAYS = { width: 844, height: 390, isLandscape: true, ...PHONE, deviceScaleFactor: 3 };

// The made-up table, stored as the game stores it, once for the site.
{
  const { page } = await openGame(browser, site.url);
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await page.evaluate(async (text) => {
    Module.FS.writeFile('/home/web_user/.local/share/mugsley/classifica.txt', new TextEncoder().encode(text));
    await Module.mugsleyStorage.store();
  }, TABLE);
  await page.close();
}

async function tap(page, x, y) {
  const [cx, cy] = await page.evaluate((x, y) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left + (x + 0.5) * r.width / 800, r.top + (y + 0.5) * r.height / 550];
  }, x, y);
  await page.touchscreen.tap(cx, cy);
}

const shoot = (page, name) => page.screenshot({ path: path.join(out, name) });
const startPicture = (page) => waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
const playing = (page) => waitFor('play', () => page.evaluate(() => !['start', 'three', 'two', 'one']
  .some((p) => window.__sight.shows(p, 100, 50))));

// A phone held upright: the start card, the line about turning it, how to play by touch.
if (wanted('web-pixel5-upright.png')) {
  const { page } = await openGame(browser, site.url, { viewport: PIXEL_5_UPRIGHT });
  await startPicture(page);
  await shoot(page, 'web-pixel5-upright.png');
  await page.close();
}
// Held sideways, in play by taps.
if (wanted('web-pixel5-play.png')) {
  const { page } = await openGame(browser, site.url, { viewport: PIXEL_5_SIDEWAYS });
  await startPicture(page);
  await tap(page, 400, 300);
  await playing(page);
  await tap(page, 600, 240);
  await new Promise((resolve) => setTimeout(resolve, 3500));
  await tap(page, 600, 240);
  await new Promise((resolve) => setTimeout(resolve, 400));
  await shoot(page, 'web-pixel5-play.png');
  await page.close();
}
// The name on the last bar: the letters for a finger, and the phone's own keyboard's field.
if (wanted('web-pixel5-name.png')) {
  const { page } = await openGame(browser, site.url, { viewport: PIXEL_5_SIDEWAYS, environment: { MUGSLEY_TEST_LEVEL: '6' } });
  await startPicture(page);
  await tap(page, 400, 300);
  await waitFor('the name asked for', () => askingForName(page));
  await tap(page, 400, 250);
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text: 'Ann' });
  await tap(page, 740, 320);  // a letter beside the table brings them out again: U
  await new Promise((resolve) => setTimeout(resolve, 400));
  await shoot(page, 'web-pixel5-name.png');
  await page.close();
}
// iPhone 13 sideways, the start card.
if (wanted('web-iphone13-sideways.png')) {
  const { page } = await openGame(browser, site.url, { viewport: IPHONE_13_SIDEWAYS });
  await startPicture(page);
  await shoot(page, 'web-iphone13-sideways.png');
  await page.close();
}
// Installed: the app's own window (display-mode standalone), no title above the game.
if (wanted('web-installed.png')) {
  const { browser: app } = await launch({ app: site.url });
  const [page] = await app.pages();
  await page.setViewport({ width: 1280, height: 720 });
  await waitFor('the game shown', () => page.evaluate(() => document.getElementById('cover')?.hidden));
  await press(page, ' ');
  await new Promise((resolve) => setTimeout(resolve, 6000));
  await shoot(page, 'web-installed.png');
  await app.close();
}
// A 720p laptop's window less the browser's bars.
if (wanted('web-laptop-1280x600.png')) {
  const { page } = await openGame(browser, site.url, { viewport: { width: 1280, height: 600 } });
  await startPicture(page);
  await shoot(page, 'web-laptop-1280x600.png');
  await page.close();
}
// A replay watched in a desktop browser's page: the Linux build's scripted
// game dropped on the page, its mark over the frame, the page's line and
// its replay controls below.
if (wanted('replay-watched-web.png')) {
  const cross = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/tests/replay/replay_cross');
  const file = path.join(out, 'scripted.rpl');
  execFileSync(process.env.MUGSLEY_REPLAY_CROSS || cross, ['record', file]);
  const { page } = await openGame(browser, site.url, { viewport: { width: 1000, height: 800, deviceScaleFactor: 2 } });
  await startPicture(page);
  await page.evaluate((name, bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], name));
    for (const type of ['dragover', 'drop']) document.body.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, 'scripted.rpl', Array.from(fs.readFileSync(file)));
  fs.rmSync(file);
  await waitFor('the replay watched', () => page.evaluate(() => /^Watching/.test(document.getElementById('replayLine').textContent)));
  // Customers at the counters and a mug sliding to one of them.
  const busy = () => page.evaluate(() => [120, 228, 340, 450].some((y) => window.__sight.find('mug', y, 0, 600) !== null));
  await waitFor('a mug on its way', busy);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.screenshot({ path: path.join(out, 'replay-watched-web.png'), fullPage: true });
  await page.close();
}
await browser.close();
await site.close();
console.log(`pictures in ${out}`);
