// What the browser scenarios and the benchmark share: the site served on
// 127.0.0.1, Debian's Chromium driven by puppeteer-core, the game's canvas
// read back, and waits for what a check needs, with generous limits.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// Every wait gives up only after this long: the machines are shared and slow.
export const WAIT_LIMIT_MS = Number(process.env.MUGSLEY_WAIT_LIMIT || 90) * 1000;

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.wav': 'audio/wav', '.ttf': 'font/ttf', '.txt': 'text/plain; charset=utf-8',
};

// The zip's files, unpacked into a scratch folder: what a static host serves.
export function unpackZip(zip) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mugsley-site-'));
  const r = spawnSync('python3', ['-m', 'zipfile', '-e', zip, folder], { stdio: 'inherit' });
  if (r.status !== 0) throw new Error(`cannot unpack ${zip}`);
  return folder;
}

// A plain static server of `folder` on a free port of 127.0.0.1; requests() lists the paths asked for.
export async function serve(folder) {
  const asked = [];
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    asked.push(url);
    const file = path.join(folder, url.endsWith('/') ? url + 'index.html' : url);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, requests: () => asked.slice(), close: () => new Promise((resolve) => server.close(resolve)) };
}

// Chromium headless, in a fresh profile: with the flags that keep it off the
// network it has none of, sound allowed without a gesture.
export async function launch({ userDataDir } = {}) {
  const profile = userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'mugsley-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.MUGSLEY_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout: WAIT_LIMIT_MS * 2,
    args: [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required',
      '--window-size=1024,768', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    ],
    defaultViewport: { width: 1000, height: 760 },
  });
  return { browser, profile };
}

// Opens the game's page; `before` runs in the page before any of its scripts.
export async function openGame(browser, url, { before, environment } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(WAIT_LIMIT_MS);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  if (environment) await page.evaluateOnNewDocument((env) => { window.mugsleyEnvironment = env; }, environment);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  return { page, log };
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

// The canvas's pixels as 0xRRGGBB numbers, row after row: { width, height, at(x, y), rgb }.
export async function frame(page) {
  const { width, height, data } = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Array(c.width * c.height);
    for (let i = 0, j = 0; i < rgb.length; ++i, j += 4) rgb[i] = (d[j] << 16) | (d[j + 1] << 8) | d[j + 2];
    return { width: c.width, height: c.height, data: rgb };
  });
  return { width, height, rgb: data, at: (x, y) => data[y * width + x] };
}

// How many pixels of a rectangle pass `test(rgb)`.
export function count(f, { x, y, w, h }, test) {
  let n = 0;
  for (let j = y; j < y + h; ++j) for (let i = x; i < x + w; ++i) if (test(f.at(i, j))) ++n;
  return n;
}

export const channels = (rgb) => [(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255];
export const near = (rgb, [r, g, b], d = 24) => {
  const [R, G, B] = channels(rgb);
  return Math.abs(R - r) <= d && Math.abs(G - g) <= d && Math.abs(B - b) <= d;
};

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
