// Two tabs of the site saving records: each save reads the table the
// browser holds now under a lock the tabs share, so one after the other or
// both at once every record is kept, with Web Locks and with the lock
// record of browsers that have none; the other tab's leaderboard shows the
// new table at its next game over; and a tab closed right after Enter still
// stores its record.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';

import { ENGINE, launch, openGame, playToTheName, playerFile, press, serve, storedFile, test, unpackZip, waitFor } from './lib.mjs';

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

const noWebLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });

// Two windows of one browser on the site, both on the last bar (a game
// over comes soon), both at the name entry.
async function twoTabs({ before: script } = {}) {
  const { browser } = await launch();
  browsers.push(browser);
  const tabs = [];
  for (let i = 0; i < 2; ++i) {
    const tab = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' }, before: script, window: true });
    logs.push(tab.log);
    await tab.page.bringToFront();
    await playToTheName(tab.page);
    tabs.push(tab.page);
  }
  return { browser, tabs };
}

async function typeName(page, name) {
  for (const key of name.toLowerCase()) await press(page, key);
}

// The stored table's names, best first, without the empty rows.
const names = (table) => table.split('\n').map((l) => l.replace(/^-?\d+ /, '').trimEnd()).filter((n) => n);

const storedNames = (page, wanted) => waitFor(`the stored table holding ${wanted.join(' and ')}`, async () => {
  const table = await storedFile(page, 'classifica.txt');
  return table && wanted.every((n) => names(table).includes(n)) ? names(table) : null;
});

test('two tabs saving one after the other keep both records, and the other tab reads them at its next game over', async () => {
  const { tabs: [a, b] } = await twoTabs();
  await typeName(a, 'Alpha');
  await press(a, 'Enter');
  await storedNames(a, ['Alpha']);
  // B read the table before A saved; its save starts from A's.
  await typeName(b, 'Beta');
  await press(b, 'Enter');
  assert.deepEqual((await storedNames(b, ['Alpha', 'Beta'])).sort(), ['Alpha', 'Beta']);
  // A plays again: its next game over reads what B saved.
  await press(a, ' ');
  await a.bringToFront();
  await playToTheName(a);
  await waitFor('A\'s leaderboard read with both', async () => {
    const t = await playerFile(a, 'classifica.txt');
    return t && names(t).includes('Beta') && names(t).includes('Alpha');
  });
});

for (const [what, script] of [['with Web Locks', undefined], ['without Web Locks, by the lock record', noWebLocks]]) {
  test(`two tabs saving at the same moment keep both records, ${what}`, async () => {
    const { tabs: [a, b] } = await twoTabs({ before: script });
    if (script) assert.equal(await a.evaluate(() => navigator.locks), undefined);
    await typeName(a, 'Ann');
    await typeName(b, 'Bob');
    await Promise.all([a.keyboard.press('Enter'), b.keyboard.press('Enter')]);
    assert.deepEqual((await storedNames(a, ['Ann', 'Bob'])).sort(), ['Ann', 'Bob']);
  });
}

test('a tab closed at once after Enter has stored its record', {
  skip: ENGINE !== 'chromium' && `${ENGINE} keeps no record of a tab closed at once after Enter (the store begun as the page goes is lost)`,
}, async () => {
  const { browser } = await launch();
  browsers.push(browser);
  const { page, log } = await openGame(browser, site.url, { environment: { MUGSLEY_TEST_LEVEL: '6' } });
  logs.push(log);
  await playToTheName(page);
  await typeName(page, 'Quick');
  await page.keyboard.down('Enter');
  await page.close({ runBeforeUnload: false });
  const later = await browser.newPage();
  await later.goto(`${site.url}icon.png`);
  assert.deepEqual(await storedNames(later, ['Quick']), ['Quick']);
});
