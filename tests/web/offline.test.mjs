// The site as an app: installable as Chromium judges it, playable with no
// server after one visit, replaced whole by a new version put on the host
// (a page never gets files of two versions), and a page opened as a file
// says how to serve it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before } from 'node:test';

import { ENGINE, launch, lookAt, onlyWithDevTools, openGame, press, scratchFolder, serve, test, unpackZip, waitFor } from './lib.mjs';

let folder, browser;
const servers = [];

before(async () => {
  folder = unpackZip(process.env.MUGSLEY_WEB_ZIP);
  ({ browser } = await launch());
});

after(async () => {
  await browser?.close();
  for (const s of servers) await s.close();
});

async function host(from) {
  const s = await serve(from);
  servers.push(s);
  return s;
}

const showsStart = (page) => page.evaluate(() => window.__sight.shows('start', 100, 50));
const pauseCard = (page) => page.evaluate(() => window.__sight.count(250, 225, 300, 100, [246, 231, 193], 8) > 5000);

// Once the service worker holds every file of the page's version.
async function keptWhole(page) {
  await waitFor('the site kept whole', () => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg?.active) return false;
    const list = await (await fetch('files.json', { cache: 'no-store' })).json();
    const cache = await caches.open(`mugsley-${list.build}`);
    return (await cache.keys()).length === list.files.length + list.site.length + 1;
  }));
}

test('Chromium finds the site installable', { skip: onlyWithDevTools }, async () => {
  const site = await host(folder);
  const { page } = await openGame(browser, site.url);
  await waitFor('the start picture', () => showsStart(page));
  await keptWhole(page);
  const cdp = await page.createCDPSession();
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const { errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Mugsley');
  assert.match(manifest.display, /^(fullscreen|standalone)$/);
  assert.equal(manifest.orientation, 'landscape');
  for (const icon of manifest.icons) {
    const got = await page.evaluate(async (src) => (await fetch(src)).status, icon.src);
    assert.equal(got, 200, `${icon.src} is there`);
  }
  await page.close();
});

test('after one visit the game loads and plays with the server gone', async () => {
  const site = await host(folder);
  const { page } = await openGame(browser, site.url);
  await waitFor('the start picture', () => showsStart(page));
  await keptWhole(page);
  await site.close();
  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await waitFor('the start picture, offline', () => showsStart(page));
  await press(page, ' ');
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50) ||
                                                             window.__sight.shows('two', 100, 50)));
  await page.close();
});

// What a new version on the host looks like to a browser: another build,
// one of its pictures changed (its start picture is the third bar's).
function newVersion(from) {
  const to = scratchFolder('mugsley-v2-');
  fs.cpSync(from, to, { recursive: true });
  const list = JSON.parse(fs.readFileSync(path.join(to, 'files.json'), 'utf8'));
  const build = `${list.build.slice(0, 8)}fe2e2e2e`;
  fs.copyFileSync(path.join(to, 'media/level3.jpg'), path.join(to, 'media/startFrame.jpg'));
  for (const f of list.files) if (f.url === 'media/startFrame.jpg') f.size = fs.statSync(path.join(to, f.url)).size;
  for (const name of ['index.html', 'sw.js']) {
    const file = path.join(to, name);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(list.build, build));
  }
  for (const f of list.site) f.size = fs.statSync(path.join(to, f.url)).size;
  fs.writeFileSync(path.join(to, 'files.json'), JSON.stringify({ ...list, build }));
  return { to, old: list.build, build };
}

// The sizes of the game's own files as the page handed them to the game,
// against those a version's files.json lists.
async function filesOfVersion(page, folder) {
  const list = JSON.parse(fs.readFileSync(path.join(folder, 'files.json'), 'utf8'));
  const expected = Object.fromEntries(list.files.filter((f) => f.url.startsWith('media/')).map((f) => [f.url, f.size]));
  const got = await page.evaluate((urls) => Object.fromEntries(urls.map((u) => {
    try {
      return [u, Module.FS.stat(`/usr/share/games/mugsley/${u}`).size];
    } catch {
      return [u, null];
    }
  })), Object.keys(expected));
  return { expected, got };
}

