// The program directory of a game in memory (an upload, the sample game),
// kept in the browser's own storage across reloads: in the origin-private
// file system, tarvik-storage/<folder name>/tarvik, written by
// storage-worker.js on a thread of its own and read from here. An append
// to a long journal writes the bytes it adds, in place, and is on the disk
// before the program reads its next key.
//
// Pages before this one kept it in IndexedDB (a database named after the
// directory's path in the program's file system, /games/<name>/tarvik);
// what they kept there is moved into the new storage once, at the first
// opening of the folder.
'use strict';

const tarvikStorage = (() => {
  const folders = typeof tarvikFolder === 'object' ? tarvikFolder : require('./game-folder.js');
  const ROOT = 'tarvik-storage';
  // Marks a folder whose IndexedDB database has been moved: a file beside
  // its directory, of its name and this ending, which no encoded name has.
  const MOVED = '%moved';

  // The name of the folder `name`'s directory in the storage: the name as
  // it stands, but for what a name there cannot hold.
  const storageName = (name) => encodeURIComponent(name);

  // --- The storage before: IndexedDB, as emscripten's IDBFS kept it, with
  // files in pieces of 16 KB beside its records ([path] their size,
  // [path, n] the nth).

  const PIECE = 16384;
  const LEGACY_STORE = 'FILE_DATA';

  function legacyDatabase(name) {
    return new Promise((resolve) => {
      const request = indexedDB.open(name);
      let created = false;
      request.onupgradeneeded = () => { created = true; };
      request.onsuccess = () => {
        if (created) {
          // There was none: none is left behind either.
          request.result.close();
          indexedDB.deleteDatabase(name);
          return resolve(null);
        }
        resolve(request.result);
      };
      request.onerror = () => resolve(null);
    });
  }

  // The files the database of the program directory `mountpoint` holds, as
  // readDirectory gives a folder's (paths from the game folder on).
  async function legacyFiles(db, mountpoint) {
    if (!db.objectStoreNames.contains(LEGACY_STORE)) return [];
    const records = await new Promise((resolve, reject) => {
      const store = db.transaction([LEGACY_STORE], 'readonly').objectStore(LEGACY_STORE);
      const keys = store.getAllKeys();
      const values = store.getAll();
      values.onsuccess = () => resolve(keys.result.map((key, i) => [key, values.result[i]]));
      values.onerror = () => reject(values.error);
    });
    const whole = new Map();
    const sizes = new Map();
    const pieces = new Map();
    for (const [key, value] of records) {
      if (typeof key === 'string') {
        if (value.contents) whole.set(key, { bytes: value.contents, modified: new Date(value.timestamp).getTime() });
      } else if (key.length === 1) {
        sizes.set(key[0], value);
      } else {
        if (!pieces.has(key[0])) pieces.set(key[0], []);
        pieces.get(key[0])[key[1]] = value;
      }
    }
    // Kept in pieces is kept later than whole.
    for (const [path, meta] of sizes) {
      const bytes = new Uint8Array(meta.size);
      const list = pieces.get(path) || [];
      let complete = true;
      for (let n = 0; n * PIECE < meta.size; n++) {
        const piece = list[n];
        if (!piece || piece.length !== Math.min(PIECE, meta.size - n * PIECE)) complete = false;
        else bytes.set(piece, n * PIECE);
      }
      if (complete) whole.set(path, { bytes, modified: meta.time });
    }
    const files = [];
    for (const [path, file] of whole) {
      const rel = folders.inside(mountpoint.slice(0, -'/tarvik'.length), path);
      if (rel && folders.wanted(rel) === 'file') files.push({ path: rel, kind: 'file', ...file });
    }
    return files;
  }

  // Moves what the database of the folder `name` has into its directory
  // `dir` of the storage (in `root`), once: a file the storage has already
  // is newer. One tab at a time.
  async function moveLegacy(name, root, dir, write) {
    const mountpoint = folders.GAME_ROOT + '/' + name + '/tarvik';
    const mark = storageName(name) + MOVED;
    const marked = () => root.getFileHandle(mark).then(() => true, () => false);
    if (await marked()) return;
    await navigator.locks.request('tarvik-storage-move:' + name, async () => {
      if (await marked()) return;
      const db = await legacyDatabase(mountpoint);
      if (db) {
        const stored = new Set((await folders.readDirectory(dir)).map((f) => f.path));
        const moved = [];
        for (const file of await legacyFiles(db, mountpoint)) if (!stored.has(file.path)) moved.push(write(file.path, file.bytes, 0));
        db.close();
        // Not all of it there: the database stays, and the next opening moves the rest.
        if (!(await Promise.all(moved)).every(Boolean)) return;
      }
      await (await root.getFileHandle(mark, { create: true })).createWritable().then((w) => w.close());
      // Moved: what is left there is no one's (a page before this one, still
      // open, keeps it open until it closes).
      if (db) indexedDB.deleteDatabase(mountpoint);
    });
  }

  // --- The storage.

  // The program directory of the folder `name` in the storage, or null
  // where the browser keeps none (a private window, a browser without the
  // origin-private file system). Failures are told to
  // report(what, path, message); the operations after one go on.
  async function open(name, report) {
    let root, dir;
    try {
      if (typeof Worker !== 'function' || !navigator.storage || !navigator.storage.getDirectory) return null;
      root = await (await navigator.storage.getDirectory()).getDirectoryHandle(ROOT, { create: true });
      dir = await root.getDirectoryHandle(storageName(name), { create: true });
    } catch (e) {
      return null;
    }
    const worker = new Worker('storage-worker.js');
    const waiting = new Map();  // id -> what to do with its answer
    let next = 0;
    let last = Promise.resolve(true);
    worker.onmessage = ({ data }) => {
      const answer = waiting.get(data.id);
      waiting.delete(data.id);
      answer(data.error);
    };
    // Once its thread has failed, nothing more reaches the storage: each
    // operation says so at once, and none is waited for in vain.
    let broken = null;
    worker.onerror = (e) => {
      broken = e.message || 'the storage stopped';
      if (waiting.size === 0) report('keep', 'anything more', broken);
      for (const answer of waiting.values()) answer(broken);
      waiting.clear();
    };
    // Paths whose last write failed: the next one writes them whole.
    const unsure = new Set();
    const send = (message, what) => {
      last = new Promise((resolve) => {
        if (broken) return resolve(false);  // told once, when it broke
        const id = next++;
        waiting.set(id, (error) => {
          if (error) {
            if (message.path) unsure.add(message.path);
            report(what, message.path || '', error);
          }
          resolve(!error);
        });
        worker.postMessage({ id, ...message });
      });
      return last;
    };
    const write = (path, bytes, from = 0) => {
      const whole = from === 0 || unsure.delete(path);
      const at = whole ? 0 : Math.min(from, bytes.length);
      return send({ op: 'write', path, bytes: bytes.slice(at), from: at, size: bytes.length }, 'write');
    };
    if (!(await send({ op: 'open', dir: [ROOT, storageName(name)] }, 'open'))) {
      worker.terminate();
      return null;
    }
    // Kept unless the user clears it: not given up by the browser when the
    // disk runs short, where it lets a page ask.
    if (navigator.storage.persist) navigator.storage.persist().catch(() => {});
    await moveLegacy(name, root, dir, write);
    const files = await folders.readDirectory(dir);
    return {
      // The program directory's files as the storage had them at the start.
      files,
      write,
      remove: (path) => send({ op: 'remove', path }, 'remove'),
      mkdir: (path) => send({ op: 'mkdir', path }, 'make the directory'),
      // The file as the storage has it once the operations so far are done
      // (another tab may have written it since); null where there is none.
      async read(path) {
        await last;
        const found = await folders.readDirectory(dir, (rel, isDir) => (isDir ? path.startsWith(rel + '/') : rel === path));
        return found.length ? found[0].bytes : null;
      },
      // The paths `within` takes (folders.ofTrack) as the storage has them
      // once the operations so far are done.
      async reread(within) {
        await last;
        for (const path of [...unsure]) if (within(path, false)) unsure.delete(path);
        return folders.readDirectory(dir, within);
      },
      // Resolves once every operation so far is on the disk.
      settled: () => last.then(() => {}),
      // Lets go of the storage's files, once the operations so far are done.
      async close() {
        await send({ op: 'close' }, 'close');
        worker.terminate();
      },
    };
  }

  return { open, ROOT, storageName };
})();

if (typeof module === 'object') module.exports = tarvikStorage;
