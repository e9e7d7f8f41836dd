// WebKit (the engine of Safari and of every browser on an iPhone), driven as
// the scenarios drive the other engines: WebKitGTK's MiniBrowser on an Xvfb of
// its own, through WebKitWebDriver's W3C WebDriver endpoint, over fetch. The
// browser and page objects answer the part of puppeteer's interface the
// scenarios use: evaluate, keys, clicks and chosen files as a player sends them, windows,
// reloads, screenshots, console lines.
//
// Classic WebDriver has no script that runs before the page's own, so
// evaluateOnNewDocument hands its scripts to preludeFor: the test's server
// puts a script PRELUDE_URL first in every page's HTML (see serve in lib.mjs),
// and answers it with the scripts of the page asking (asked for with
// ?prelude=<id>, which the service worker ignores), or of the page that
// navigated last when a copy of the service worker's asks.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const MINIBROWSER = process.env.MUGSLEY_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const DRIVER = process.env.MUGSLEY_WEBKITDRIVER || '/usr/bin/WebKitWebDriver';

// The scripts each page asked to run before the page's own, by id.
const preludes = new Map();
let nextPrelude = 1;
export const preludeFor = (id) => preludes.get(id);
export const PRELUDE_URL = '__mugsley-prelude.js';

// WebDriver's codes for the keys puppeteer names.
const KEYS = {
  Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012',
  ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017', Meta: '\uE03D',
};
for (let n = 1; n <= 12; ++n) KEYS[`F${n}`] = String.fromCharCode(0xE031 + n - 1);
const keyCode = (key) => KEYS[key] ?? key;