test('a new version on the host replaces the old one whole, never mixed with it', async () => {
  const site = await host(folder);
  const { page } = await openGame(browser, site.url);
  await waitFor('the start picture', () => showsStart(page));
  await keptWhole(page);
  const v2 = newVersion(folder);
  site.serveFrom(v2.to);
  // The next start still plays the version it began with, whole, though
  // the host has another now.
  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await waitFor('the old start picture', () => showsStart(page));
  assert.equal(await page.evaluate(() => window.mugsleyBuild), v2.old);
  let files = await filesOfVersion(page, folder);
  assert.deepEqual(files.got, files.expected, 'every file of the old version');
  // Meanwhile the new version arrives whole beside it, and the page offers it...
  await waitFor('the new version kept whole', () => page.evaluate(async (build) => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!reg?.waiting && (await caches.has(`mugsley-${build}`));
  }, v2.build));
  await waitFor('the offer', () => page.evaluate(() => !document.getElementById('update').hidden));
  // ...and takes over at the next start, before the page fetches anything
  // (the page starts once more, on it).
  await page.reload({ waitUntil: 'load' });
  await waitFor('the new version playing', () => page.evaluate(() => window.mugsleyBuild).then(
    (build) => build === v2.build, () => false));
  await waitFor('the game shown', () => page.evaluate(() => document.getElementById('cover').hidden));
  files = await filesOfVersion(page, v2.to);
  assert.deepEqual(files.got, files.expected, 'every file of the new version');
  await page.close();
});

// Before the page's scripts: the page's first request that the waiting
// version take over is lost, as when the worker does not answer (the other
// tab of the old version keeps it waiting); each later one goes.
function firstTakeOverLost() {
  const post = ServiceWorker.prototype.postMessage;
  let lost = false;
  ServiceWorker.prototype.postMessage = function (message, ...rest) {
    if (message === 'take-over' && !lost) {
      lost = true;
      return undefined;
    }
    return post.call(this, message, ...rest);
  };
}

test('a new version that takes over late never restarts a game in progress', async () => {
  const site = await host(folder);
  const { page } = await openGame(browser, site.url, { before: firstTakeOverLost });
  await waitFor('the start picture', () => showsStart(page));
  await keptWhole(page);
  const { page: otherTab } = await openGame(browser, site.url, { window: true });
  await page.bringToFront();
  const v2 = newVersion(folder);
  site.serveFrom(v2.to);
  await page.reload({ waitUntil: 'load' });
  await waitFor('the new version waiting', () => page.evaluate(async (build) => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!reg?.waiting && (await caches.has(`mugsley-${build}`));
  }, v2.build));
  // The next start asks it to take over, is not answered, and plays the old one.
  await page.reload({ waitUntil: 'load' });
  await lookAt(page);
  await waitFor('the old version playing', () => page.evaluate(() => window.mugsleyBuild).then((b) => b === v2.old, () => false));
  await waitFor('the start picture', () => showsStart(page));
  await press(page, ' ');
  await waitFor('the countdown', () => page.evaluate(() => window.__sight.shows('three', 100, 50) || window.__sight.shows('two', 100, 50)));
  await page.evaluate(() => { window.__thisPage = true; });
  // Paused in play: the game cannot end while a slow machine takes its time
  // over the take-over.
  await waitFor('the play after the countdown', () => page.evaluate(() => !['three', 'two', 'one'].some((n) => window.__sight.shows(n, 100, 50))));
  await press(page, 'Escape');
  await waitFor('the pause card', () => pauseCard(page));
  // Now it takes over (the other tabs closed): the game goes on, in this page.
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting.postMessage('take-over'));
  await waitFor('the new version in charge', () => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !reg.waiting && reg.active?.state === 'activated';
  }).catch(() => false));
  await press(page, 'Escape');
  const from = await page.evaluate(() => Module.mugsleyLoop.iterations).catch(() => 0);
  await waitFor('a second of play after it, or another page', () => page.evaluate(
    (n) => !window.__thisPage || Module.mugsleyLoop.iterations >= n + 60, from).catch(() => true));
  assert.deepEqual(await page.evaluate(() => [window.__thisPage, window.mugsleyBuild]), [true, v2.old], 'the page started again');
  await otherTab.close();
  await page.close();
});

