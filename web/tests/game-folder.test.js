// What the page reads of a game folder, and what reaches the folder of the
// program's file operations: on the page's own file system (emscripten's,
// from the built page, TARVIK_WEB_BUILD), through the calls the program's
// system calls make.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const folders = require('../game-folder.js');

test('only what the program reads is read, in any case', () => {
  const cases = [
    ['nascar2.exe', 'marker'], ['INDYCAR.EXE', 'marker'], ['Nascar.Exe', 'marker'], ['other.exe', null],
    ['tracks/daytona/race.lp', 'file'], ['TRACKS/DAYTONA/RACE.LP', 'file'], ['tracks/daytona/daytona.txt', 'file'],
    ['tracks/daytona/track.dat', null], ['tracks/race.lp', null],
    ['tracks/daytona/tarvik/race.txt', 'file'], ['tracks/daytona/TARVIK/RACE.TXT', 'file'],
    ['tracks/daytona/other/race.txt', null], ['tracks/daytona/tarvik/deeper/race.txt', null],
    ['tarvik/journal/daytona.jnl', 'file'], ['tarvik/backups/daytona/20240309-134558/race.lp', 'file'],
    ['tarvik/tarvik', null], ['tarvik/tarvik-001.png', null], ['readme.txt', null],
  ];
  for (const [p, kind] of cases) assert.strictEqual(folders.wanted(p), kind, p);
  const dirs = [
    ['', true], ['tracks', true], ['Tracks/Daytona', true], ['tracks/daytona/tarvik', true],
    ['tracks/daytona/other', false], ['tarvik', true], ['tarvik/journal', true],
    ['tarvik/backups/daytona/20240309-134558', true], ['tarvik/screens', false], ['cars', false],
  ];
  for (const [d, go] of dirs) assert.strictEqual(folders.descend(d), go, d);
});

test('paths are taken apart as the file system takes them', () => {
  assert.strictEqual(folders.normalize('/games//g/./tarvik/../tracks/'), '/games/g/tracks');
  assert.strictEqual(folders.inside('/games/g', '/games/g/tarvik/../tracks/a.lp'), 'tracks/a.lp');
  assert.strictEqual(folders.inside('/games/g', '/games/g'), '');
  assert.strictEqual(folders.inside('/games/g', '/games/gx/a.lp'), null);
  assert.strictEqual(folders.inside('/games/g', '/screenshots/a.png'), null);
});

// The page's program, not started: its file system, as the page has it.
async function pageModule() {
  const site = path.join(process.env.TARVIK_WEB_BUILD, 'site');
  const createTarvik = require(path.join(site, 'index.js'));
  // The wasm given as bytes: node's fetch cannot load a file path.
  return createTarvik({
    noInitialRun: true, print: () => {}, printErr: () => {},
    wasmBinary: fs.readFileSync(path.join(site, 'index.wasm')), locateFile: (name) => path.join(site, name),
  });
}

