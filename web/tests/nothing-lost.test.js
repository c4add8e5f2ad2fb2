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
  steps, folderFiles, runNative, openSite, newTab, expectPicture, send, sendUntilShot, waitFor,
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
  const journalBytes = fs.readFileSync(path.join(game, 'tarvik', 'journal', 'watglen.jnl'));
  const journal = journalBytes.length;
  const restored = run('restore', RESTORE);
  return { before, filled, restored, journal, journalBytes: journalBytes.toString('base64'), saved: fs.readFileSync(path.join(game, LP)).toString('base64') };
}

test('unsaved edits come back after a reload, a closed tab or a killed renderer', { timeout: 300000 }, async (t) => {
  assert.ok(NATIVE && WEB, 'set TARVIK_NATIVE_BUILD and TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-lost-'));
  const native = nativeRun(work);
  // The folder an upload reads: the native game as it was.
  const upload = path.join(work, 'upload', 'uploaded');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', upload]);
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const { server, browser, page: first, problems, dialogs } = await openSite(t, path.join(WEB, 'site'), work, downloads);
  let page = first;

  // Each way of opening: the first opening (a fresh game: nothing kept of
  // the cases before), the same game opened again, and the saved LP file.
  const memoryFile = (folder) => (p) => p.evaluate((file) => btoa(String.fromCharCode(...tarvikPage.session.module.FS.readFile(file))),
    '/games/' + folder + '/' + LP);
  // The browser's storage of a folder in memory, as if it had never been opened.
  const forget = (p, folder) => p.evaluate(async (folder) => {
    const storage = await (await navigator.storage.getDirectory()).getDirectoryHandle('tarvik-storage', { create: true });
    for (const name of [folder, folder + '%moved']) await storage.removeEntry(name, { recursive: true }).catch(() => {});
  }, folder);
  // The browser's storage of a folder in memory, as the tests read a folder.
  const storedFiles = (p, folder) => readPrivateFolder(p, 'tarvik-storage/' + folder);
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
  // The game opened again in the way `m`: the offer taken with Ctrl-R, the
  // native picture of the restore, and the native bytes saved.
  const restoreAndSave = async (m) => {
    await m.open(page, false);
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session again');
    await page.focus('#canvas');
    const rest = await sendUntilShot(page, steps(RESTORE));
    await expectPicture(page, native.restored, 'the restore');
    await sendUntilShot(page, rest);
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
    assert.strictEqual(await m.saved(page), native.saved, 'the restored LP file');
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

      await restoreAndSave(m);
    });
  }
  // The program directory's files are kept from the first byte each key
  // changed (in the browser's storage in place, in a folder as the file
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
  // A file the program closes while it waits (a present, a pause) is told
  // to the folder or the storage then: the next key waits for it too.
  await t.test('a file closed while the program waits is kept before the next key', async () => {
    for (const mode of ['the sample game', 'an opened folder']) {
      await page.goto(server.url, { waitUntil: 'load' });
      await modes[mode].open(page, true);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
      const unkept = await page.evaluate(async () => {
        const M = tarvikPage.session.module;
        M.FS.mkdirTree(M.FS.cwd() + '/journal');
        await M.tarvikKeep();
        const before = M.tarvikUnkept();
        M.FS.writeFile(M.FS.cwd() + '/journal/closed.jnl', new Uint8Array(100).fill(5));
        await new Promise((resolve) => setTimeout(resolve, 20));
        const waited = M.tarvikUnkept();
        await M.tarvikKeep();
        return [before, waited, M.tarvikUnkept()];
      });
      assert.deepStrictEqual(unkept, [false, true, false], mode);
    }
  });
  // What the page before kept in IndexedDB (its database of the program
  // directory: a long file in pieces, another whole as emscripten kept it)
  // is moved into the storage at the next opening, and only then: the
  // journal left there is offered and restored as natively.
  await t.test('the journal the page before kept in IndexedDB is moved and restored', async () => {
    await page.goto(server.url, { waitUntil: 'load' });
    await forget(page, 'sample');
    const former = Buffer.from('a former journal').toString('base64');
    await page.evaluate((journal, former) => new Promise((resolve, reject) => {
      const bytes = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const dir = '/games/sample/tarvik';
      const req = indexedDB.open(dir, 21);
      req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA');
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        const now = new Date();
        for (const d of [dir, dir + '/journal']) store.put({ timestamp: now, mode: 16895 }, d);
        const long = bytes(journal);
        const file = dir + '/journal/watglen.jnl';
        store.put({ size: long.length, mode: 33206, time: now.getTime() }, [file]);
        for (let n = 0; n * 16384 < long.length; n++) store.put(long.slice(n * 16384, (n + 1) * 16384), [file, n]);
        store.put({ timestamp: now, mode: 33206, contents: bytes(former) }, dir + '/journal/watglen.jnl.3');
        tx.oncomplete = () => {
          req.result.close();
          resolve();
        };
      };
    }), native.journalBytes, former);
    await restoreAndSave(modes['the sample game']);
    const stored = await storedFiles(page, 'sample');
    assert.ok(Object.values(stored).includes(former), 'the former journal, among the journals set aside');
    const databases = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
    assert.ok(!databases.includes('/games/sample/tarvik'), 'the database moved is gone');
  });
  // Two tabs on one track behave as two native editors: the second is told
  // the first has it since when, every file of its exit menu fails, and it
  // writes nothing, even after the first has written more meanwhile. The
  // first tab's lock file stands for a Web Lock that goes with its tab.
  const twoTabModes = {
    'an opened folder': { folder: 'game', files: (p) => readPrivateFolder(p, 'game') },
    'the sample game': { folder: 'sample', files: (p) => storedFiles(p, 'sample') },
  };
  const SECOND = 'q SHOT s 1 ENTER ESC SPACE SHOT ESC';
  const heldNames = async (p, want) => {
    let names;
    for (let tries = 0; tries < 50; tries++) {
      // The tracks' locks (the storage's threads hold locks of their own).
      names = await p.evaluate(async () => (await navigator.locks.query()).held.map((l) => l.name)
        .filter((name) => name.startsWith('tarvik:')).sort());
      if (JSON.stringify(names) === JSON.stringify(want)) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return names;
  };
  for (const [mode, { folder, files }] of Object.entries(twoTabModes)) {
    await t.test(mode + ': two tabs on one track, the second writes nothing', async () => {
      await page.goto(server.url, { waitUntil: 'load' });
      await modes[mode].open(page, true);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the first session');
      await page.focus('#canvas');
      await sendUntilShot(page, steps(EDIT));
      await expectPicture(page, native.filled, 'the fill in the first tab');
      const at = (name) => 'tarvik/journal/' + name;
      const lockFile = Buffer.from((await files(page))[at('watglen.lock')], 'base64').toString();
      assert.match(lockFile, /^tarvik lock\npid \d+\nstarted \nhost .+\nsince \d{8}-\d{6}\n$/);
      const other = await newTab(browser, downloads, problems, dialogs);
      await other.goto(server.url, { waitUntil: 'load' });
      assert.deepStrictEqual(await heldNames(other, ['tarvik:' + folder + '/watglen']), ['tarvik:' + folder + '/watglen']);
      await modes[mode].open(other, false);
      await waitFor(other, () => tarvikPage.session && tarvikPage.session.running, 'the start of the second session');
      // The first tab writes on after the second has read the game.
      // (A file of the folder being written cannot be read meanwhile.)
      const journal = async () => (await files(page).catch(() => ({})))[at('watglen.jnl')];
      const filled = await journal();
      await page.bringToFront();
      await page.focus('#canvas');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.type('s7');
      await page.keyboard.press('Enter');
      let grown;
      for (let tries = 0; tries < 100 && [filled, undefined].includes(grown = await journal()); tries++) {
        await new Promise((r) => setTimeout(r, 100));
      }
      assert.ok(grown && grown !== filled, 'the first tab\'s change journaled');
      const before = await files(page);

      // The native program with another machine's editor of the same time
      // on the track.
      const game = path.join(work, 'held-' + folder);
      execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
      fs.mkdirSync(path.join(game, 'tarvik', 'journal'), { recursive: true });
      fs.writeFileSync(path.join(game, 'tarvik', 'journal', 'watglen.lock'),
        lockFile.replace(/^started $/m, 'started 1').replace(/^host .*$/m, 'host elsewhere'));
      const held = runNative(NATIVE, work, game, 'held-' + folder, SECOND);
      await other.bringToFront();
      await other.focus('#canvas');
      let rest = await sendUntilShot(other, steps(SECOND));
      await expectPicture(other, held[0], 'the second tab told of the first');
      rest = await sendUntilShot(other, rest);
      await expectPicture(other, held[1], 'the second tab\'s exit menu');
      await sendUntilShot(other, rest);
      await waitFor(other, () => tarvikPage.session && tarvikPage.session.done, 'the end of the second session');
      assert.deepStrictEqual(await files(page), before, 'what the second tab wrote');

      // The first tab's lock goes with it, however it ends.
      await page.close();
      page = other;
      assert.deepStrictEqual(await heldNames(page, []), []);

      // Its lock file stays; another browser on the folder (the page under
      // another browser's name), whose tabs' locks are its own, is held off
      // by it all the same, as the native program is by another machine's.
      const name = await page.evaluate(() => localStorage.getItem('tarvik-browser-name'));
      assert.match(lockFile, new RegExp('^host ' + name + '$', 'm'));
      await page.evaluate(() => localStorage.setItem('tarvik-browser-name', 'browser-other'));
      await page.goto(server.url, { waitUntil: 'load' });
      await modes[mode].open(page, false);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the other browser\'s session');
      await page.focus('#canvas');
      rest = await sendUntilShot(page, steps(SECOND));
      await expectPicture(page, held[0], 'the other browser told of the first');
      rest = await sendUntilShot(page, rest);
      await expectPicture(page, held[1], 'the other browser\'s exit menu');
      await sendUntilShot(page, rest);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the other browser\'s session');
      assert.deepStrictEqual(await files(page), before, 'what the other browser wrote');
      await page.evaluate((name) => localStorage.setItem('tarvik-browser-name', name), name);
    });
  }

  // A tab that read the game while another edited the track, and opens
  // the track once that one has closed, goes on from what it left: offered
  // its changes, it restores them as the native program does, and saves
  // the native bytes.
  for (const mode of Object.keys(twoTabModes)) {
    await t.test(mode + ': a tab opened while another edits goes on from its changes', async () => {
      await page.goto(server.url, { waitUntil: 'load' });
      await modes[mode].open(page, true);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the first session');
      await page.focus('#canvas');
      // The first tab has the track (its lock file and journal begun) when
      // the second reads the game.
      const [choice, ...edit] = steps(EDIT);
      await send(page, choice);
      const lock = ['tarvik:' + twoTabModes[mode].folder + '/watglen'];
      assert.deepStrictEqual(await heldNames(page, lock), lock, 'the first tab has the track');
      const other = await newTab(browser, downloads, problems, dialogs);
      await other.goto(server.url, { waitUntil: 'load' });
      await modes[mode].open(other, false);
      await waitFor(other, () => tarvikPage.session && tarvikPage.session.running, 'the start of the second session');
      await page.bringToFront();
      await page.focus('#canvas');
      await sendUntilShot(page, edit);
      await expectPicture(page, native.filled, 'the fill in the first tab');
      await page.close();
      page = other;
      assert.deepStrictEqual(await heldNames(page, []), [], 'the first tab\'s lock gone with it');

      await page.bringToFront();
      await page.focus('#canvas');
      const rest = await sendUntilShot(page, steps(RESTORE));
      await expectPicture(page, native.restored, 'the first tab\'s fill restored');
      await sendUntilShot(page, rest);
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the second session');
      assert.strictEqual(await modes[mode].saved(page), native.saved, 'the restored LP file');
    });
  }

  assert.deepStrictEqual(problems, []);
});
