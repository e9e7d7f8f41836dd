// What the browser scenarios and the benchmark share: the site served on
// 127.0.0.1, the browser of the engine MUGSLEY_ENGINE names (chromium, the
// default, and firefox driven by puppeteer-core, Debian's Chromium over its
// DevTools protocol and Firefox ESR over WebDriver BiDi; webkit by
// webkit.mjs), the game's canvas read back, and waits for what a check needs,
// with generous limits. Every test is named with its engine.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { after, before, test as nodeTest } from 'node:test';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { launchWebKit, PRELUDE_URL, preludeFor } from './webkit.mjs';

export const ENGINE = process.env.MUGSLEY_ENGINE || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(ENGINE)) throw new Error(`MUGSLEY_ENGINE: no engine ${ENGINE}`);
// What only Chromium's DevTools protocol offers (network throttling, quotas,
// the manifest's check, an installed app's window): a test needing it says
// so and is skipped on the other engines.
export const DEVTOOLS = ENGINE === 'chromium';
export const onlyWithDevTools = DEVTOOLS ? false : `needs Chromium's DevTools protocol, which ${ENGINE} has not`;

// node:test's test, its name saying the engine, so that a failure names it.
export function test(name, options, fn) {
  return typeof options === 'function' ? nodeTest(`${ENGINE}: ${name}`, options) : nodeTest(`${ENGINE}: ${name}`, options, fn);
}

// Every wait gives up only after this long: the machines are shared and slow.
export const WAIT_LIMIT_MS = Number(process.env.MUGSLEY_WAIT_LIMIT || 90) * 1000;

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.wav': 'audio/wav', '.ttf': 'font/ttf', '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
};

// A folder of the test's own, gone when the test process ends (a Chromium
// profile is tens of megabytes; runs must not pile them up).
const scratch = new Set();
process.on('exit', () => { for (const folder of scratch) fs.rmSync(folder, { recursive: true, force: true }); });
export function scratchFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  scratch.add(folder);
  return folder;
}

// The zip's files, unpacked into a scratch folder: what a static host serves.
export function unpackZip(zip) {
  const folder = scratchFolder('mugsley-site-');
  const r = spawnSync('python3', ['-m', 'zipfile', '-e', zip, folder], { stdio: 'inherit' });
  if (r.status !== 0) throw new Error(`cannot unpack ${zip}`);
  return folder;
}

// The page with WebKit's prelude script first in its head, as many bytes
// as it was (indentation taken off for it): the service worker keeps only
// files of the size the site's list says, and serves this copy later.
function withPrelude(html) {
  const tag = `<script src="${PRELUDE_URL}"></script>`;
  let over = tag.length;
  const trimmed = html.replace(/\n( +)/g, (line, spaces) => {
    const cut = Math.min(over, spaces.length);
    over -= cut;
    return `\n${spaces.slice(cut)}`;
  });
  if (over > 0) throw new Error('no room in the page for the prelude');
  return trimmed.replace(/<head>/i, (h) => h + tag);
}

// A plain static server of `folder` on a free port of 127.0.0.1; requests()
// lists the paths asked for, serveFrom() serves another folder from then on
// (a new version put on the host), close() ends it and every connection.
export async function serve(folder) {
  const asked = [];
  let lastPrelude = null;
  const server = http.createServer((req, res) => {
    const address = new URL(req.url, 'http://x');
    const url = decodeURIComponent(address.pathname);
    asked.push(url);
    if (ENGINE === 'webkit' && url === `/${PRELUDE_URL}`) {
      const id = Number(new URL(req.headers.referer || 'http://x/').searchParams.get('prelude') || lastPrelude);
      res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
      res.end((preludeFor(id) || []).join('\n'));
      return;
    }
    const file = path.join(folder, url.endsWith('/') ? url + 'index.html' : url);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    // WebKit's scripts before the page's (see webkit.mjs): asked for first
    // thing in every page, the page's own or those of the page that came last.
    const wanted = address.searchParams.get('prelude') || (req.headers.referer && new URL(req.headers.referer).searchParams.get('prelude'));
    if (ENGINE === 'webkit' && wanted) lastPrelude = wanted;
    if (ENGINE === 'webkit' && file.endsWith('.html')) {
      res.end(withPrelude(fs.readFileSync(file, 'utf8')));
      return;
    }
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    requests: () => asked.slice(),
    serveFrom: (other) => { folder = other; },
    close: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}

// A sound server of the browser's own, playing into a null sink at the
// speed of a sound card, for machines without one (Chromium has its own fake
// device). The environment that points a browser at it; the server ends with
// the test process.
const servers = new Set();
process.on('exit', () => { for (const server of servers) server.kill(); });
async function soundServer() {
  if (process.env.MUGSLEY_SOUND_SERVER === '0') return {};
  const folder = scratchFolder('mugsley-sound-');
  const socket = path.join(folder, 'native');
  const server = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--log-target=stderr',
                                      '-L', `module-native-protocol-unix auth-anonymous=1 socket=${socket}`, '-L', 'module-null-sink'],
                       { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder }, stdio: 'ignore' });
  // It keeps no test process alive, and ends with it.
  server.unref();
  servers.add(server);
  await waitFor('the sound server', () => fs.existsSync(socket) || server.exitCode !== null);
  return server.exitCode === null ? { PULSE_SERVER: `unix:${socket}` } : {};
}