test('the folder hears of renames into place, files written and removals, never of temporaries',
  { skip: !process.env.TARVIK_WEB_BUILD && 'set TARVIK_WEB_BUILD' }, async () => {
    const FS = (await pageModule()).FS;
    const root = '/games/g';
    const bytes = (s) => new TextEncoder().encode(s);
    folders.populate(FS, root, [
      { path: 'nascar2.exe', kind: 'marker' },
      { path: 'tracks/daytona/race.lp', kind: 'file', bytes: bytes('old lp') },
      { path: 'tarvik/journal/daytona.jnl', kind: 'file', bytes: bytes('one\n') },
    ]);
    FS.mkdirTree(root + '/tracks/daytona/tarvik');
    FS.mkdirTree('/screenshots');
    assert.deepStrictEqual(FS.readFile(root + '/nascar2.exe'), new Uint8Array(0));

    const told = [];
    const watcher = folders.watch(FS, root, {
      write: (p, b) => told.push(['write', p, new TextDecoder().decode(b)]),
      remove: (p) => told.push(['remove', p]),
      mkdir: (p) => told.push(['mkdir', p]),
      picture: (name, b) => told.push(['picture', name, b.length]),
    }, '/screenshots');
    // Each case is one step of the program: what it did is told by the
    // time the page has its thread again.
    const expect = async (what, run, want) => {
      told.length = 0;
      run();
      await new Promise((resolve) => setImmediate(resolve));
      assert.deepStrictEqual(told, want, what);
    };
    const lp = root + '/tracks/daytona/race.lp';
    const temp = root + '/tracks/daytona/.race.lp.tmp-1-1';

    await expect('a safe save', () => {
      FS.writeFile(temp, 'new lp');
      FS.rename(temp, lp);
    }, [['write', 'tracks/daytona/race.lp', 'new lp']]);
    await expect('a failed save', () => {
      FS.writeFile(temp, 'half');
      FS.unlink(temp);
    }, []);
    await expect('a file written in place and left', () => FS.writeFile(root + '/tracks/daytona/x.lp', 'x'),
      [['write', 'tracks/daytona/x.lp', 'x']]);
    await expect('a file written in place, then replaced', () => {
      FS.writeFile(root + '/tracks/daytona/x.lp', 'y');
      FS.writeFile(temp, 'z');
      FS.rename(temp, root + '/tracks/daytona/x.lp');
    }, [['write', 'tracks/daytona/x.lp', 'z']]);
    await expect('a file written in place and removed', () => {
      FS.writeFile(root + '/tracks/daytona/x.lp', 'y');
      FS.unlink(root + '/tracks/daytona/x.lp');
    }, [['remove', 'tracks/daytona/x.lp']]);
    await expect('an append', () => {
      const s = FS.open(root + '/tarvik/journal/daytona.jnl', 'a');
      FS.write(s, bytes('two\n'), 0, 4);
      FS.close(s);
    }, [['write', 'tarvik/journal/daytona.jnl', 'one\ntwo\n']]);
    // The journal stays open: each append is told when the program is about
    // to read its next key (keep), the file as it stands then.
    const journal = FS.open(root + '/tarvik/journal/daytona.jnl', 'a');
    await expect('an append to a file left open', () => FS.write(journal, bytes('3\n'), 0, 2), []);
    assert.strictEqual(watcher.unkept(), true);
    told.length = 0;
    assert.deepStrictEqual(watcher.keep(), ['tarvik/journal/daytona.jnl']);
    assert.deepStrictEqual(told, [['write', 'tarvik/journal/daytona.jnl', 'one\ntwo\n3\n']]);
    assert.strictEqual(watcher.unkept(), false);
    await expect('then closed unwritten', () => FS.close(journal), []);
    assert.strictEqual(watcher.unkept(), false);
    await expect('opened to append and closed unwritten', () => FS.close(FS.open(root + '/tarvik/journal/daytona.jnl', 'a')), []);
    await expect('a rename of a file there', () => FS.rename(root + '/tarvik/journal/daytona.jnl', root + '/tarvik/journal/daytona.jnl.old'),
      [['remove', 'tarvik/journal/daytona.jnl'], ['write', 'tarvik/journal/daytona.jnl.old', 'one\ntwo\n3\n']]);
    await expect('a new directory and a file put into it', () => {
      FS.mkdir(root + '/tarvik/backups');
      FS.mkdir(root + '/tarvik/backups/.set.tmp');
      FS.writeFile(root + '/tarvik/backups/.set.tmp/race.lp', 'old lp');
      FS.rename(root + '/tarvik/backups/.set.tmp', root + '/tarvik/backups/set');
    }, [['mkdir', 'tarvik/backups'], ['mkdir', 'tarvik/backups/.set.tmp'], ['remove', 'tarvik/backups/.set.tmp'],
      ['mkdir', 'tarvik/backups/set'], ['write', 'tarvik/backups/set/race.lp', 'old lp']]);
    await expect('removals', () => {
      FS.unlink(root + '/tarvik/backups/set/race.lp');
      FS.rmdir(root + '/tarvik/backups/set');
      FS.rmdir(root + '/tracks/daytona/tarvik');
    }, [['remove', 'tarvik/backups/set/race.lp'], ['remove', 'tarvik/backups/set'], ['remove', 'tracks/daytona/tarvik']]);
    await expect('outside the folder', () => {
      FS.writeFile('/tmp/.a.tmp', 'a');
      FS.rename('/tmp/.a.tmp', '/tmp/a');
    }, []);
    await expect('a screenshot', () => FS.writeFile('/screenshots/tarvik-001.png', new Uint8Array(5)), [['picture', 'tarvik-001.png', 5]]);
  });

