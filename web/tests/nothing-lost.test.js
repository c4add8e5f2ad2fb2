// Unsaved edits outlive the page: a fill, then the page reloaded, its tab
// closed or its renderer killed; the next opening of the same game offers
// the change, and Ctrl-R restores what the native program restores, in each
// of the page's three ways of opening a game.
//
// TARVIK_NATIVE_BUILD: the native build; TARVIK_WEB_BUILD: the browser build.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const {
  steps, folderFiles, runNative, serve, launch, newTab, expectPicture, sendUntilShot, waitFor,
  openPrivateFolder, reopenPrivateFolder, readPrivateFolder,
} = require('./browser-support.js');

const NATIVE = process.env.TARVIK_NATIVE_BUILD;
const WEB = process.env.TARVIK_WEB_BUILD;

// A fill of 41 speeds, shown; then, in the next session, the restore shown
// and the restored tables saved.
const EDIT = 'q DEL s RIGHT*40 DEL "150" ENTER SHOT';
const RESTORE = 'q CTRL-R SHOT ESC SPACE';
const LP = 'tracks/watglen/race.lp';

// The native program cut off after the fill (its keys run out), then the
// restore: the pictures, the journal the fill left and the LP file saved.
function nativeRun(work) {
  const game = path.join(work, 'native');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  const before = folderFiles(game);
  const run = (name, script) => runNative(NATIVE, work, game, name, script)[0];
  const filled = run('edit', EDIT);
  const journal = fs.statSync(path.join(game, 'tarvik', 'journal', 'watglen.jnl')).size;
  const restored = run('restore', RESTORE);
  return { before, filled, restored, journal, saved: fs.readFileSync(path.join(game, LP)).toString('base64') };
}