// The engine's browser in a fresh profile (or `userDataDir`), sound
// allowed without a gesture. Chromium headless, with the flags that keep it
// off the network it has none of; `app` opens that address as an installed
// app's window (display-mode standalone). Firefox headless, touch events on
// when `touch` (it emulates touch no other way). WebKit in its own Xvfb.
export async function launch({ userDataDir, app, touch } = {}) {
  const profile = userDataDir || scratchFolder(`mugsley-${ENGINE}-`);
  if (ENGINE === 'webkit') return { browser: await launchWebKit({ limit: WAIT_LIMIT_MS, env: await soundServer() }), profile };
  if (ENGINE === 'firefox') {
    const browser = await puppeteer.launch({
      env: { ...process.env, ...(await soundServer()) },
      browser: 'firefox',
      executablePath: process.env.MUGSLEY_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      protocolTimeout: WAIT_LIMIT_MS * 2,
      args: ['--width=1024', '--height=768'],
      extraPrefsFirefox: {
        'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0,
        // A touch screen: touch events, and a coarse pointer that cannot hover.
        'dom.w3c_touch_events.enabled': touch ? 1 : 0,
        // and scroll bars over the page, as a phone's.
        ...(touch ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1, 'widget.gtk.overlay-scrollbars.enabled': true,
                      'ui.useOverlayScrollbars': 1 } : {}),
        // No background timer throttling, as Chromium's flags below.
        'dom.min_background_timeout_value': 4, 'dom.timeout.enable_budget_timer_throttling': false,
        'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false,
      },
      defaultViewport: { width: 1000, height: 760 },
    });
    return { browser, profile };
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.MUGSLEY_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout: WAIT_LIMIT_MS * 2,
    // MUGSLEY_CHROMIUM_GPU=1: Chromium's default drawing (its software GL), as a player's browser draws.
    args: [
      '--headless=new', '--no-sandbox', ...(process.env.MUGSLEY_CHROMIUM_GPU === '1' ? [] : ['--disable-gpu']), '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required',
      '--window-size=1024,768', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
      ...(app ? [`--app=${app}`] : []),
    ],
    defaultViewport: { width: 1000, height: 760 },
  });
  return { browser, profile };
}

