// A zip archive of files stored as they are (no compression): the changed
// files of a game folder, to download in one piece. Every unzip tool reads
// it; LP and TXT files are small, so squeezing them buys little.
'use strict';

const tarvikZip = (() => {
  const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // The MS-DOS time and date fields of a Date, in local time as unzip
  // tools read them; 1980 is the earliest they can hold.
  function dosTime(date) {
    const year = Math.max(date.getFullYear(), 1980);
    return {
      time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
      date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
  }

  // files: [{path: 'tracks/daytona/race.lp', bytes: Uint8Array}], paths
  // with '/' between names. Gives the archive's bytes.
  function make(files, when = new Date()) {
    if (files.length > 0xffff) throw new Error('zip: too many files for a plain zip archive');
    const encoder = new TextEncoder();
    const { time, date } = dosTime(when);
    const parts = [];
    const central = [];
    let offset = 0;
    for (const file of files) {
      const name = encoder.encode(file.path);
      const bytes = file.bytes;
      if (bytes.length > 0xfffffffe || offset > 0xfffffffe) throw new Error('zip: too large for a plain zip archive');
      const crc = crc32(bytes);
      // Bit 11: the name is UTF-8.
      const common = [[20, 2], [0x0800, 2], [0, 2], [time, 2], [date, 2], [crc, 4], [bytes.length, 4], [bytes.length, 4], [name.length, 2], [0, 2]];
      const local = fields([[0x04034b50, 4], ...common]);
      parts.push(local, name, bytes);
      // Made on Unix (3), so unzip takes the name as it is, with the mode
      // of a plain file, rw-r--r--.
      central.push(fields([[0x02014b50, 4], [0x0314, 2], ...common, [0, 2], [0, 2], [0, 2], [0o100644 << 16, 4], [offset, 4]]), name);
      offset += local.length + name.length + bytes.length;
    }
    const centralSize = central.reduce((sum, part) => sum + part.length, 0);
    const end = fields([[0x06054b50, 4], [0, 2], [0, 2], [files.length, 2], [files.length, 2], [centralSize, 4], [offset, 4], [0, 2]]);
    return concat([...parts, ...central, end]);
  }

  // Little-endian fields of [value, size in bytes].
  function fields(list) {
    const out = new Uint8Array(list.reduce((sum, [, size]) => sum + size, 0));
    const view = new DataView(out.buffer);
    let at = 0;
    for (const [value, size] of list) {
      if (size === 2) view.setUint16(at, value, true);
      else view.setUint32(at, value >>> 0, true);
      at += size;
    }
    return out;
  }

  function concat(parts) {
    const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  return { make, crc32 };
})();

if (typeof module === 'object') module.exports = tarvikZip;
