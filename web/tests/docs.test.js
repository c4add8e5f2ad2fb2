// What the manual and the README say of the page against the page itself:
// the buttons they name are the page's, and the way they give to serve it
// serves the folder make web builds.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..');
const read = (rel) => fs.readFileSync(path.join(ROOT, rel), 'utf8');

// The text of a "#"-headed section, up to the next heading of its level or above.
function section(text, heading) {
  const level = heading.match(/^#+/)[0].length;
  const lines = text.split('\n');
  const start = lines.indexOf(heading);
  assert.ok(start >= 0, 'no section ' + heading);
  let end = start + 1;
  while (end < lines.length && !(/^#+ /.test(lines[end]) && lines[end].match(/^#+/)[0].length <= level)) end++;
  return lines.slice(start, end).join('\n');
}

test('the buttons the manual names are on the page', () => {
  const manual = section(read('docs/manual.md'), '### In the browser');
  const named = [...manual.matchAll(/\*\*([^*]+)\*\*/g)].map((m) => m[1]);
  assert.ok(named.length > 0, 'the section names no button');
  const shell = read('web/shell.html');
  const labels = [...shell.matchAll(/<(button|label)\b[^>]*>([^<]+)</g)].map((m) => m[2].trim());
  for (const name of named) assert.ok(labels.includes(name), `"${name}" is no button of the page (${labels.join(', ')})`);
});

test('the README and the manual serve the folder make web builds, on 127.0.0.1', () => {
  const build = read('Makefile').match(/^WEB_BUILD \?= (\S+)$/m);
  assert.ok(build, 'the Makefile sets no WEB_BUILD');
  const site = build[1] + '/site';
  const serve = (text) => text.split('\n').map((l) => l.trim()).find((l) => l.startsWith('python3 tools/serve-web.py'));
  const readme = serve(read('README.md'));
  const manual = serve(section(read('docs/manual.md'), '### In the browser'));
  for (const [where, line] of [['README.md', readme], ['the manual', manual]]) {
    assert.ok(line, where + ' shows no server command');
    assert.match(line, /--bind 127\.0\.0\.1\b/, where);
    assert.ok(line.endsWith('--directory ' + site), `${where}: ${line} does not serve ${site}`);
  }
});
