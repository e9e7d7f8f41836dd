// The browser build's index.html from its template, with the keys and pad
// buttons of the game's one keys table (app/keys.h, printed by
// tools/keys_json.cpp run under node), so the page never lists other keys
// than the game answers; the page lays them out, and follows the keys in
// force once the game tells them.
//   node page-keys.mjs TEMPLATE KEYS_JSON.js VERSION OUTPUT
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const [template, printer, version, output] = process.argv.slice(2);
const table = JSON.parse(execFileSync(process.execPath, ['--no-experimental-fetch', printer], { encoding: 'utf8' }));
if (!table.keys?.length) throw new Error('the keys table is empty');

// As a script's literal: nothing in it may close the page's script.
const literal = JSON.stringify(table).replace(/</g, '\\u003c');
const page = fs.readFileSync(template, 'utf8')
  .replace('@KEYS_JSON@', literal)
  .replace(/@PROJECT_VERSION@/g, version);
fs.writeFileSync(output, page);
