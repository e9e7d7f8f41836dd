// The page in the engine MUGSLEY_ENGINE names (tools/web-screenshots.sh; not
// a test): its first frame, a game in play and the saved table, as a
// desktop's window shows them, played by keys.
//   MUGSLEY_ENGINE=webkit node engine_screenshots.mjs ZIP OUTPUT_FOLDER
import path from 'node:path';
import fs from 'node:fs';

import { ENGINE, askingForName, launch, openGame, press, saveRecord, serve, unpackZip, waitFor } from './lib.mjs';

const [zip, out] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });
const site = await serve(unpackZip(zip));
const { browser } = await launch();
const VIEW = { width: 1000, height: 700 };
const shoot = (page, what) => page.screenshot({ path: path.join(out, `web-${ENGINE}-${what}.png`) });
const startPicture = (page) => waitFor('the start picture', () => page.evaluate(() => window.__sight.shows('start', 100, 50)));

// The first frame, then play: two mugs on their way.
{
  const { page } = await openGame(browser, site.url, { viewport: VIEW });
  await startPicture(page);
  await shoot(page, 'first');
  await press(page, ' ');
  await waitFor('the playfield', () => page.evaluate(() => window.__sight.shows('level1', 0, 0, 30)));
  await press(page, ' ');
  await waitFor('a mug on the counter', () => page.evaluate(() => window.__sight.find('mug', 120, 0, 773) !== null));
  await press(page, 'ArrowDown');
  await press(page, ' ');
  await waitFor('a mug on the second counter', () => page.evaluate(() => window.__sight.find('mug', 228, 0, 773) !== null));
  await shoot(page, 'play');
  await page.close();
}
// The last bar, soon over: the name typed and saved, the table as it shows then.
{
  const { page } = await openGame(browser, site.url, { viewport: VIEW, environment: { MUGSLEY_TEST_LEVEL: '6' } });
  await startPicture(page);
  await press(page, ' ');
  await waitFor('the name asked for', () => askingForName(page));
  await saveRecord(page, 'ada', 'the record stored', (t) => t.startsWith('0 Ada'));
  await waitFor('the table without the yellow line', async () => !(await askingForName(page)));
  await shoot(page, 'table');
  await page.close();
}
await browser.close();
await site.close();
console.log(`pictures in ${out}`);
