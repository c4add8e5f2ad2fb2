// Writes each file of the page's folder also gzip- and brotli-compressed
// beside it (NAME.gz, NAME.br), for a server that sends them to browsers
// that take them (tools/serve-web.py).
//
// usage: node tools/compress-site.js SITE
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const site = process.argv[2];
if (!site) {
  console.error('usage: node tools/compress-site.js SITE');
  process.exit(2);
}
const write = (file, bytes) => {
  fs.writeFileSync(file + '.new', bytes);
  fs.renameSync(file + '.new', file);
};
const walk = (dir) => {
  for (const name of fs.readdirSync(dir)) {
    const full = path.join(dir, name);
    if (fs.statSync(full).isDirectory()) {
      walk(full);
      continue;
    }
    if (/\.(gz|br|new)$/.test(name)) continue;
    const bytes = fs.readFileSync(full);
    write(full + '.gz', zlib.gzipSync(bytes, { level: 9 }));
    write(full + '.br', zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }));
  }
};
walk(site);
