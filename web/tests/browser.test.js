// The page in Debian's Chromium, headless, driven as a user would: the
// sample game and a real folder (the browser's own private file system,
// which has the File System Access API of a folder on the disk), a session
// of keys whose pictures, saved files and farewell must be the native
// program's, byte for byte.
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
const {
  steps, rgbOfShot, folderFiles, openSite, expectPicture, sendUntilShot, send, waitFor, waitForFile, openPrivateFolder, readPrivateFolder,
} = require('./browser-support.js');

const NATIVE = process.env.TARVIK_NATIVE_BUILD;
const WEB = process.env.TARVIK_WEB_BUILD;

// The session: a look at the editor (PGDN and PGUP on the way: the page
// must not scroll), a fill of 41 speeds, and a save of the LP files and
// the exports from the exit menu. SHOT marks a picture to compare.
const SESSION = 'SHOT q PGUP*12 PGDN PGUP SHOT DEL s RIGHT*40 DEL "150" SHOT ENTER ESC SPACE';
// The mouse in the editor: a click on the graph, the wheel and Ctrl with it;
// then out without saving. (The page's test does the same by hand.)
const MOUSE = 'SHOT q SHOT CLICK 400 200 SHOT WHEEL 2 SHOT CTRL-WHEEL 1 SHOT ESC ESC';

// --- The native program, for what the page must show and write.

// A backup set is named by the time of its save: the page's clock is the
// real one, the script host's a fixed one. Paths with the set as SET.
const bySet = (p) => p.replace(/^(tarvik\/backups\/[^/]+\/)\d{8}-\d{6}(\/|$)/, '$1SET$2');
const renamed = (files) => Object.fromEntries(Object.entries(files).map(([p, v]) => [bySet(p), v]));
// A former journal's header holds the time its session began: compared
// without the header, whose length must agree.
const FORMER_JOURNAL = /^tarvik\/journal\/[^/]+\.jnl\.\d+$/;
const comparable = (p, base64) => {
  if (!FORMER_JOURNAL.test(p) || base64 === undefined) return base64;
  const bytes = Buffer.from(base64, 'base64');
  const header = 14 + bytes.readUInt32LE(10) + 4;
  return header + ':' + bytes.subarray(header).toString('base64');
};

function nativeSession(work, name, script) {
  const game = path.join(work, name);
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  const before = folderFiles(game);
  const keys = path.join(work, name + '.keys');
  fs.writeFileSync(keys, script + '\n');
  const shots = path.join(work, name + '-shots');
  const stdout = execFileSync(path.join(NATIVE, 'tarvik-headless'), ['--keys', keys, '--shots', shots],
    { cwd: path.join(game, 'tarvik') }).toString();
  const pictures = fs.readdirSync(shots).filter((n) => /^shot-\d+\.png$/.test(n)).sort()
    .map((n) => fs.readFileSync(path.join(shots, n)));
  return { before, after: folderFiles(game), stdout, pictures };
}

// --- The tests.