test('a write is told from the first byte it changed since the file was last told',
  { skip: !process.env.TARVIK_WEB_BUILD && 'set TARVIK_WEB_BUILD' }, async () => {
    const FS = (await pageModule()).FS;
    const root = '/games/g';
    const bytes = (s) => new TextEncoder().encode(s);
    const journal = root + '/tarvik/journal/a.jnl';
    folders.populate(FS, root, [{ path: 'tarvik/journal/a.jnl', kind: 'file', bytes: bytes('one\n') }]);
    const told = [];
    const watcher = folders.watch(FS, root, {
      write: (p, b, from) => told.push([new TextDecoder().decode(b), from]),
      remove: () => {}, mkdir: () => {}, picture: () => {},
    });
    let open = null;
    const cases = [
      ['an append, closed', () => {
        const s = FS.open(journal, 'a');
        FS.write(s, bytes('two\n'), 0, 4);
        FS.close(s);
      }, ['one\ntwo\n', 4]],
      ['two appends to a file left open', () => {
        open = FS.open(journal, 'a');
        FS.write(open, bytes('3'), 0, 1);
        FS.write(open, bytes('4'), 0, 1);
      }, ['one\ntwo\n34', 8]],
      ['a write inside it, then one at its end', () => {
        FS.write(open, bytes('N'), 0, 1, 1);
        FS.write(open, bytes('5'), 0, 1);
      }, ['oNe\ntwo\n345', 1]],
      ['cut shorter', () => FS.ftruncate(open.fd, 3), ['oNe', 3]],
      ['lengthened', () => FS.truncate('/games/g/tarvik/journal/../journal/a.jnl', 5), ['oNe\0\0', 3]],
      ['opened to be written anew', () => {
        FS.close(open);
        FS.writeFile(journal, 'new');
      }, ['new', 0]],
      ['put in place', () => {
        FS.writeFile(journal + '.new', 'other');
        FS.rename(journal + '.new', journal);
      }, ['other', 0]],
    ];
    for (const [what, run, want] of cases) {
      told.length = 0;
      run();
      await new Promise((resolve) => setImmediate(resolve));
      watcher.keep();
      assert.deepStrictEqual(told, [want], what);
    }
  });

test("a track's files read again replace only that track's, and the folder hears nothing of it",
  { skip: !process.env.TARVIK_WEB_BUILD && 'set TARVIK_WEB_BUILD' }, async () => {
    // [path, of the track with its directory, of its program files only]
    const paths = [
      ['tracks/Daytona/race.lp', true, false], ['tracks/daytona/tarvik/race.txt', true, false],
      ['tracks/talladega/race.lp', false, false],
      ['tarvik/journal/daytona.jnl', true, true], ['tarvik/journal/daytona.jnl.3', true, true],
      ['tarvik/journal/daytona.lock', true, true], ['tarvik/journal/daytonax.lock', false, false],
      ['tarvik/journal/talladega.jnl', false, false],
      ['tarvik/backups/daytona/20240309-134558/race.lp', true, true], ['tarvik/backups/daytonax/1/race.lp', false, false],
      ['nascar2.exe', false, false],
    ];
    for (const [p, withDirectory, programOnly] of paths) {
      assert.strictEqual(folders.ofTrack('daytona', true)(p, false), withDirectory, p);
      assert.strictEqual(folders.ofTrack('daytona', false)(p, false), programOnly, p + ', its program files only');
    }
    const FS = (await pageModule()).FS;
    const root = '/games/g';
    const bytes = (s) => new TextEncoder().encode(s);
    const file = (p, text) => ({ path: p, kind: 'file', bytes: bytes(text) });
    folders.populate(FS, root, [
      file('tracks/daytona/race.lp', 'old lp'), file('tracks/talladega/race.lp', 'other lp'),
      file('tarvik/journal/daytona.jnl', 'old'), file('tarvik/journal/daytona.jnl.1', 'gone'),
      file('tarvik/journal/talladega.jnl', 'other'), file('tarvik/backups/daytona/1/race.lp', 'rotated away'),
    ]);
    const told = [];
    const watcher = folders.watch(FS, root, {
      write: (p) => told.push('write ' + p), remove: (p) => told.push('remove ' + p), mkdir: (p) => told.push('mkdir ' + p),
    });
    const fresh = [file('tracks/daytona/race.lp', 'saved lp'), file('tarvik/journal/daytona.jnl', 'new'),
      file('tarvik/backups/daytona/2/race.lp', 'a set')];
    watcher.quietly(() => folders.replaceFiles(FS, root, folders.ofTrack('daytona', true), fresh));
    const text = (p) => (FS.analyzePath(root + '/' + p).exists ? new TextDecoder().decode(FS.readFile(root + '/' + p)) : null);
    const want = {
      'tracks/daytona/race.lp': 'saved lp', 'tracks/talladega/race.lp': 'other lp', 'tarvik/journal/daytona.jnl': 'new',
      'tarvik/journal/daytona.jnl.1': null, 'tarvik/journal/talladega.jnl': 'other', 'tarvik/backups/daytona/2/race.lp': 'a set',
    };
    for (const [p, content] of Object.entries(want)) assert.strictEqual(text(p), content, p);
    assert.strictEqual(FS.analyzePath(root + '/tarvik/backups/daytona/1').exists, false, 'the set rotated away');
    assert.deepStrictEqual(told, []);
    // What was read again is known to the folder: a removal of it is told.
    FS.unlink(root + '/tarvik/backups/daytona/2/race.lp');
    assert.deepStrictEqual(told, ['remove tarvik/backups/daytona/2/race.lp']);
  });

