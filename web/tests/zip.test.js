// The zip writer, read back by unzip and by Python's zipfile: two readers
// that check every header and CRC.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const zip = require('../zip.js');

const all256 = Uint8Array.from({ length: 256 }, (_, i) => i);
const FILES = [
  { path: 'tracks/daytona/race.lp', bytes: all256 },
  { path: 'tarvik/journal/daytona.jnl', bytes: new TextEncoder().encode('line 1\r\nline 2\r\n') },
  { path: 'tracks/empty.txt', bytes: new Uint8Array(0) },
  { path: 'tracks/fünf/ÄRGER.TXT', bytes: new Uint8Array(70000).fill(0x1a) },
];

test('crc32 of the check string', () => {
  assert.strictEqual(zip.crc32(new TextEncoder().encode('123456789')), 0xcbf43926);
  assert.strictEqual(zip.crc32(new Uint8Array(0)), 0);
});

test('unzip and zipfile read back every file, byte for byte, with its time', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-zip-'));
  try {
    const archive = path.join(dir, 'changed.zip');
    fs.writeFileSync(archive, zip.make(FILES, new Date(2024, 2, 9, 13, 45, 58)));

    // unzip writes UTF-8 names as such only in a UTF-8 locale.
    const env = { ...process.env, LC_ALL: 'C.UTF-8' };
    execFileSync('unzip', ['-qt', archive], { env });
    const out = path.join(dir, 'out');
    execFileSync('unzip', ['-q', archive, '-d', out], { env });
    for (const file of FILES) assert.deepStrictEqual(new Uint8Array(fs.readFileSync(path.join(out, file.path))), file.bytes, file.path);

    const listing = execFileSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(json.dumps([[i.filename, i.file_size, i.compress_type, list(i.date_time), z.read(i).hex()] for i in z.infolist()]))
`, archive]).toString();
    const entries = JSON.parse(listing);
    assert.deepStrictEqual(entries.map((e) => e[0]), FILES.map((f) => f.path));
    entries.forEach(([name, size, method, when, hex], i) => {
      assert.strictEqual(size, FILES[i].bytes.length, name);
      assert.strictEqual(method, 0, name);
      assert.deepStrictEqual(when, [2024, 3, 9, 13, 45, 58], name);
      assert.strictEqual(hex, Buffer.from(FILES[i].bytes).toString('hex'), name);
    });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('an empty archive is a valid one', () => {
  const bytes = zip.make([]);
  assert.strictEqual(bytes.length, 22);
  assert.strictEqual(new DataView(bytes.buffer).getUint32(0, true), 0x06054b50);
});