test('unsaved edits come back after a reload, a closed tab or a killed renderer', { timeout: 300000 }, async (t) => {
  assert.ok(NATIVE && WEB, 'set TARVIK_NATIVE_BUILD and TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-lost-'));
  const native = nativeRun(work);
  // The folder an upload reads: the native game as it was.
  const upload = path.join(work, 'upload', 'uploaded');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', upload]);
  const server = await serve(path.join(WEB, 'site'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const { browser, page: first, problems, dialogs } = await launch(path.join(work, 'profile'), downloads);
  let page = first;
  t.after(async () => {
    await browser.close();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  });

  // Each way of opening: the first opening (a fresh game: nothing kept of
  // the cases before), the same game opened again, and the saved LP file.
  const memoryFile = (folder) => (p) => p.evaluate((file) => btoa(String.fromCharCode(...tarvikPage.session.module.FS.readFile(file))),
    '/games/' + folder + '/' + LP);
  const forget = (p, folder) => p.evaluate((db) => new Promise((resolve) => {
    const req = indexedDB.deleteDatabase(db);
    req.onsuccess = req.onerror = req.onblocked = () => resolve();
  }), '/games/' + folder + '/tarvik');
  const modes = {
    'the sample game': {
      open: async (p, fresh) => {
        if (fresh) await forget(p, 'sample');
        await p.click('#sample');
      },
      saved: memoryFile('sample'),
    },
    'an opened folder': {
      open: (p, fresh) => (fresh ? openPrivateFolder(p, 'game', native.before) : reopenPrivateFolder(p, 'game')),
      saved: async (p) => (await readPrivateFolder(p, 'game'))[LP],
      journal: async (p) => Buffer.from((await readPrivateFolder(p, 'game'))['tarvik/journal/watglen.jnl'] || '', 'base64').length,
    },
    'an upload': {
      open: async (p, fresh) => {
        if (fresh) await forget(p, 'uploaded');
        await (await p.$('#upload')).uploadFile(upload);
      },
      saved: memoryFile('uploaded'),
    },
  };
  const cuts = {
    reload: async () => {
      await page.reload({ waitUntil: 'load' });
    },
    'the tab closed': async () => {
      await page.close();
      page = await newTab(browser, downloads, problems, dialogs);
      await page.goto(server.url, { waitUntil: 'load' });
    },
    'the renderer killed': async () => {
      const cdp = await page.createCDPSession();
      // The crash answers nothing; the tab tells of it. (A crashed tab
      // answers no close either: it goes with the browser.)
      const crashed = new Promise((resolve) => page.once('error', resolve));
      cdp.send('Page.crash').catch(() => {});
      await crashed;
      page = await newTab(browser, downloads, problems, dialogs);
      await page.goto(server.url, { waitUntil: 'load' });
    },
  };
  const cases = [
    ['the sample game', 'reload'], ['the sample game', 'the tab closed'],
    ['an opened folder', 'reload'], ['an opened folder', 'the tab closed'], ['an opened folder', 'the renderer killed'],
    ['an upload', 'reload'], ['an upload', 'the tab closed'],
  ];
  for (const [mode, cut] of cases) {
    await t.test(mode + ', ' + cut, async () => {
      const m = modes[mode];
      await page.goto(server.url, { waitUntil: 'load' });
      await m.open(page, true);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
      await page.focus('#canvas');
      await sendUntilShot(page, steps(EDIT));
      // Shown: the program has taken the fill and waits for the next key.
      await expectPicture(page, native.filled, 'the fill');
      if (m.journal) assert.strictEqual(await m.journal(page), native.journal, 'the journal in the folder');
      await cuts[cut]();

      await m.open(page, false);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session again');
      await page.focus('#canvas');
      const rest = await sendUntilShot(page, steps(RESTORE));
      await expectPicture(page, native.restored, 'the restore');
      await sendUntilShot(page, rest);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
      assert.strictEqual(await m.saved(page), native.saved, 'the restored LP file');
    });
  }
  // The program directory's files are kept from the first byte each key
  // changed (in the browser's storage in pieces, in a folder as the file
  // and its tail): a long file, appended to, written over inside, cut and
  // grown again, comes back byte for byte after a reload, and one removed
  // stays removed.
  await t.test('a long file kept by what each key changed comes back as it was', async () => {
    const steps = [
      ['write', 0, 70000], ['append', 7000], ['append', 28], ['append', 28], ['write', 100, 40],
      ['truncate', 72000], ['remove other'], ['append', 30000], ['write', 16380, 10], ['append', 28], ['append', 9000],
    ];
    for (const mode of ['the sample game', 'an opened folder']) {
      await page.goto(server.url, { waitUntil: 'load' });
      await modes[mode].open(page, true);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
      const want = await page.evaluate(async (steps) => {
        const M = tarvikPage.session.module;
        const dir = M.FS.cwd() + '/journal';
        M.FS.mkdirTree(dir);
        M.FS.writeFile(dir + '/other.jnl', new Uint8Array(20000).fill(7));
        await M.tarvikKeep();
        const stream = M.FS.open(dir + '/long.jnl', 'w+');
        let seed = 1;
        const bytes = (n) => Uint8Array.from({ length: n }, () => (seed = (seed * 75 + 74) % 65537) & 255);
        for (const [what, a, b] of steps) {
          if (what === 'append') {
            M.FS.llseek(stream, 0, 2);
            M.FS.write(stream, bytes(a), 0, a);
          }
          if (what === 'write') M.FS.write(stream, bytes(b), 0, b, a);
          if (what === 'truncate') M.FS.ftruncate(stream.fd, a);
          if (what === 'remove other') M.FS.unlink(dir + '/other.jnl');
          await M.tarvikKeep();
        }
        M.FS.close(stream);
        return Array.from(M.FS.readFile(dir + '/long.jnl'), (c) => String.fromCharCode(c)).join('');
      }, steps);
      await page.reload({ waitUntil: 'load' });
      await modes[mode].open(page, false);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session again');
      const got = await page.evaluate(() => {
        const M = tarvikPage.session.module;
        const dir = M.FS.cwd() + '/journal';
        return {
          long: M.FS.analyzePath(dir + '/long.jnl').exists
            ? Array.from(M.FS.readFile(dir + '/long.jnl'), (c) => String.fromCharCode(c)).join('') : null,
          other: M.FS.analyzePath(dir + '/other.jnl').exists,
        };
      });
      assert.strictEqual(got.long, want, mode + ': the long file');
      assert.strictEqual(got.other, false, mode + ': the file removed');
      if (mode === 'an opened folder') {
        // Read with its tail, the file is written whole again.
        await page.evaluate(() => tarvikPage.session.settled());
        const folder = await readPrivateFolder(page, 'game');
        assert.strictEqual(Buffer.from(folder['tarvik/journal/long.jnl'], 'base64').toString('latin1'), want,
          'the long file in the folder');
        assert.strictEqual(folder['tarvik/journal/long.jnl.tail'], undefined, 'its tail');
      }
    }
  });
  await t.test("a track's lock file is a Web Lock, held till the file goes or the tab does", async () => {
    await page.goto(server.url, { waitUntil: 'load' });
    await modes['the sample game'].open(page, true);
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
    const other = await newTab(browser, downloads, problems, dialogs);
    await other.goto(server.url, { waitUntil: 'load' });
    // The locks another tab sees held, once they are as wanted (the browser
    // lets a closed tab's go soon after).
    const held = async (want) => {
      let names;
      for (let tries = 0; tries < 50; tries++) {
        names = await other.evaluate(async () => (await navigator.locks.query()).held.map((l) => l.name).sort());
        if (JSON.stringify(names) === JSON.stringify(want)) break;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      return names;
    };
    // As the program takes and lets go of a lock: a file made, then removed.
    const file = (make) => page.evaluate(async (make) => {
      const M = tarvikPage.session.module;
      const path = M.FS.cwd() + '/journal/watglen.lock';
      M.FS.mkdirTree(M.FS.cwd() + '/journal');
      if (make) M.FS.writeFile(path, 'lock');
      else M.FS.unlink(path);
      await M.tarvikKeep();
    }, make);
    await file(true);
    assert.deepStrictEqual(await held(['tarvik:sample/watglen']), ['tarvik:sample/watglen']);
    await file(false);
    assert.deepStrictEqual(await held([]), []);
    await file(true);
    await page.close();
    page = await newTab(browser, downloads, problems, dialogs);
    assert.deepStrictEqual(await held([]), []);
    await other.close();
  });

  assert.deepStrictEqual(problems, []);
});