test("a file's tail in a folder is read with it only where it follows the file", () => {
  const crc32 = require('../zip.js').crc32;
  const file = Uint8Array.from({ length: 100 }, (_, i) => i);
  const tail = (offset, crc, rest, magic = 'TVKTAIL1') => {
    const out = new Uint8Array(16 + rest.length);
    out.set(new TextEncoder().encode(magic));
    new DataView(out.buffer).setUint32(8, offset, true);
    new DataView(out.buffer).setUint32(12, crc, true);
    out.set(rest, 16);
    return out;
  };
  const rest = Uint8Array.of(200, 201, 202);
  const cases = [
    ['after the whole file', file, tail(100, crc32(file), rest), [...file, 200, 201, 202]],
    ['the file written whole since', file, tail(98, crc32(file.subarray(0, 98)), rest), null],
    ['an empty one', file, tail(100, crc32(file), new Uint8Array(0)), null],
    ['after other bytes', file, tail(100, crc32(file) ^ 1, rest), null],
    ['after a longer file', file.subarray(0, 50), tail(100, crc32(file), rest), null],
    ['not a tail', file, tail(100, crc32(file), rest, 'TVKTAIL9'), null],
    ['cut short', file, new Uint8Array(10), null],
  ];
  for (const [what, bytes, t, want] of cases) {
    const got = folders.withTail(bytes, t);
    assert.deepStrictEqual(got && [...got], want, what);
  }
});

test('a folder in memory keeps its changes and names only what differs', () => {
  const bytes = (s) => new TextEncoder().encode(s);
  const folder = folders.memoryFolder('g', [
    { path: 'tracks/a/race.lp', kind: 'file', bytes: bytes('a') },
    { path: 'tracks/a/pit.lp', kind: 'file', bytes: bytes('p') },
    { path: 'tracks/a/pace.lp', kind: 'file', bytes: bytes('c') },
  ]);
  folder.sink.write('tracks/a/race.lp', bytes('b'));
  folder.sink.write('tracks/a/pit.lp', bytes('p'));  // saved again, the same
  folder.sink.write('tracks/a/tarvik/race.txt', bytes('t'));
  folder.sink.write('tracks/a/new.lp', bytes('n'));
  folder.sink.remove('tracks/a/new.lp');
  folder.sink.remove('tracks/a/pace.lp');
  assert.deepStrictEqual(folder.changedFiles().map((f) => [f.path, new TextDecoder().decode(f.bytes)]),
    [['tracks/a/race.lp', 'b'], ['tracks/a/tarvik/race.txt', 't']]);
  assert.deepStrictEqual(folder.removedFiles(), ['tracks/a/pace.lp']);
  assert.deepStrictEqual(folder.files().map((f) => f.path).sort(),
    ['tracks/a/pit.lp', 'tracks/a/race.lp', 'tracks/a/tarvik/race.txt']);

  // Changes wait for a download, until the next change.
  assert.strictEqual(folder.undownloaded(), true);
  folder.downloaded();
  assert.strictEqual(folder.undownloaded(), false);
  folder.sink.write('tracks/a/race.lp', bytes('c'));
  assert.strictEqual(folder.undownloaded(), true);
  // Back to the bytes it had: nothing left to download.
  folder.sink.write('tracks/a/race.lp', bytes('a'));
  folder.sink.remove('tracks/a/tarvik/race.txt');
  folder.sink.write('tracks/a/pace.lp', bytes('c'));
  assert.strictEqual(folder.undownloaded(), false);
});

test('the sample game packed for the page comes back file for file', () => {
  const work = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'tarvik-pack-'));
  try {
    const files = { 'nascar2.exe': '', 'tracks/a/race.lp': 'lp bytes \u0000\u00ff', 'tracks/b/tarvik/race.txt': 't' };
    for (const [rel, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(work, 'in', rel)), { recursive: true });
      fs.writeFileSync(path.join(work, 'in', rel), Buffer.from(text, 'latin1'));
    }
    require('node:child_process').execFileSync(process.execPath,
      [path.join(__dirname, '..', '..', 'tools', 'pack-files.js'), path.join(work, 'in'), path.join(work, 'pack')]);
    const bytes = fs.readFileSync(path.join(work, 'pack'));
    const got = folders.unpack(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    assert.deepStrictEqual(got.map((f) => [f.path, Buffer.from(f.bytes).toString('latin1'), f.kind]),
      Object.entries(files).sort().map(([rel, text]) => [rel, text, 'file']));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
