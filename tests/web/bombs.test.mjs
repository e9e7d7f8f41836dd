// Tiny pictures that claim a huge size, served with the game as any other
// picture: the page never starts decoding them (the browser would allocate
// all they claim), the game refuses each one, says so once, draws nothing
// for it and plays on, as on the desktop.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { gameOnPage, press, test, unpackZip, waitFor } from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// Pictures the scenarios' own eyes never load: they would decode them too.
const BOMBS = {
  'cliente1.png': 'png:60000x60000', 'cliente2.png': 'png:20000x20000',
  'levelPassed.jpg': 'jpeg:65000x65000', 'faccina2.png': 'cut:20000x20000',
};
const INSTALLED = '/usr/share/games/mugsley/media/';
const game = gameOnPage({
  folder() {
    const folder = unpackZip(process.env.MUGSLEY_WEB_ZIP);
    execFileSync('python3', [path.join(here, '../support/picture_bombs.py'), path.join(folder, 'media'),
                             ...Object.entries(BOMBS).map(([name, what]) => `${name}=${what}`)]);
    return folder;
  },
});

test('pictures claiming a huge size are refused, said once, and the game plays', async () => {
  await waitFor('the start picture', () => game.page.evaluate(() => window.__sight.shows('start', 100, 50)));
  const claims = { 'cliente1.png': '60000 by 60000', 'cliente2.png': '20000 by 20000',
                   'levelPassed.jpg': '65000 by 65000', 'faccina2.png': '20000 by 20000' };
  for (const [name, size] of Object.entries(claims)) {
    const said = await waitFor(`the refusal of ${name}`, () => {
      const lines = game.log.filter((l) => l.includes(`the picture ${INSTALLED}${name} says it is ${size} pixels`));
      return lines.length ? lines : null;
    });
    assert.equal(said.length, 1, `${name} said once`);
  }
  // The page, which begins decoding every picture as it lays out the files,
  // never began these.
  const begun = await game.page.evaluate(() => Object.keys(Module.mugsleyPictures));
  for (const name of Object.keys(BOMBS)) assert.ok(!begun.includes(INSTALLED + name), `${name} was begun`);
  await press(game.page, ' ');
  await waitFor('play after the countdown',
                () => game.page.evaluate(() => !window.__sight.shows('start', 100, 50) && !window.__sight.shows('one', 100, 50)));
});
