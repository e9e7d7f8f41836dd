// The page on every screen a player brings: the whole frame shows, as large
// as the window allows with its proportions kept, on a laptop's short
// window and on a phone held either way; a whole factor is drawn pixel for
// pixel; the key list never pushes the frame off the screen; a phone held
// upright is told that sideways is bigger, and a touch screen reads how to
// play by touch instead of the keys.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';

import { ENGINE, launch, onlyWithDevTools, serve, test, unpackZip, waitFor } from './lib.mjs';

let site, browser;

before(async () => {
  site = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
  ({ browser } = await launch());
});

after(async () => {
  await touchBrowser?.close();
  await browser?.close();
  await site?.close();
});

const PHONE = { isMobile: true, hasTouch: true };
const SCREENS = [
  // name, viewport, the side the frame fills (the other has room to spare)
  { name: 'a 720p laptop less the browser\'s bars', viewport: { width: 1280, height: 600 }, fills: 'height' },
  { name: 'a laptop', viewport: { width: 1366, height: 768 }, fills: 'height' },
  { name: 'a desktop', viewport: { width: 1920, height: 1080 }, fills: 'height' },
  { name: 'Pixel 5 sideways', viewport: { width: 851, height: 393, deviceScaleFactor: 2.75, ...PHONE, isLandscape: true }, fills: 'height', touch: true },
  { name: 'Pixel 5 upright', viewport: { width: 393, height: 851, deviceScaleFactor: 2.75, ...PHONE }, fills: 'width', touch: true, upright: true },
  { name: 'iPhone 13 sideways', viewport: { width: 844, height: 390, deviceScaleFactor: 3, ...PHONE, isLandscape: true }, fills: 'height', touch: true },
  { name: 'iPhone 13 upright', viewport: { width: 390, height: 844, deviceScaleFactor: 3, ...PHONE }, fills: 'width', touch: true, upright: true },
  { name: 'iPad sideways', viewport: { width: 1080, height: 810, deviceScaleFactor: 2, ...PHONE, isLandscape: true }, fills: 'width', touch: true },
  { name: 'iPad upright', viewport: { width: 810, height: 1080, deviceScaleFactor: 2, ...PHONE }, fills: 'width', touch: true, upright: true },
];

// Firefox emulates a touch screen for the whole browser: one of its own for
// the phones and tablets.
let touchBrowser = null;
async function openAt(viewport) {
  if (viewport.hasTouch && ENGINE === 'firefox' && !touchBrowser) touchBrowser = (await launch({ touch: true })).browser;
  const page = await (viewport.hasTouch && touchBrowser ? touchBrowser : browser).newPage();
  await page.setViewport(viewport);
  await page.goto(site.url, { waitUntil: 'load' });
  await waitFor('the game shown', () => page.evaluate(() => document.getElementById('cover').hidden));
  return page;
}

const layout = (page) => page.evaluate(() => {
  const box = (id) => {
    const el = document.getElementById(id);
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
             shown: !el.hidden && r.height > 0 };
  };
  // The width the page has: the window's, less a scroll bar where the engine draws one beside it.
  return { frame: box('canvas'), keys: box('keys'), touch: box('touch'), turn: box('turn'),
           w: document.documentElement.clientWidth, h: innerHeight,
           whole: document.getElementById('canvas').classList.contains('whole') };
});