const freePort = () => new Promise((resolve, reject) => {
  const s = net.createServer();
  s.once('error', reject);
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

async function until(what, check, limit) {
  const end = Date.now() + limit;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`webkit: gave up waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// An X server of the browser's own, large enough for a desktop's window.
async function startXvfb(limit) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mugsley-xvfb-')), 'display');
  const fd = fs.openSync(file, 'w');
  // The file is the child's descriptor 3, where Xvfb writes its display's number.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', fd] });
  fs.closeSync(fd);
  // The number is whole once its line ends.
  const display = await until('the X server', () => {
    const t = fs.readFileSync(file, 'utf8');
    return t.endsWith('\n') ? `:${t.trim()}` : null;
  }, limit);
  return { xvfb, display };
}

class Keyboard {
  constructor(page) { this.page = page; }
  act(actions) {
    return this.page.run(() => this.page.browser.send('POST', 'actions', { actions: [{ type: 'key', id: 'keyboard', actions }] }));
  }
  down(key) { return this.act([{ type: 'keyDown', value: keyCode(key) }]); }
  up(key) { return this.act([{ type: 'keyUp', value: keyCode(key) }]); }
  press(key) { return this.act([{ type: 'keyDown', value: keyCode(key) }, { type: 'keyUp', value: keyCode(key) }]); }
  async type(text) { for (const c of text) await this.press(c); }
}

class Mouse {
  constructor(page) { this.page = page; }
  click(x, y) {
    return this.page.run(() => this.page.browser.send('POST', 'actions', { actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
    }] }));
  }
}

// What the page's console said and what it threw, kept in the page until
// the driver fetches it (WebKitWebDriver passes on no console).
function consoleKept() {
  const kept = window.__mugsleyConsole = [];
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const said = console[type];
    console[type] = function (...args) {
      kept.push({ type, text: args.map(String).join(' ') });
      return said.apply(this, args);
    };
  }
  window.addEventListener('error', (e) => kept.push({ type: 'pageerror', text: e.error?.message ?? e.message }));
  window.addEventListener('unhandledrejection', (e) => kept.push({ type: 'pageerror', text: String(e.reason?.message ?? e.reason) }));
}

// An address without the prelude's mark goto adds.
function withoutPrelude(href) {
  const u = new URL(href);
  if (!u.searchParams.has('prelude')) return href;
  u.searchParams.delete('prelude');
  return u.href;
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.address = 'about:blank';
    this.listeners = { console: [], pageerror: [], request: [] };
    this.prelude = nextPrelude++;
    preludes.set(this.prelude, [`(${consoleKept})();`]);
    this.keyboard = new Keyboard(this);
    this.mouse = new Mouse(this);
    this.watch = setInterval(() => this.run(() => this.fetchConsole()).catch(() => {}), 200);
  }
  // One command at a time in the browser, in this page's window.
  run(f) {
    return this.browser.run(async () => {
      await this.browser.switchTo(this.handle);
      return f();
    });
  }
  async fetchConsole() {
    const said = await this.script('const k = window.__mugsleyConsole || []; return k.splice(0, k.length);', []);
    for (const { type, text } of said || []) {
      if (type === 'pageerror') for (const f of this.listeners.pageerror) f(new Error(text));
      else for (const f of this.listeners.console) f({ text: () => text, type: () => type });
    }
  }
  // Arguments go as JSON, an undefined one kept undefined (JSON has none).
  script(body, args) {
    const sent = JSON.stringify(args.map((a) => (a === undefined ? { __undefined: true } : a)));
    const script = `const done = arguments[arguments.length - 1],
        args = ${sent}.map((a) => (a && a.__undefined === true ? undefined : a));
      Promise.resolve().then(() => { ${body}; }).then(
        (v) => done({ value: v === undefined ? null : v, undefined: v === undefined }),
        (e) => done({ error: String(e && e.message || e) }));`;
    return this.browser.send('POST', 'execute/async', { script, args: [] }).then((r) => {
      if (r && r.error) throw new Error(`Evaluation failed: ${r.error}`);
      return r.undefined ? undefined : r.value;
    });
  }
  on(event, f) { (this.listeners[event] ||= []).push(f); }
  setDefaultTimeout() {}
  async evaluateOnNewDocument(f, ...args) {
    preludes.get(this.prelude).push(typeof f === 'string' ? f : `(${f})(...${JSON.stringify(args)});`);
  }
  goto(url) {
    const u = new URL(url);
    if (u.protocol.startsWith('http')) u.searchParams.set('prelude', this.prelude);
    return this.run(async () => {
      await this.browser.send('POST', 'url', { url: u.href });
      this.address = withoutPrelude(await this.browser.send('GET', 'url'));
    });
  }
  reload() { return this.run(() => this.browser.send('POST', 'refresh', {})); }
  goBack() {
    return this.run(async () => {
      await this.browser.send('POST', 'back', {});
      this.address = withoutPrelude(await this.browser.send('GET', 'url'));
    });
  }
  // The next document loaded in this window, however it came.
  async waitForNavigation() {
    await this.run(() => this.script('window.__mugsleyLeft = true', []));
    await until('the next page loaded', () => this.run(() => this.script(
      'return !window.__mugsleyLeft && document.readyState === "complete"', [])).catch(() => false), this.browser.limit);
    this.address = withoutPrelude(await this.run(() => this.browser.send('GET', 'url')));
  }
  // The address as the test asked for it, as of the last navigation this
  // side waited for (puppeteer's is known without asking, so it is no promise).
  url() { return this.address; }
  // f runs in the page with args (JSON); its promise is waited for; an error
  // in it is thrown here with its message.
  evaluate(f, ...args) {
    const body = typeof f === 'function' ? `return (${f}).apply(null, args)` : `return (${f})`;
    return this.run(() => this.script(body, args));
  }
  // An element, as far as the scenarios use one: a file input given a file
  // as the player chooses it (WebDriver's keys sent to a file input).
  async $(selector) {
    return {
      uploadFile: (file) => this.run(async () => {
        const found = await this.browser.send('POST', 'element', { using: 'css selector', value: selector });
        await this.browser.send('POST', `element/${Object.values(found)[0]}/value`, { text: file });
      }),
    };
  }
  bringToFront() { return this.run(() => {}); }
  setViewport({ width, height }) {
    return this.run(async () => {
      // The window is the page and MiniBrowser's own bars: set, measure, set again.
      const inner = () => this.script('return [innerWidth, innerHeight]', []);
      await this.browser.send('POST', 'window/rect', { width, height });
      const [w, h] = await inner();
      const rect = await this.browser.send('GET', 'window/rect');
      await this.browser.send('POST', 'window/rect', { width: rect.width + width - w, height: rect.height + height - h });
      await until('the window at its size', async () => {
        const [w2, h2] = await inner();
        return w2 === width && h2 === height;
      }, 20000).catch(() => {});
    });
  }
  async screenshot({ path: file, clip, encoding } = {}) {
    // WebKitGTK answers with the page's next picture on the screen, and a
    // page with nothing to draw (a game waiting for a key) may never show
    // another: one pixel of it changed, too faintly to see, makes one.
    let png = Buffer.from(await this.run(async () => {
      await this.script(`let d = document.getElementById('__mugsleyPaint');
        if (!d) {
          d = document.createElement('div');
          d.id = '__mugsleyPaint';
          d.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647';
          document.documentElement.appendChild(d);
        }
        d.style.background = d.style.background === 'rgba(0, 0, 0, 0.01)' ? 'rgba(0, 0, 0, 0.02)' : 'rgba(0, 0, 0, 0.01)';
        return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(1))));`, []);
      return this.browser.send('GET', 'screenshot');
    }), 'base64');
    if (clip) {
      png = execFileSync('convert', ['png:-', '-crop', `${Math.round(clip.width)}x${Math.round(clip.height)}+${Math.round(clip.x)}+${Math.round(clip.y)}`,
                                     '+repage', 'png:-'], { input: png });
    }
    if (file) fs.writeFileSync(file, png);
    return encoding === 'base64' ? png.toString('base64') : png;
  }
  // The last window stays, blank, for the next page: the session ends with it.
  close() {
    clearInterval(this.watch);
    return this.run(async () => {
      this.browser.pages = this.browser.pages.filter((p) => p !== this);
      if (!this.browser.pages.length) {
        await this.browser.send('POST', 'url', { url: 'about:blank' });
        this.browser.spare = this.handle;
        return;
      }
      await this.browser.send('DELETE', 'window');
      this.browser.current = null;
    });
  }
}

class Browser {
  async start({ limit, env }) {
    this.limit = limit;
    const { xvfb, display } = await startXvfb(limit);
    this.xvfb = xvfb;
    this.port = await freePort();
    // What the driver, the browser and its web processes say, for a failure's report.
    this.logFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mugsley-webkit-')), 'browser.log');
    const logFd = fs.openSync(this.logFile, 'a');
    this.queue = Promise.resolve();
    this.driver = spawn(DRIVER, [`--port=${this.port}`], {
      // Without a GPU, WebKitGTK's DMA-BUF renderer on Xvfb now and then
      // traps in the web process (libwebkit2gtk, invalid opcode): its
      // shared-memory renderer instead.
      env: { ...process.env, ...env, DISPLAY: display, WEBKIT_DISABLE_DMABUF_RENDERER: '1' },
      stdio: ['ignore', logFd, logFd],
    });
    fs.closeSync(logFd);
    // Nothing of it outlives the test, however the test ends.
    this.ended = () => {
      this.driver.kill();
      this.xvfb.kill();
      fs.rmSync(path.dirname(this.logFile), { recursive: true, force: true });
    };
    process.on('exit', this.ended);
    this.base = `http://127.0.0.1:${this.port}`;
    await until('WebKitWebDriver', () => fetch(`${this.base}/status`).then((r) => r.ok, () => false), limit);
    const session = await this.raw('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation', '--media-playback-requires-user-gesture=false'] },
    } } });
    this.session = session.sessionId;
    await this.send('POST', 'timeouts', { script: limit * 2, pageLoad: limit * 2 });
    this.pages = [new Page(this, await this.send('GET', 'window'))];
    this.current = this.pages[0].handle;
    this.fresh = this.pages[0];
    return this;
  }
  run(f) {
    const done = this.queue.then(f);
    this.queue = done.catch(() => {});
    return done;
  }
  async raw(method, url, body) {
    const sent = Date.now();
    let json;
    try {
      // The driver's own limits (a script's, a load's) are twice the wait's:
      // past those, the browser has hung.
      const r = await fetch(this.base + url, { method, headers: { 'Content-Type': 'application/json' },
                                               body: body === undefined ? undefined : JSON.stringify(body),
                                               signal: AbortSignal.timeout((this.limit || 60000) * 2 + 30000) });
      json = await r.json();
    } catch (e) {
      throw new Error(`webkit ${method} ${url}: no answer after ${((Date.now() - sent) / 1000).toFixed(1)} s ` +
                      `(${e.cause?.code || e.cause?.message || e.message})${this.said()}`);
    }
    if (json.value && json.value.error) {
      throw new Error(`webkit ${method} ${url}: ${json.value.error}: ${json.value.message}${this.said()}`);
    }
    return json.value;
  }
  // The end of what the browser said, and whether a process of it died.
  said() {
    let text = '';
    try {
      text = fs.readFileSync(this.logFile, 'utf8').split('\n').filter((l) => l.trim() && !/dbus-launch/.test(l)).slice(-20).join('\n');
    } catch {}
    const exit = this.driver.exitCode !== null || this.driver.signalCode ? ` (WebKitWebDriver ended: ${this.driver.exitCode ?? this.driver.signalCode})` : '';
    return text || exit ? `\n-- the browser's log${exit}:\n${text}` : '';
  }
  send(method, command, body) { return this.raw(method, `/session/${this.session}/${command}`, body); }
  async switchTo(handle) {
    if (this.current === handle) return;
    await this.send('POST', 'window', { handle });
    this.current = handle;
  }
  async newPage() {
    // The window MiniBrowser opened with the session is the first page.
    if (this.fresh) {
      const page = this.fresh;
      this.fresh = null;
      return page;
    }
    // The last page's window, left blank when it closed.
    let handle = this.spare;
    this.spare = null;
    if (!handle) {
      ({ handle } = await this.run(async () => {
        if (!this.current) await this.switchTo(this.pages[0].handle);
        return this.send('POST', 'window/new', { type: 'window' });
      }));
    }
    const page = new Page(this, handle);
    this.pages.push(page);
    return page;
  }
  async version() { return 'WebKitGTK MiniBrowser'; }
  async close() {
    for (const page of this.pages) clearInterval(page.watch);
    try {
      await this.run(() => this.raw('DELETE', `/session/${this.session}`));
    } catch {}
    this.ended();
    process.off('exit', this.ended);
  }
}

// `env`: what the browser's environment adds (a sound server).
export async function launchWebKit({ limit, env = {} }) {
  return new Browser().start({ limit, env });
}