// Before the page's scripts: each page of the tab that starts playing notes
// the version it reports, in the tab's own list.
function noteVersions() {
  let build;
  Object.defineProperty(window, 'mugsleyBuild', {
    configurable: true,
    get: () => build,
    set: (b) => {
      build = b;
      sessionStorage.setItem('played', `${sessionStorage.getItem('played') || ''}${b} `);
    },
  });
}
const played = (page) => page.evaluate(() => (sessionStorage.getItem('played') || '').split(' ').filter((b) => b)).catch(() => []);

// The tab loaded again, as the player does (or by `how`): the versions its
// pages started playing since, once one has.
async function reloaded(page, how = (p) => p.reload({ waitUntil: 'load' })) {
  await page.evaluate(() => sessionStorage.removeItem('played'));
  await how(page);
  return waitFor('a version playing', async () => {
    const got = await played(page);
    return got.length && got;
  });
}

// The site's pages of the old version open in `tabs`, the new version put
// on the host and kept whole beside it, offered in every tab.
async function newVersionOffered(site, tabs) {
  const v2 = newVersion(folder);
  site.serveFrom(v2.to);
  // A page's start looks for a new version on the host.
  await tabs[0].reload({ waitUntil: 'load' });
  for (const tab of tabs) {
    await waitFor('the offer', () => tab.evaluate(() => !document.getElementById('update').hidden).catch(() => false));
  }
  return v2;
}

// `later` runs before the page's scripts from the next load on.
async function oldVersionTabs(site, count, later) {
  const tabs = [];
  for (let i = 0; i < count; ++i) {
    const { page } = await openGame(browser, site.url, { before: noteVersions, window: count > 1 });
    await waitFor('the start picture', () => showsStart(page));
    if (later) await page.evaluateOnNewDocument(later);
    tabs.push(page);
  }
  await keptWhole(tabs[0]);
  return tabs;
}

// A click of the mouse on the page's element, scrolled to first.
async function clickOn(page, selector) {
  const [x, y] = await page.evaluate((s) => {
    const e = document.querySelector(s);
    e.scrollIntoView({ block: 'center' });
    const r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }, selector);
  await page.mouse.click(x, y);
}

// Before the page's scripts: whatever the page asks of the waiting version
// is never carried out, as when the browser holds a take-over back until the
// old worker has nothing left to answer (which it may not have for minutes).
function takeOverHeldBack() {
  const post = ServiceWorker.prototype.postMessage;
  ServiceWorker.prototype.postMessage = function (message, ...rest) {
    return message === 'take-over' ? undefined : post.call(this, message, ...rest);
  };
}

for (const [what, how, later] of [
  ['loaded again at once after the offer', undefined],
  ['loaded again at once after the offer (the take-over its page asks for held back)', undefined, takeOverHeldBack],
  ['whose offer\'s button is pressed', (p) => clickOn(p, '#take')],
]) {
  test(`the only tab ${what} plays the new version`, async () => {
    const site = await host(folder);
    const [page] = await oldVersionTabs(site, 1, later);
    const v2 = await newVersionOffered(site, [page]);
    assert.deepEqual(await reloaded(page, how), [v2.build], 'the first version played after it');
    await waitFor('the game shown', () => page.evaluate(() => document.getElementById('cover').hidden));
    const files = await filesOfVersion(page, v2.to);
    assert.deepEqual(files.got, files.expected, 'every file of the new version');
    // and it is not offered again.
    assert.equal(await page.evaluate(() => document.getElementById('update').hidden), true);
    await page.close();
  });
}

