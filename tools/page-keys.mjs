// The browser build's index.html from its template, with the keys and pad
// buttons of the game's one keys table (app/keys.h, printed by
// tools/keys_json.cpp run under node), so the page never lists other keys
// than the game answers.
//   node page-keys.mjs TEMPLATE KEYS_JSON.js VERSION OUTPUT
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const [template, printer, version, output] = process.argv.slice(2);
const table = JSON.parse(execFileSync(process.execPath, ['--no-experimental-fetch', printer], { encoding: 'utf8' }));
if (!table.keys?.length) throw new Error('the keys table is empty');

const escape = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const ARROWS = { up: '\u2191', down: '\u2193' };
const kbd = (name) => `<kbd>${escape(ARROWS[name] || name)}</kbd>`;
// "up, down", "F11, Alt+Enter", "A to Z" as keys to press.
const keysOf = (text) => text.split(', ').map((k) => {
  const range = /^(\S+) to (\S+)$/.exec(k);
  if (range) return `${kbd(range[1])}&ndash;${kbd(range[2])}`;
  return k.split('+').map(kbd).join('+');
}).join(' ');
const rows = (list, keys) => list.map((r) => `    <tr><td>${keys(r.keys)}</td><td>${escape(r.does)}</td></tr>`).join('\n');

const page = fs.readFileSync(template, 'utf8')
  .replace('@KEYS@', rows(table.keys, keysOf))
  .replace('@PAD@', rows(table.pad, escape))
  .replace(/@PROJECT_VERSION@/g, version);
fs.writeFileSync(output, page);