test('the page runs a session as the native program does', { timeout: 240000 }, async (t) => {
  assert.ok(NATIVE && WEB, 'set TARVIK_NATIVE_BUILD and TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-browser-'));
  const native = nativeSession(work, 'native', SESSION);
  assert.strictEqual(native.pictures.length, 3);
  const pictures = native.pictures.map(rgbOfShot);
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const { server, browser, page, problems, dialogs } = await openSite(t, path.join(WEB, 'site'), work, downloads);

  await t.test('the sample game: pictures, keys kept from the page, F12, farewell and the changed files', async () => {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.click('#sample');
    let rest = steps(SESSION);
    rest = await sendUntilShot(page, rest);
    await expectPicture(page, pictures[0], 'the track menu');

    // The page is the picture and its bar: nothing to scroll, no scroll bar.
    assert.deepStrictEqual(await page.evaluate(() => {
      const root = document.documentElement;
      return [root.scrollWidth <= window.innerWidth, root.scrollHeight <= window.innerHeight];
    }), [true, true]);
    rest = await sendUntilShot(page, rest);
    await expectPicture(page, pictures[1], 'the editor');
    assert.strictEqual(await page.evaluate(() => window.scrollY), 0, 'PgDn scrolled the page');

    // F12: the screenshot, as the program writes its pictures.
    await page.keyboard.press('F12');
    assert.deepStrictEqual(await waitForFile(downloads, 'tarvik-001.png'), native.pictures[1]);

    rest = await sendUntilShot(page, rest);
    await expectPicture(page, pictures[2], 'the fill');
    await sendUntilShot(page, rest);

    await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
    assert.strictEqual(await page.evaluate(() => document.getElementById('end').hidden), false);
    const farewell = await page.$eval('#console', (e) => e.textContent);
    assert.strictEqual(farewell.trim(), native.stdout.trim());
    assert.match(farewell, /See you soon/);

    // The changed files, with their paths inside the game folder; till they
    // are downloaded, leaving the page would be asked about.
    assert.strictEqual(await page.evaluate(() => tarvikPage.session.undownloaded()), true);
    await page.click('#download-end');
    assert.strictEqual(await page.evaluate(() => tarvikPage.session.undownloaded()), false);
    const zip = path.join(downloads, 'sample-changed.zip');
    await waitForFile(downloads, 'sample-changed.zip');
    const inZip = Object.fromEntries(execFileSync('unzip', ['-Z1', zip]).toString().trim().split('\n')
      .map((name) => [bySet(name), name]));
    const before = renamed(native.before), after = renamed(native.after);
    const changed = Object.keys(after).filter((p) => !p.endsWith('/') && after[p] !== before[p]).sort();
    assert.deepStrictEqual(Object.keys(inZip).sort(), changed);
    for (const p of changed) {
      assert.strictEqual(comparable(p, execFileSync('unzip', ['-p', zip, inZip[p]]).toString('base64')), comparable(p, after[p]), p);
    }
    assert.ok(changed.includes('tracks/watglen/race.lp'));

    // Start again: the same game, as the session left it.
    await page.click('#again');
    await expectPicture(page, pictures[0], 'the track menu after a restart');
  });

  await t.test('a real folder: the saved files are written into it, nothing else', async () => {
    // Away from the running program: the browser asks first.
    await page.goto(server.url, { waitUntil: 'load' });
    assert.deepStrictEqual(dialogs, ['beforeunload']);
    await openPrivateFolder(page, 'game', native.before);
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
    await page.focus('#canvas');
    for (const step of steps(SESSION)) if (!step.shot) await send(page, step);
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
    const written = await readPrivateFolder(page, 'game');
    const got = renamed(written), want = renamed(native.after);
    assert.deepStrictEqual(Object.keys(got).sort(), Object.keys(want).sort());
    for (const p of Object.keys(want)) assert.strictEqual(comparable(p, got[p]), comparable(p, want[p]), p);
  });

  await t.test('the mouse: a click on the graph and the wheel reach the program, the page stays put', async () => {
    const mouse = nativeSession(work, 'mouse', MOUSE).pictures.map(rgbOfShot);
    await page.goto(server.url, { waitUntil: 'load' });
    await page.click('#sample');
    // The same, by hand: the key script's mouse tokens are the mouse's here.
    await expectPicture(page, mouse[0], 'the track menu');
    await page.keyboard.type('q');
    await expectPicture(page, mouse[1], 'the editor');
    // Picture coordinates to the page's: the whole-number scale, centred.
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    const scale = Math.min(Math.floor(box.w / 640), Math.floor(box.h / 480));
    const at = (x, y) => [box.x + Math.floor((box.w - 640 * scale) / 2) + (x + 0.5) * scale,
      box.y + Math.floor((box.h - 480 * scale) / 2) + (y + 0.5) * scale];
    await page.mouse.click(...at(400, 200));
    await expectPicture(page, mouse[2], 'after the click');
    // A notch away from the user is a wheel turn of -100 pixels.
    await page.mouse.wheel({ deltaY: -100 });
    await page.mouse.wheel({ deltaY: -100 });
    await expectPicture(page, mouse[3], 'after the wheel');
    // Ctrl held, as a hand holds it, until the program has turned the wheel.
    await page.keyboard.down('Control');
    await page.mouse.wheel({ deltaY: -100 });
    await expectPicture(page, mouse[4], 'after Ctrl and the wheel');
    await page.keyboard.up('Control');
    assert.deepStrictEqual(await page.evaluate(() => [window.scrollY, window.visualViewport.scale]), [0, 1]);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
  });

  assert.deepStrictEqual(problems, []);
});
