// A save the page could not lock: the page leaves right after Enter while
// another tab holds the table's lock, so what is left of the save runs as
// the page goes, waiting for no lock, from the table the page read before
// the other tab saved its record. Whether that store reaches the browser
// or is lost with the page (then the journal is stored at the next start,
// after the other tab's save), both tabs' records are in the table.
import assert from 'node:assert/strict';

import { after, before } from 'node:test';

import { launch, openGame, playToTheName, playerFile, press, saveRecord, serve, storedFile, test, unpackZip, waitFor } from './lib.mjs';

let site;
const browsers = [], pages = [];

before(async () => {
  site = await serve(unpackZip(process.env.MUGSLEY_WEB_ZIP));
});

after(async () => {
  if (process.exitCode) for (const { log } of pages) console.log(log.join('\n'));
  for (const b of browsers) await b.close();
  await site?.close();
});

const names = (table) => (table || '').split('\n').map((l) => l.replace(/^-?\d+ /, '').trimEnd()).filter((n) => n);

// The browser losing every transaction begun as the page goes.
const storesLost = () => {
  const begin = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function(...args) {
    if (window.Module?.mugsleyStorage?.going) throw new DOMException('lost as the page went', 'AbortError');
    return begin.apply(this, args);
  };
};

const LOCK = 'mugsley /home/web_user/.local/share/mugsley/classifica.txt.lock';

async function atTheName(browser, script) {
  const tab = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: script, window: true });
  pages.push(tab);
  await tab.page.bringToFront();
  await playToTheName(tab.page);
  return tab.page;
}

for (const [how, script] of [['its store reaching the browser', undefined], ['its store lost with it', storesLost]]) {
  test(`a save made as the page goes, unlocked, keeps the record another tab saved meanwhile (${how})`, async () => {
    // A browser of its own: nothing stored before.
    const { browser } = await launch();
    browsers.push(browser);
    const leaving = await atTheName(browser, script);
    const other = await atTheName(browser);
    await saveRecord(other, 'other', 'the other tab\'s record stored', (t) => names(t).includes('Other'));
    // The other tab takes the lock for good, as one in the middle of a save.
    await other.evaluate((name) => new Promise((held) => {
      navigator.locks.request(name, () => { held(); return new Promise(() => {}); });
    }), LOCK);
    await leaving.bringToFront();
    for (const key of 'gone') await press(leaving, key);
    await Promise.all([leaving.keyboard.down('Enter'), leaving.goto(`${site.url}icon.png`)]);
    assert.match(leaving.url(), /icon\.png$/);

    const next = await openGame(browser, site.url);
    pages.push(next);
    const both = (t) => names(t).includes('Gone') && names(t).includes('Other');
    await waitFor('both records in the table read at the start', async () => both(await playerFile(next.page, 'classifica.txt')));
    await waitFor('both records in the browser\'s storage', async () => both(await storedFile(next.page, 'classifica.txt')));
    await waitFor('the journal dropped', () => next.page.evaluate(() => localStorage.getItem('mugsley journal /home/web_user') === null));
  });
}
