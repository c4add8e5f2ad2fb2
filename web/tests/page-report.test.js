// The report in the page, in Debian's Chromium, headless: made from the
// session's game as it is now, byte for byte the native tarvik-lp's report
// of the same files, and shown in a new tab whose links go from page to
// page without a network and without leaving the report.
//
// TARVIK_NATIVE_BUILD: the native build (tarvik-headless, tarvik-lp);
// TARVIK_WEB_BUILD: the browser build (site/).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { steps, openSite, send, waitFor, runNative } = require('./browser-support.js');

const NATIVE = process.env.TARVIK_NATIVE_BUILD;
const WEB = process.env.TARVIK_WEB_BUILD;

// A session that saves a change: 41 speeds of Watkins Glen's race line
// filled with 150, saved from the exit menu on the way out.
const SESSION = 'q DEL s RIGHT*40 DEL "150" ENTER ESC SPACE';

function nativeReport(game, out) {
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['report', game, '-o', out]);
  const pages = {};
  for (const name of fs.readdirSync(out)) pages[name] = fs.readFileSync(path.join(out, name), 'utf8');
  return pages;
}

test('the report of the session\'s game in the page', { timeout: 180000 }, async (t) => {
  assert.ok(NATIVE && WEB, 'set TARVIK_NATIVE_BUILD and TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-page-report-'));
  // The native program's report of the sample game before and after the
  // session, in a folder of the page's name for it.
  const game = path.join(work, 'sample');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  const before = nativeReport(game, path.join(work, 'before'));
  runNative(NATIVE, work, game, 'session', SESSION);
  const after = nativeReport(game, path.join(work, 'after'));
  assert.notStrictEqual(after['watglen.html'], before['watglen.html'], 'the session changes the report');

  const { server, browser, page, problems } = await openSite(t, path.join(WEB, 'site'), work);
  const requests = [];
  browser.on('targetcreated', async (target) => {
    const tab = await target.page();
    if (tab) tab.on('request', (r) => requests.push(r.url()));
  });
  const pageReport = () => page.evaluate(async () => {
    const s = tarvikPage.session;
    const report = await tarvikReport.make(s.module.FS, tarvikFolder.GAME_ROOT + '/' + s.name);
    return Object.fromEntries(report.pages);
  });

  await t.test('made from the files as the session left them, as the native tool makes it', async () => {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.click('#sample');
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
    assert.deepStrictEqual(await pageReport(), before);
    await page.focus('#canvas');
    for (const step of steps(SESSION)) await send(page, step);
    await waitFor(page, () => tarvikPage.session.done, 'the end of the session');
    assert.deepStrictEqual(await pageReport(), after);
  });

  await t.test('the end screen\'s button shows it in a new tab: the index, a track, back', async () => {
    const opened = new Promise((resolve) => browser.once('targetcreated', (target) => resolve(target.page())));
    await page.click('#report-end');
    const tab = await opened;
    await tab.waitForSelector('table.tracks tbody tr', { timeout: 60000 });
    assert.strictEqual(await tab.title(), 'Tarvik report: sample');
    assert.strictEqual(await tab.$$eval('table.tracks tbody tr', (rows) => rows.length), 4);
    // The index's own script sorts it in the tab too.
    const laps = () => tab.$$eval('table.tracks tbody tr', (rows) => rows.map((r) => Number(r.cells[2].textContent)));
    const unsorted = await laps();
    await tab.click('table.tracks th:nth-child(3)');
    assert.deepStrictEqual(await laps(), [...unsorted].sort((a, b) => a - b));

    await tab.click('a[href="watglen.html"]');
    await tab.waitForSelector('svg.map');
    assert.match(await tab.title(), /^Watkins Glen - Tarvik report: sample$/);
    assert.strictEqual(await tab.$$eval('svg.curves', (s) => s.length), 10);
    // A link to a place on the page stays on it.
    await tab.click('a[href="#race-lp"]');
    assert.match(await tab.title(), /^Watkins Glen/);
    assert.ok(await tab.evaluate(() => window.scrollY > 0), 'scrolled to the race line');
    await tab.click('a[href="index.html"]');
    await tab.waitForSelector('table.tracks');
    assert.strictEqual(await tab.title(), 'Tarvik report: sample');
    await tab.close();
  });

  assert.deepStrictEqual(problems, []);
  assert.deepStrictEqual(requests.filter((u) => !u.startsWith(server.url)), [], 'no network beyond the page');
});
