// Packs the files of a directory into one file for the page, fetched only
// when asked for: a u32 (little-endian) length of a JSON list of
// [relative path, byte length], the list, then the files' bytes in its order.
// The page reads it with tarvikFolder.unpack.
//
// usage: node tools/pack-files.js DIR OUT
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const [dir, out] = process.argv.slice(2);
if (!dir || !out) {
  console.error('usage: node tools/pack-files.js DIR OUT');
  process.exit(2);
}
const files = [];
const walk = (d, prefix) => {
  for (const name of fs.readdirSync(d).sort()) {
    const full = path.join(d, name);
    if (fs.statSync(full).isDirectory()) walk(full, prefix + name + '/');
    else files.push([prefix + name, fs.readFileSync(full)]);
  }
};
walk(dir, '');
const list = Buffer.from(JSON.stringify(files.map(([p, bytes]) => [p, bytes.length])));
const head = Buffer.alloc(4);
head.writeUInt32LE(list.length);
fs.writeFileSync(out + '.new', Buffer.concat([head, list, ...files.map(([, bytes]) => bytes)]));
fs.renameSync(out + '.new', out);
