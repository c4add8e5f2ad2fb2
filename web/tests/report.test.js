// tarvik-lp report in Debian's Chromium, headless: the sample game's index
// and a track page open from the disk without a network, nothing fails in
// them, the index sorts by a column with its one small script, and the
// screenshots show the tables and the map in its speed colours.
// TARVIK_REPORT_PICTURES, where set, is a directory for the screenshots.
//
// TARVIK_NATIVE_BUILD: the native build (tarvik-lp).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { PNG } = require('pngjs');
const { launch } = require('./browser-support.js');

const NATIVE = process.env.TARVIK_NATIVE_BUILD;
const PICTURES = process.env.TARVIK_REPORT_PICTURES;

// The colours of a screenshot, as 0xRRGGBB.
function coloursOf(bytes) {
  const png = PNG.sync.read(bytes);
  const seen = new Set();
  for (let i = 0; i < png.width * png.height; i++)
    seen.add((png.data[4 * i] << 16) | (png.data[4 * i + 1] << 8) | png.data[4 * i + 2]);
  return seen;
}

async function shot(page, name) {
  const bytes = await page.screenshot({ fullPage: false });
  if (PICTURES) fs.writeFileSync(path.join(PICTURES, name), bytes);
  return bytes;
}

test('the report of the sample game in the browser', { timeout: 120000 }, async (t) => {
  assert.ok(NATIVE, 'set TARVIK_NATIVE_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-report-'));
  const game = path.join(work, 'game');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['report', game, '-o', path.join(work, 'report')]);
  const { browser, page, problems } = await launch(path.join(work, 'profile'), work);
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  try {
    await t.test('the index: a row a track, sorted by a click on a heading', async () => {
      await page.goto('file://' + path.join(work, 'report', 'index.html'));
      const laps = () => page.$$eval('table.tracks tbody tr', (rows) => rows.map((r) => Number(r.cells[2].textContent)));
      const before = await laps();
      assert.strictEqual(before.length, 4);
      await page.click('table.tracks th:nth-child(3)');
      assert.deepStrictEqual(await laps(), [...before].sort((a, b) => a - b));
      await page.click('table.tracks th:nth-child(3)');
      assert.deepStrictEqual(await laps(), [...before].sort((a, b) => b - a));
      const colours = coloursOf(await shot(page, 'report-index.png'));
      assert.ok(colours.has(0xe4e4e4), 'the table headings are drawn');
    });
    await t.test('a track page: its map in the speed colours, its curves', async () => {
      await page.goto('file://' + path.join(work, 'report', 'watglen.html'));
      await page.setViewport({ width: 1000, height: 1300, deviceScaleFactor: 1 });
      const map = await page.$('svg.map');
      assert.ok(map, 'the map is on the page');
      const colours = coloursOf(await map.screenshot());
      for (const c of [0x0000aa, 0x00aaaa, 0x00aa00, 0xffff55, 0xff5555, 0x555555])
        assert.ok(colours.has(c), 'the map shows ' + c.toString(16));
      assert.strictEqual(await page.$$eval('svg.curves', (s) => s.length), 10);
      await shot(page, 'report-track.png');
    });
    assert.deepStrictEqual(problems, []);
    assert.deepStrictEqual(requests.filter((u) => !u.startsWith('file://')), [], 'no network');
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