// The player's eyes, inside the page: the canvas compared with the pictures
// of media/ as the browser decodes them. A picture shows at (x, y) when its
// opaque pixels differ from the frame's by less than `limit` on average.
function sight() {
  const pictures = {};
  const frame = () => {
    const c = document.getElementById('canvas');
    return c.getContext('2d').getImageData(0, 0, c.width, c.height);
  };
  const difference = (f, p, x, y) => {
    let sum = 0, n = 0;
    for (let j = 0; j < p.h; ++j) {
      for (let i = 0; i < p.w; ++i) {
        const a = (j * p.w + i) * 4;
        if (p.d[a + 3] !== 255 || x + i < 0 || y + j < 0 || x + i >= f.width || y + j >= f.height) continue;
        const b = ((y + j) * f.width + x + i) * 4;
        sum += Math.abs(p.d[a] - f.data[b]) + Math.abs(p.d[a + 1] - f.data[b + 1]) + Math.abs(p.d[a + 2] - f.data[b + 2]);
        n += 3;
      }
    }
    return n ? sum / n : 255;
  };
  window.__sight = {
    // A picture the page cannot read is one the eyes never see.
    async load(name, url) {
      let b;
      try {
        b = await createImageBitmap(await (await fetch(url)).blob(), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      } catch {
        delete pictures[name];
        return;
      }
      const c = new OffscreenCanvas(b.width, b.height);
      const g = c.getContext('2d');
      g.drawImage(b, 0, 0);
      pictures[name] = { w: b.width, h: b.height, d: g.getImageData(0, 0, b.width, b.height).data };
    },
    shows(name, x, y, limit = 12) { return !!pictures[name] && difference(frame(), pictures[name], x, y) < limit; },
    // Whether the frame's rectangle is that part of a picture drawn at (0, 0).
    showsPart(name, x, y, w, h, limit = 12) {
      const p = pictures[name];
      if (!p) return false;
      const part = { w, h, d: new Uint8ClampedArray(w * h * 4) };
      for (let j = 0; j < h; ++j) part.d.set(p.d.subarray(((y + j) * p.w + x) * 4, ((y + j) * p.w + x + w) * 4), j * w * 4);
      return difference(frame(), part, x, y) < limit;
    },
    // The x of the picture along row y between x0 and x1, or null.
    find(name, y, x0, x1, limit = 12) {
      const f = frame(), p = pictures[name];
      if (!p) return null;
      let best = null, bestD = limit;
      for (let x = x0; x <= x1; ++x) {
        const d = difference(f, p, x, y);
        if (d < bestD) { bestD = d; best = x; }
      }
      return best;
    },
    // Pixels of the rectangle within `tolerance` of the colour.
    count(x, y, w, h, [r, g, b], tolerance = 40) {
      const f = frame();
      let n = 0;
      for (let j = y; j < y + h; ++j) {
        for (let i = x; i < x + w; ++i) {
          const k = (j * f.width + i) * 4;
          if (Math.abs(f.data[k] - r) <= tolerance && Math.abs(f.data[k + 1] - g) <= tolerance &&
              Math.abs(f.data[k + 2] - b) <= tolerance) ++n;
        }
      }
      return n;
    },
    // A fingerprint of a rectangle, to tell whether anything in it changed.
    print(x, y, w, h) {
      const f = frame();
      let hash = 0;
      for (let j = y; j < y + h; ++j)
        for (let i = x; i < x + w; ++i) hash = (Math.imul(hash, 31) + f.data[(j * f.width + i) * 4 + 1]) | 0;
      return hash;
    },
  };
}

// The pictures the scenarios look for, by the names they use.
export const PICTURES = {
  start: 'startFrame.jpg', three: 'startFrame3.jpg', two: 'startFrame2.jpg', one: 'startFrame1.jpg',
  level1: 'level1.jpg', mug: 'boccale.png', barmanLeft: 'mugsleyLeft.png', barman: 'mugsley.png', leaderboard: 'classifica.jpg',
};

// Opens the game's page; `before` runs in the page before any of its
// scripts; `quota` bytes are all the site may store (set before its first
// use); `requests` gets every URL the page asks for; `viewport` is the
// window's (a phone's, with touch) from the start; `window` opens it in a
// window of its own, beside the others, not a tab hiding them.
export async function openGame(browser, url, { before, environment, quota, requests, viewport, window } = {}) {
  const page = await browser.newPage(window && ENGINE !== 'webkit' ? { type: 'window' } : undefined);
  if (viewport) await page.setViewport(viewport);
  if (requests) page.on('request', (r) => requests.push(r.url()));
  if (quota) {
    if (!DEVTOOLS) throw new Error(`a quota needs Chromium's DevTools protocol, which ${ENGINE} has not`);
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: quota });
    // Chromium keeps the override out of what navigator.storage.estimate()
    // tells the page: the page is told it, as a browser with that little room tells it.
    await page.evaluateOnNewDocument((q) => {
      const estimate = StorageManager.prototype.estimate;
      StorageManager.prototype.estimate = async function () { return { ...(await estimate.call(this)), quota: q }; };
    }, quota);
  }
  page.setDefaultTimeout(WAIT_LIMIT_MS);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(sight);
  if (environment) await page.evaluateOnNewDocument((env) => { window.mugsleyEnvironment = env; }, environment);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  await lookAt(page);
  return { page, log };
}

// The set-up most scenarios share: the zip's files served (or those
// `folder()` makes), the engine's browser (`browser` as launch's options), the
// game's page opened (the other options as openGame's), then `ready(game)`.
// The fields fill in before the first test; the page's log is printed when
// a test failed; all is closed at the end.
export function gameOnPage({ folder, browser: how, ready, ...options } = {}) {
  const game = { log: [] };
  before(async () => {
    game.site = await serve(folder ? folder() : unpackZip(process.env.MUGSLEY_WEB_ZIP));
    ({ browser: game.browser, profile: game.profile } = await launch(how));
    ({ page: game.page, log: game.log } = await openGame(game.browser, game.site.url, options));
    if (ready) await ready(game);
  });
  after(async () => {
    if (process.exitCode) console.log(game.log.join('\n'));
    await game.browser?.close();
    await game.site?.close();
  });
  return game;
}

