// A page navigated elsewhere a moment after Enter keeps the record just
// confirmed, as a tab closed at once does: the next visit's table holds it,
// and so does the browser's storage. Also where the store begun as the page
// went is lost with it: the journal written then is taken at the next start,
// and dropped once stored. Also where the browser keeps the page left in its
// back-forward cache (WebKit does): Back brings a game that plays.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';

import { launch, lookAt, openGame, playToTheName, playerFile, press, serve, storedFile, test, unpackZip, waitFor } from './lib.mjs';

let site;
const browsers = [], logs = [];

before(async () => {
  site = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
});

after(async () => {
  if (process.exitCode) for (const log of logs) console.log(log.join('\n'));
  for (const b of browsers) await b.close();
  await site?.close();
});

const names = (table) => (table || '').split('\n').map((l) => l.replace(/^-?\d+ /, '').trimEnd()).filter((n) => n);

// Ways a page is left right after the key goes down: the browser told to go
// elsewhere, and the page's own script sending it there.
const leaving = [
  ['the browser going to another page', (page) => page.goto(`${site.url}icon.png`)],
  ...[0, 2, 5].map((ms) => [`the page setting location.href ${ms} ms later`, async (page) => {
    const went = page.waitForNavigation({ waitUntil: 'load' });
    await page.evaluate((url, ms) => { setTimeout(() => { location.href = url; }, ms); }, `${site.url}icon.png`, ms);
    await went;
  }]),
];

// The browser losing every transaction begun as the page goes.
const storesLost = () => {
  const begin = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function(...args) {
    if (window.Module?.mugsleyStorage?.going) throw new DOMException('lost as the page went', 'AbortError');
    return begin.apply(this, args);
  };
};

const JOURNAL = 'mugsley journal /home/web_user';

const cases = [
  ...leaving.map(([how, leave]) => [how, leave, undefined]),
  ...leaving.slice(0, 2).map(([how, leave]) => [`${how}, its store lost`, leave, storesLost]),
];

for (const [how, leave, script] of cases) {
  test(`a page left by ${how} just after Enter keeps the record`, async () => {
    const { browser } = await launch();
    browsers.push(browser);
    const { page, log } = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: script });
    logs.push(log);
    await playToTheName(page);
    for (const key of 'swift') await press(page, key);
    await Promise.all([page.keyboard.down('Enter'), leave(page)]);
    assert.match(page.url(), /icon\.png$/);
    // Back on the site: the table read at the start holds the record, and
    // the browser's storage does, once the page has started.
    const { page: again, log: log2 } = await openGame(browser, site.url);
    logs.push(log2);
    await waitFor('the record in the table read at the start', async () =>
      names(await playerFile(again, 'classifica.txt')).includes('Swift'));
    await waitFor('the record in the browser\'s storage', async () =>
      names(await storedFile(again, 'classifica.txt')).includes('Swift'));
    await waitFor('the journal dropped', () => again.evaluate((key) => localStorage.getItem(key) === null, JOURNAL));
  });
}

test('a page left just after Enter and come back to by Back plays again, the record in its table', async () => {
  const { browser } = await launch();
  browsers.push(browser);
  const { page, log } = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' } });
  logs.push(log);
  await playToTheName(page);
  for (const key of 'back') await press(page, key);
  await Promise.all([page.keyboard.down('Enter'), leaving[0][1](page)]);
  await page.goBack({ waitUntil: 'load' });
  // A page the cache gave back starts anew; until then its game is over.
  await waitFor('a game running on the start picture', async () => {
    try {
      await lookAt(page);
      return await page.evaluate(() => !window.Module?.mugsleyGoing && window.__sight.shows('start', 100, 50));
    } catch {
      return false;  // the page going as it starts anew
    }
  });
  assert.ok(names(await playerFile(page, 'classifica.txt')).includes('Back'), 'the record in the table');
  await playToTheName(page);
});
