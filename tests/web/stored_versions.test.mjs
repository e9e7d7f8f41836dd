// Another tab of the site holding the browser's storage in another version
// of the game: one that upgraded the database leaves its records readable
// and saves going on; one that keeps an older version's connection open
// holds up nobody's start, the card says what stands in the way, and the
// next save once it is closed keeps every record.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openGame, playToTheName, press, saveRecord, siteAndBrowser, troubleCard, waitFor } from './lib.mjs';

let site, browser;
const pages = siteAndBrowser((s, b) => { site = s; browser = b; });

const noWorker = () => Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
const TABLE = '/home/web_user/.local/share/mugsley/classifica.txt';
const OLD = '500 Old         \n' + '0  \n'.repeat(19);

// Another tab of the site, not the game's page (its icon: a file every
// engine shows rather than downloads): the database at `version`
// with the table `OLD` stored, its connection kept open (window.__db).
async function otherTab(version) {
  const page = await browser.newPage();
  await page.goto(`${site.url}icon.png`);
  await page.evaluate((v, key, text) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user', v);
    open.onupgradeneeded = () => {
      if (!open.result.objectStoreNames.contains('FILE_DATA')) open.result.createObjectStore('FILE_DATA');
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      window.__db = open.result;  // never closed on a version change: an old game's page
      const tx = window.__db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode(text) }, key);
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    };
  }), version, TABLE, OLD);
  return page;
}

async function game() {
  const opened = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: noWorker });
  pages.push(opened);
  return opened;
}

test('a database another tab upgraded is read as it is, and the record saved into it', async () => {
  const other = await otherTab(22);
  await other.evaluate(() => window.__db.close());
  const { page, log } = await game();
  await playToTheName(page);
  const saved = await saveRecord(page, 'new', 'the record stored beside the old one', (t) => t.includes('0 New'));
  assert.equal(saved, '500 Old         \n0 New         \n' + '0  \n'.repeat(18));
  assert.ok(log.some((l) => /a newer version of the game in another tab upgraded/.test(l)), log.join('\n'));
  assert.ok(!(await troubleCard(page)), 'nothing refused');
  await page.close();
  await other.close();
});

test('an older version\'s connection held open: the card says so, and Enter saves every record once it is closed', async () => {
  const cleared = await browser.newPage();
  await cleared.goto(`${site.url}icon.png`);
  await cleared.evaluate(() => new Promise((resolve) => {
    const gone = indexedDB.deleteDatabase('/home/web_user');
    gone.onsuccess = gone.onerror = resolve;
  }));
  await cleared.close();
  const other = await otherTab(20);
  const { page, log } = await game();
  await playToTheName(page);
  assert.ok(log.some((l) => /another tab of the game holds the browser's storage open in an older version/.test(l)),
            log.join('\n'));
  for (const key of ['n', 'e', 'w']) await press(page, key);
  await press(page, 'Enter');
  await waitFor('the card saying what stands in the way', () => troubleCard(page));
  // The other tab goes: the next Enter stores, merged into the table it kept.
  await other.close();
  await waitFor('the storage open again', () => log.some((l) => /storage is open again/.test(l)));
  const saved = await saveRecord(page, '', 'both records stored', (t) => t.includes('0 New'));
  assert.equal(saved, '500 Old         \n0 New         \n' + '0  \n'.repeat(18));
  assert.deepEqual(log.filter((l) => l.startsWith('page error')), []);
  await page.close();
});