test('of two tabs, the one left after the other closed plays the new version when loaded again', async () => {
  const site = await host(folder);
  const [a, b] = await oldVersionTabs(site, 2);
  const v2 = await newVersionOffered(site, [a, b]);
  await b.close();
  assert.deepEqual(await reloaded(a), [v2.build], 'the first version played after the reload');
  await a.close();
});

test('a tab in the middle of a game goes on with it while another tab takes the new version', {
  skip: ENGINE === 'webkit' && 'WebKitGTK keeps the new version waiting while a tab of the old one plays: no take-over to watch',
}, async () => {
  const site = await host(folder);
  const [playing, other] = await oldVersionTabs(site, 2);
  const v2 = await newVersionOffered(site, [playing, other]);
  await playing.bringToFront();
  await lookAt(playing);
  await press(playing, ' ');
  await waitFor('the countdown', () => playing.evaluate(() => window.__sight.shows('three', 100, 50) || window.__sight.shows('two', 100, 50)));
  await playing.evaluate(() => { window.__thisPage = true; });
  // Paused in play: the game cannot end while a slow machine takes its time
  // over the take-over.
  await waitFor('the play after the countdown', () => playing.evaluate(() => !['three', 'two', 'one'].some((n) => window.__sight.shows(n, 100, 50))));
  await press(playing, 'Escape');
  await waitFor('the pause card', () => pauseCard(playing));
  // The other tab closed and opened again: the new version, asked to take over.
  await other.close();
  const { page: fresh } = await openGame(browser, site.url, { before: noteVersions, window: true });
  await waitFor('the new version playing there', async () => (await played(fresh)).includes(v2.build));
  // It takes over; the game goes on, in its own page.
  await waitFor('the new version in charge', () => fresh.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !reg.waiting && reg.active?.state === 'activated';
  }).catch(() => false));
  await playing.bringToFront();
  await press(playing, 'Escape');
  const from = await playing.evaluate(() => Module.mugsleyLoop.iterations).catch(() => 0);
  await waitFor('a second of play after it, or another page', () => playing.evaluate(
    (n) => !window.__thisPage || Module.mugsleyLoop.iterations >= n + 60, from).catch(() => true));
  assert.deepEqual(await playing.evaluate(() => [window.__thisPage, window.mugsleyBuild]), [true, v2.old], 'the game\'s page started again');
  await fresh.close();
  await playing.close();
});

test('a site that cannot be kept offline says so in one line', async () => {
  // A host whose picture is not the one its list names (a half-done upload).
  const odd = scratchFolder('mugsley-odd-');
  fs.cpSync(folder, odd, { recursive: true });
  fs.appendFileSync(path.join(odd, 'media/level3.jpg'), Buffer.from([0]));
  const site = await host(odd);
  const { page } = await openGame(browser, site.url);
  await waitFor('the start picture', () => showsStart(page));
  const said = await waitFor('the line about it', () => page.evaluate(() => {
    const line = document.getElementById('offline');
    return !line.hidden && line.textContent;
  }));
  assert.match(said, /cannot be kept for playing offline \(media\/level3\.jpg is not of this version/);
  assert.ok(!said.includes('\n'), 'one line');
  await page.close();
});

test('a page opened as a file says in one line how to serve it', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(folder, 'index.html')).href, { waitUntil: 'load' });
  const said = await page.evaluate(() => document.getElementById('status').textContent);
  assert.match(said, /needs to be served/);
  assert.match(said, /make serve-web/);
  assert.ok(!said.includes('\n'), 'one line');
  await page.close();
});