// The set-up of scenarios opening several games of their own: the zip's
// files served and the engine's browser launched before the first test, both
// handed to `took(site, browser)`. Returns the list the scenario pushes its
// opened games onto: their logs are printed when a test failed; all is
// closed at the end.
export function siteAndBrowser(took) {
  const pages = [];
  let site, browser;
  before(async () => {
    site = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
    ({ browser } = await launch());
    took(site, browser);
  });
  after(async () => {
    if (process.exitCode) for (const { log } of pages) console.log(log.join('\n'));
    await browser?.close();
    await site?.close();
  });
  return pages;
}

// Gives the page's eyes the pictures again, as after a reload.
export async function lookAt(page) {
  // A page served whole by the service worker to WebKit has no eyes yet.
  if (ENGINE === 'webkit') await page.evaluate(`window.__sight || (${sight})()`);
  await page.evaluate(async (pictures) => {
    for (const [name, file] of Object.entries(pictures)) await window.__sight.load(name, `media/${file}`);
  }, PICTURES);
}

// Waits until check() (in node) returns something true; its last answer is
// in the message when the limit runs out.
export async function waitFor(what, check, { limit = WAIT_LIMIT_MS, every = 50 } = {}) {
  const until = Date.now() + limit;
  let last;
  for (;;) {
    last = await check();
    if (last) return last;
    if (Date.now() > until) throw new Error(`gave up waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, every));
  }
}

// A file of the player's folder, as the game left it in the page's file system; null when missing.
export async function playerFile(page, name, folder = '/home/web_user/.local/share/mugsley') {
  return page.evaluate((p) => {
    try {
      return new TextDecoder('latin1').decode(Module.FS.readFile(p));
    } catch (e) {
      return null;
    }
  }, `${folder}/${name}`);
}

// A key as the player presses it: down, a moment, up.
export async function press(page, key) {
  await page.keyboard.down(key);
  await new Promise((resolve) => setTimeout(resolve, 30));
  await page.keyboard.up(key);
}

// A tap of a finger at a point of the 800 by 550 frame, wherever the page
// shows it (the page's viewport has touch).
export async function tap(page, x, y) {
  const [cx, cy] = await page.evaluate((x, y) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left + (x + 0.5) * r.width / 800, r.top + (y + 0.5) * r.height / 550];
  }, x, y);
  await page.touchscreen.tap(cx, cy);
}

// Where the game keeps the table in the page: the player's data folder.
export const DATA = '/home/web_user/.local/share/mugsley';

// The leaderboard's yellow line asking for a name.
export const askingForName = (page) =>
  page.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) > 80);

// The leaderboard's card about the file: parchment below the table, a red title on it.
export const troubleCard = (page) =>
  page.evaluate(() => window.__sight.count(120, 462, 560, 76, [246, 231, 193], 8) > 3000 &&
                      window.__sight.count(200, 462, 400, 24, [163, 32, 42], 40) > 30);

// From the start screen to the name entry, nobody served: on a late bar
// (MUGSLEY_TEST_LEVEL) the customers soon take the three lives.
export async function playToTheName(page) {
  await waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await press(page, ' ');
  await waitFor('the name asked for', () => askingForName(page));
}

// In the page: `text` at the start of `size` bytes stored as the file `key`,
// by something other than the game (no record of its size beside it).
export function plantTable(key, text, size) {
  return new Promise((resolve, reject) => {
    const bytes = new Uint8Array(size).fill(120);
    bytes.set(new TextEncoder().encode(text));
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: bytes }, key);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// A file as the browser stores it for the site (not the page's memory of
// it): the text, or null when the browser holds none.
export async function storedFile(page, name, folder = DATA) {
  return page.evaluate((key) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user');
    // Looking never makes the database: a missing one is nothing stored.
    open.onupgradeneeded = () => open.transaction.abort();
    open.onerror = () => (open.error?.name === 'AbortError' ? resolve(null) : reject(open.error));
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
      const get = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(key);
      get.onsuccess = () => {
        db.close();
        resolve(get.result && get.result.contents ? new TextDecoder('latin1').decode(get.result.contents) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }), `${folder}/${name}`);
}

// Types `letters` as the record's name (none: the name as typed so far) and
// saves it; the stored table once `saved(table)` says it holds the record.
export async function saveRecord(page, letters, what, saved) {
  for (const key of letters) await press(page, key);
  await press(page, 'Enter');
  return waitFor(what, async () => {
    const t = await storedFile(page, 'classifica.txt');
    return t && saved(t) ? t : null;
  });
}
