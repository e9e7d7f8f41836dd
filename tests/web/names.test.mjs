// Hand-edited names in the stored table, drawn by the browser's own text:
// twelve of the widest letters, Chinese and Cyrillic in UTF-8, a name of
// 65 KB. Each row keeps inside its columns: between a name's column edge and
// its points, and past its points, nothing but the table's picture shows.
import assert from 'node:assert/strict';

import { DATA, gameOnPage, lookAt, press, test, waitFor } from './lib.mjs';

const game = gameOnPage({ environment: { MUGSLEY_TEST_LEVEL: '6' } });

const NAMES = ['WWWWWWWWWWWW', '中文中文中文 Кирилл', 'x'.repeat(65536), 'ΩΩΩΩΩΩΩΩΩΩΩΩ', 'Bob'];
// Rows 1 to 11, the eleventh the first of the right column; the rest empty.
const ROWS = [...NAMES, 'Ann', 'Cid', 'Dee', 'Eve', 'Fay', 'WWWWWWWWWWWW'].map((name, i) => `${900 - 10 * i} ${name}`);

test('every row of hand-edited names keeps inside its columns', async () => {
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  const stored = await game.page.evaluate(async (folder, text) => {
    Module.FS.writeFile(`${folder}/classifica.txt`, new TextEncoder().encode(text));
    return (await Module.mugsleyStorage.store()) === 0;
  }, DATA, ROWS.join('\n') + '\n');
  assert.ok(stored, 'the table is in the browser');
  await game.page.reload({ waitUntil: 'load' });
  await lookAt(game.page);
  await waitFor('the start picture after the reload', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  await press(game.page, ' ');
  await waitFor('the leaderboard', () =>
    game.page.evaluate(() => window.__sight.count(130, 400, 560, 28, [255, 255, 0], 50) > 80 ||
                        window.__sight.count(160, 400, 540, 28, [255, 255, 255], 30) > 80));
  await game.page.screenshot({ path: process.env.MUGSLEY_WEB_SHOT || '/dev/null', clip: { x: 100, y: 76, width: 800, height: 550 } });

  // Pixels of a rectangle that are not the table's picture (drawn whole at 100, 50).
  const notPanel = (x, y, w, h) => game.page.evaluate(async (x, y, w, h) => {
    const b = await createImageBitmap(await (await fetch('media/classifica.jpg')).blob());
    const c = new OffscreenCanvas(b.width, b.height);
    c.getContext('2d').drawImage(b, 0, 0);
    const panel = c.getContext('2d').getImageData(x - 100, y - 50, w, h).data;
    const shown = document.getElementById('canvas').getContext('2d').getImageData(x, y, w, h).data;
    let n = 0;
    for (let k = 0; k < shown.length; k += 4) {
      if (Math.abs(shown[k] - panel[k]) > 24 || Math.abs(shown[k + 1] - panel[k + 1]) > 24 ||
          Math.abs(shown[k + 2] - panel[k + 2]) > 24) ++n;
    }
    return n;
  }, x, y, w, h);
  for (const rank of [1, 2, 3, 4, 11]) {
    const x = rank <= 10 ? 160 : 450, y = 130 + 25 * ((rank - 1) % 10);
    assert.ok(await notPanel(x, y, 140, 25) > 100, `rank ${rank}: the name shows`);
    assert.equal(await notPanel(x + 148, y, 2, 25), 0, `rank ${rank}: the name reaches past its column`);
    assert.equal(await notPanel(x + 150 + 60, y, (rank <= 10 ? 448 : 700) - x - 210, 25), 0,
                 `rank ${rank}: something past the points`);
  }
  assert.ok(!game.log.some((l) => /abort|page error/i.test(l)), 'the page kept running');
});
