// The browser build's index.html from its template: the keys and the gamepad
// from the help text the game prints (tools/usage.cpp, run by node), so the
// page never lists other keys than the game answers.
//   node page-keys.mjs TEMPLATE USAGE.js VERSION OUTPUT
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const [template, usage, version, output] = process.argv.slice(2);
const help = execFileSync(process.execPath, ['--no-experimental-fetch', usage], { encoding: 'utf8' });
const escape = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// "Keys:" and its lines "  KEYS   what they do", up to the blank line.
const lines = help.split('\n');
const first = lines.indexOf('Keys:');
if (first < 0) throw new Error('the help text has no "Keys:" section');
const ARROWS = { up: '\u2191', down: '\u2193' };
const kbd = (name) => `<kbd>${escape(ARROWS[name] || name)}</kbd>`;
const rows = [];
for (const line of lines.slice(first + 1)) {
  if (!line.trim()) break;
  const m = /^\s+(\S.*?)\s{2,}(\S.*)$/.exec(line);
  if (!m) throw new Error(`a key line the page cannot read: "${line}"`);
  const keys = m[1].split(', ').map((k) => {
    const range = /^(\S+) to (\S+)$/.exec(k);
    return range ? `${kbd(range[1])}&ndash;${kbd(range[2])}` : kbd(k);
  }).join(' ');
  const what = escape(m[2]).replace(/\b(Alt\+Enter)\b/, (s) => s.split('+').map(kbd).join('+'));
  rows.push(`    <tr><td>${keys}</td><td>${what}</td></tr>`);
}
if (!rows.length) throw new Error('the help text lists no keys');

// The gamepad's sentence, from "A gamepad" to the blank line.
const pad = lines.findIndex((l) => l.startsWith('A gamepad'));
const gamepad = pad < 0 ? '' : lines.slice(pad, lines.indexOf('', pad)).join(' ').replace(/\s+/g, ' ').trim();

const page = fs.readFileSync(template, 'utf8')
  .replace('@KEYS@', rows.join('\n'))
  .replace('@GAMEPAD@', escape(gamepad))
  .replace(/@PROJECT_VERSION@/g, version);
fs.writeFileSync(output, page);