for (const s of SCREENS) {
  test(`${s.name}: the whole frame, as large as it fits`, async () => {
    const page = await openAt(s.viewport);
    const { frame, keys, touch, turn, w, h } = await layout(page);
    assert.ok(frame.left >= 0 && frame.top >= 0 && frame.right <= w + 0.01 && frame.bottom <= h + 0.01,
              `the frame ${JSON.stringify(frame)} inside the ${w}x${h} window`);
    assert.ok(Math.abs(frame.width / frame.height - 800 / 550) < 0.01, 'its proportions kept');
    if (s.fills === 'height') assert.ok(frame.height >= h - 80, `it takes the window's height (${frame.height} of ${h})`);
    else assert.ok(frame.width >= w - 30, `it takes the window's width (${frame.width} of ${w})`);
    // A touch screen where the engine emulates one (WebKitGTK shows these
    // sizes as a desktop window of that size).
    const touchScreen = s.touch && ENGINE !== 'webkit';
    const help = touchScreen ? touch : keys;
    assert.ok(help.shown, touchScreen ? 'how to play by touch' : 'the key list');
    assert.ok(!(touchScreen ? keys : touch).shown, 'and not the other');
    assert.ok(help.top >= frame.bottom, 'below the frame, never above it');
    assert.equal(turn.shown, !!s.upright && touchScreen, 'the line about turning the screen on an upright touch screen only');
    if (s.upright && touchScreen) assert.ok(turn.top >= frame.bottom && turn.bottom <= h, 'under the frame, on the screen');
    await page.close();
  });
}

test('an installed app\'s window: no title, the frame as large as the window allows', { skip: onlyWithDevTools }, async () => {
  const { browser: app } = await launch({ app: site.url });
  try {
    const [page] = await app.pages();
    await page.setViewport({ width: 1280, height: 720 });
    await waitFor('the game shown', () => page.evaluate(() => document.getElementById('cover')?.hidden));
    assert.ok(await page.evaluate(() => matchMedia('(display-mode: standalone)').matches), 'a window of its own');
    const { frame, h } = await layout(page);
    assert.ok(await page.evaluate(() => document.getElementById('top').hidden), 'no title');
    assert.ok(frame.top >= 0 && frame.bottom <= h && frame.height >= h - 12, `the window's height (${frame.height} of ${h})`);
  } finally {
    await app.close();
  }
});

test('a whole factor is drawn pixel for pixel', async () => {
  // Room for the frame at exactly twice its size.
  const page = await openAt({ width: 1624, height: 1180 });
  // Less the page's scroll bar, where the engine draws one beside the page.
  const bar = await page.evaluate(() => innerWidth - document.documentElement.clientWidth);
  if (bar) await page.setViewport({ width: 1624 + bar, height: 1180 });
  await waitFor('the frame fitted', async () => (await layout(page)).frame.width >= 1600);
  const { frame, whole } = await layout(page);
  assert.equal(frame.width, 1600);
  assert.ok(whole, 'drawn as whole pixels');
  // Each pixel of the frame is a 2x2 block of the screen, of its very colour.
  const at = { x: 10, y: 20, w: 60, h: 30 };  // "level: 1": blue letters, sharp edges
  const shot = await page.screenshot({ clip: { x: frame.left + 2 * at.x, y: frame.top + 2 * at.y, width: 2 * at.w, height: 2 * at.h }, encoding: 'base64' });
  const differ = await page.evaluate(async (png, at) => {
    const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const screen = g.getImageData(0, 0, img.width, img.height).data;
    const frame = document.getElementById('canvas').getContext('2d').getImageData(at.x, at.y, at.w, at.h).data;
    let bad = 0;
    for (let y = 0; y < 2 * at.h; ++y) {
      for (let x = 0; x < 2 * at.w; ++x) {
        const s = (y * 2 * at.w + x) * 4, f = ((y >> 1) * at.w + (x >> 1)) * 4;
        if (Math.abs(screen[s] - frame[f]) + Math.abs(screen[s + 1] - frame[f + 1]) + Math.abs(screen[s + 2] - frame[f + 2]) > 6) ++bad;
      }
    }
    return bad;
  }, shot, at);
  assert.equal(differ, 0, 'screen pixels that are not their frame pixel');
  // One pixel less of room: smooth, not whole.
  await page.setViewport({ width: 1500, height: 1180 });
  await waitFor('the frame fitted again', async () => (await layout(page)).frame.width < 1600);
  assert.ok(!(await layout(page)).whole, 'between whole factors the frame is smoothed');
  await page.close();
});
