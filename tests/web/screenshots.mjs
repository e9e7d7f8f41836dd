// The browser build's pictures for the README (tools/web-screenshots.sh; not
// a test): the page in headless Chromium as phones and an installed app show
// it, over a made-up top-score table, played by taps and keys.
//   node screenshots.mjs ZIP OUTPUT_FOLDER
import fs from 'node:fs';
import path from 'node:path';

import { askingForName, launch, openGame, press, serve, unpackZip, waitFor } from './lib.mjs';

const [zip, out] = process.argv.slice(2);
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
{
  const { page } = await openGame(browser, site.url, { viewport: PIXEL_5_UPRIGHT });
  await startPicture(page);
  await shoot(page, 'web-pixel5-upright.png');
  await page.close();
}
// Held sideways, in play by taps.
{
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
{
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
{
  const { page } = await openGame(browser, site.url, { viewport: IPHONE_13_SIDEWAYS });
  await startPicture(page);
  await shoot(page, 'web-iphone13-sideways.png');
  await page.close();
}
// Installed: the app's own window (display-mode standalone), no title above the game.
{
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
{
  const { page } = await openGame(browser, site.url, { viewport: { width: 1280, height: 600 } });
  await startPicture(page);
  await shoot(page, 'web-laptop-1280x600.png');
  await page.close();
}
await browser.close();
await site.close();
console.log(`pictures in ${out}`);
