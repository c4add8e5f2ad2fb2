// The game folder of a session in the page: which of its files the program
// reads, and how what the program does to them reaches the folder again.
//
// The program runs on the page's own file system (emscripten's MEMFS), in
// GAME_ROOT/<folder name>/tarvik. Its files come from one of two kinds of
// folder:
// - a real folder, opened with the File System Access API: every operation
//   the program completes is done to it at once;
// - a folder in memory (an upload, or the sample game): the page keeps the
//   changed files, to download as one zip.
// Both are told the same operations, through watch(): a file renamed into
// place (how the program saves: a temporary beside the file, then the
// rename), a file closed after writing (an append, or a file written in
// place), a file or directory removed, a directory made. A safe save's
// temporary is never written anywhere: only the rename that puts it in
// place. A write is told with the first byte that changed since the file
// was last told, so that an append to a long journal can be kept as the
// few bytes it added.
'use strict';

const tarvikFolder = (() => {
  const { crc32 } = typeof tarvikZip === 'object' ? tarvikZip : require('./zip.js');
  const GAME_ROOT = '/games';
  const EXECUTABLES = ['indycar.exe', 'nascar.exe', 'nascar2.exe'];

  // What the program reads of a path inside the game folder ('/' between
  // names, any case): 'marker' for a game's executable (only its name
  // matters: it stands in the page as an empty file), 'file' for a file it
  // reads, null for the rest.
  function wanted(path) {
    const parts = path.toLowerCase().split('/');
    if (parts.length === 1) return EXECUTABLES.includes(parts[0]) ? 'marker' : null;
    if (parts[0] === 'tracks') {
      if (parts.length === 3) return /\.(lp|txt)$/.test(parts[2]) ? 'file' : null;
      return parts.length === 4 && parts[2] === 'tarvik' ? 'file' : null;
    }
    if (parts[0] === 'tarvik') return parts[1] === 'journal' || parts[1] === 'backups' ? 'file' : null;
    return null;
  }

  // Whether a directory of the game folder ('' for the folder itself) can
  // hold anything wanted.
  function descend(dir) {
    if (dir === '') return true;
    const parts = dir.toLowerCase().split('/');
    if (parts[0] === 'tracks') return parts.length <= 2 || (parts.length === 3 && parts[2] === 'tarvik');
    if (parts[0] === 'tarvik') return parts.length === 1 || parts[1] === 'journal' || parts[1] === 'backups';
    return false;
  }

  // The paths of the game folder that belong to the track whose journal
  // and backups go by `key`: its journal files (KEY.jnl, its former ones,
  // its lock) and its backup sets, and with `directory`, the track
  // directory itself. `rel` is a directory's path where `dir`: true too for
  // the directories on the way to them.
  function ofTrack(key, directory) {
    return (rel, dir) => {
      const parts = rel.toLowerCase().split('/');
      if (parts[0] === 'tarvik') {
        if (dir && parts.length <= 2) return parts.length === 1 || parts[1] === 'journal' || parts[1] === 'backups';
        if (parts[1] === 'journal') return parts.length === 3 && (parts[2].startsWith(key + '.jnl') || parts[2] === key + '.lock');
        return parts[1] === 'backups' && parts[2] === key;
      }
      if (parts[0] === 'tracks' && directory) return (dir && parts.length === 1) || parts[1] === key;
      return dir && rel === '';
    };
  }

  // Puts `files` (as readDirectory gives them) into FS under root in place
  // of what FS has of the paths `within` takes (ofTrack): another tab's
  // work since this one read the folder. A directory left without a file of
  // the folder's goes, but those on the way.
  function replaceFiles(FS, root, within, files) {
    const fresh = new Set(files.map((f) => f.path));
    const holds = (rel) => files.some((f) => f.path.startsWith(rel + '/'));
    const clear = (dir, prefix) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const rel = prefix + name;
        if (!FS.isDir(FS.stat(path).mode)) {
          if (within(rel, false) && !fresh.has(rel)) FS.unlink(path);
        } else if (within(rel, true)) {
          clear(path, rel + '/');
          if (within(rel, false) && !holds(rel) && FS.readdir(path).length === 2) FS.rmdir(path);
        }
      }
    };
    clear(root, '');
    populate(FS, root, files);
  }

  // An absolute path with '.', '..' and doubled slashes resolved.
  function normalize(path) {
    const out = [];
    for (const part of path.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') out.pop();
      else out.push(part);
    }
    return '/' + out.join('/');
  }

  // The path inside `root` ('' for root itself), or null outside it.
  function inside(root, path) {
    const p = normalize(path);
    if (p === root) return '';
    return p.startsWith(root + '/') ? p.slice(root.length + 1) : null;
  }

  // The files of a directory tree in FS, as [relative path, bytes].
  function treeFiles(FS, dir, prefix) {
    const files = [];
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const rel = prefix ? prefix + '/' + name : name;
      if (FS.isDir(FS.stat(path).mode)) files.push(...treeFiles(FS, path, rel));
      else files.push([rel, FS.readFile(path)]);
    }
    return files;
  }

  // Reports to sink what the program does under `root` of this FS, as it is
  // done: sink.write(path, bytes, from), sink.remove(path), sink.mkdir(path),
  // with paths relative to root; `from`: the bytes before it are as the
  // file was last told (0 for a file put in place). The bytes are the
  // sink's to keep: one copy of a long journal at each key is garbage
  // enough for the page. `screenshots`, a directory outside root, is
  // watched for pictures, written or put in place: sink.picture(name, bytes).
  function watch(FS, root, sink, screenshots) {
    // While true, what FS is told is not the program's doing (quietly()).
    let quiet = false;
    const original = {
      rename: FS.rename, unlink: FS.unlink, rmdir: FS.rmdir, mkdir: FS.mkdir, write: FS.write, close: FS.close,
      truncate: FS.truncate,
    };
    // What the folder has: a removal is told only of those (a temporary
    // that is removed after a failed save never left the page).
    // Files as 'a/b', directories as 'a/b/'.
    const known = new Set();
    const learn = (rel) => {
      known.add(rel);
      for (let at = rel.indexOf('/'); at > 0 && at < rel.length - 1; at = rel.indexOf('/', at + 1)) known.add(rel.slice(0, at + 1));
    };
    const survey = (dir, prefix) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const rel = prefix + name;
        if (FS.isDir(FS.stat(dir + '/' + name).mode)) {
          learn(rel + '/');
          survey(dir + '/' + name, rel + '/');
        } else {
          learn(rel);
        }
      }
    };
    survey(root, '');
    // Whatever a sink does wrong must not fail the program's own call.
    const tell = (what, ...args) => {
      try {
        sink[what](...args);
      } catch (e) {
        console.error('tarvik: ' + what + ' ' + args[0] + ': ' + e);
      }
    };
    const write = (rel, bytes, from) => {
      learn(rel);
      tell('write', rel, bytes, from);
    };
    const remove = (rel) => {
      if (!rel) return;
      const under = [...known].filter((k) => k === rel || k.startsWith(rel + '/'));
      if (under.length === 0) return;
      for (const k of under) known.delete(k);
      tell('remove', rel);
    };
    const mkdir = (rel) => {
      learn(rel + '/');
      tell('mkdir', rel);
    };
    const putInPlace = (path, from = 0) => {
      const rel = inside(root, path);
      if (rel) {
        if (FS.isDir(FS.stat(path).mode)) {
          mkdir(rel);
          for (const [name, bytes] of treeFiles(FS, path, rel)) write(name, bytes, 0);
        } else {
          write(rel, FS.readFile(path), from);
        }
      } else if (screenshots && inside(screenshots, path)) {
        tell('picture', inside(screenshots, path), FS.readFile(path));
      }
    };
    // Files closed after writing are told once the program's present step
    // is over (it hands the page its thread back only where it waits, and a
    // microtask runs no sooner): by then a temporary has been renamed into
    // place or removed, and is told as neither. Each with the first byte
    // changed since it was last told.
    const closed = new Map();
    const forget = (path) => {
      const p = normalize(path);
      for (const map of [closed, open]) for (const c of [...map.keys()]) if (c === p || c.startsWith(p + '/')) map.delete(c);
    };
    // Files written and not closed (the journal, which stays open): told
    // when the program is about to read its next key (keep()), so that
    // whatever that key changes is recorded before another can come.
    const open = new Map();
    const changed = (map, path, from) => map.set(path, Math.min(from, map.has(path) ? map.get(path) : Infinity));
    const tellClosed = () => {
      const paths = [...closed];
      closed.clear();
      for (const [path, from] of paths) if (FS.analyzePath(path).exists) putInPlace(path, from);
    };
    FS.rename = (from, to) => {
      original.rename(from, to);
      if (quiet) return;
      forget(from);
      forget(to);
      remove(inside(root, from));
      putInPlace(to);
    };
    FS.unlink = (path) => {
      original.unlink(path);
      if (quiet) return;
      forget(path);
      remove(inside(root, path));
    };
    FS.rmdir = (path) => {
      original.rmdir(path);
      if (quiet) return;
      remove(inside(root, path));
    };
    FS.mkdir = (path, mode) => {
      const node = original.mkdir(path, mode);
      const rel = inside(root, path);
      if (rel && !quiet) mkdir(rel);
      return node;
    };
    FS.write = (stream, buffer, offset, length, position, canOwn) => {
      const written = original.write(stream, buffer, offset, length, position, canOwn);
      // Without a position the stream's own moved past what was written
      // (to the end first, when appending).
      const at = typeof position === 'number' ? position : stream.position - written;
      if (stream.path && !quiet) changed(open, normalize(stream.path), at);
      return written;
    };
    // Opened to be emptied, or cut or lengthened: changed from the shorter
    // of its lengths.
    FS.truncate = (file, length) => {
      const path = typeof file === 'string' ? FS.lookupPath(file, { follow: true }).path : FS.getPath(file);
      const before = FS.stat(path).size;
      original.truncate(file, length);
      if (!quiet) changed(open, path, Math.min(before, length));
    };
    FS.close = (stream) => {
      original.close(stream);
      if (quiet) return;
      // Told only when written since it was last told.
      const path = stream.path && normalize(stream.path);
      if (!path || !open.has(path)) return;
      if (closed.size === 0) queueMicrotask(tellClosed);
      changed(closed, path, open.get(path));
      open.delete(path);
    };
    return {
      // Runs fn, whose changes to FS are what the folder has already (read
      // from it again): nothing of them is told.
      quietly(fn) {
        quiet = true;
        try {
          fn();
        } finally {
          quiet = false;
          known.clear();
          survey(root, '');
        }
      },
      // Whether keep() has anything to tell.
      unkept: () => open.size > 0 || closed.size > 0,
      // Tells every file written since the last time, closed or not; the
      // paths inside root told, for the caller to wait on.
      keep() {
        const paths = new Map(closed);
        for (const [path, from] of open) changed(paths, path, from);
        closed.clear();
        open.clear();
        const told = [];
        for (const [path, from] of paths) {
          if (!FS.analyzePath(path).exists) continue;
          putInPlace(path, from);
          const rel = inside(root, path);
          if (rel) told.push(rel);
        }
        return told;
      },
    };
  }

  // Writes a folder's files into FS under dir, making the directories on
  // the way. files: [{path, bytes, kind}], a marker as an empty file.
  function populate(FS, dir, files) {
    FS.mkdirTree(dir);
    for (const file of files) {
      const path = dir + '/' + file.path;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, file.kind === 'marker' ? new Uint8Array(0) : file.bytes);
    }
  }

  // --- A real folder, through the File System Access API.

  // The browser puts every write of a folder's file in place through a
  // copy, so a long file that grows at its end (a journal) is not written
  // whole for each append: what it grew by since it was last written whole
  // goes into FILE.tail beside it, and the file itself is written whole
  // again once that is more than TAIL_MOST bytes, or the file has rested
  // for ROLL_MS. FILE.tail begins with a header: TAIL_MAGIC, then the
  // length of FILE it follows and the CRC-32 of those bytes (each 4 bytes,
  // little-endian). The page reads the two as one.
  const TAIL = '.tail';
  const TAIL_MAGIC = 'TVKTAIL1';
  const TAIL_HEADER = 16;
  const TAIL_AFTER = 65536;  // shorter files are written whole
  const TAIL_MOST = 16384;  // the most a journal read without its tail can miss
  const ROLL_MS = 2000;

  function tailFile(offset, crc, bytes) {
    const out = new Uint8Array(TAIL_HEADER + bytes.length);
    out.set(new TextEncoder().encode(TAIL_MAGIC));
    const view = new DataView(out.buffer);
    view.setUint32(8, offset, true);
    view.setUint32(12, crc, true);
    out.set(bytes, TAIL_HEADER);
    return out;
  }

  // FILE's bytes with its tail, or null where the tail does not follow
  // these bytes: left behind when the file was written whole again (its
  // removal comes after that write), or by another version of the file.
  function withTail(bytes, tail) {
    if (tail.length <= TAIL_HEADER || new TextDecoder().decode(tail.subarray(0, 8)) !== TAIL_MAGIC) return null;
    const view = new DataView(tail.buffer, tail.byteOffset, tail.length);
    if (bytes.length !== view.getUint32(8, true) || crc32(bytes) !== view.getUint32(12, true)) return null;
    const out = new Uint8Array(tail.length - TAIL_HEADER + bytes.length);
    out.set(bytes);
    out.set(tail.subarray(TAIL_HEADER), bytes.length);
    return out;
  }

  // The files the program reads, each with its tail: a file that has one
  // has `tailed`, and where the tail followed it, `folder`, the length of
  // the file itself in the folder. Tails are never read as files.
  // `within` (ofTrack) keeps the reading to some of the paths.
  async function readDirectory(handle, within = () => true) {
    const files = [];
    const walk = async (dir, prefix) => {
      for await (const [name, entry] of dir.entries()) {
        const rel = prefix ? prefix + '/' + name : name;
        if (entry.kind === 'directory') {
          if (descend(rel) && within(rel, true)) await walk(entry, rel);
          continue;
        }
        const kind = wanted(rel);
        if (!kind || !within(rel, false)) continue;
        const file = await entry.getFile();
        files.push({
          path: rel, kind, modified: file.lastModified,
          bytes: kind === 'marker' ? new Uint8Array(0) : new Uint8Array(await file.arrayBuffer()),
        });
      }
    };
    await walk(handle, '');
    const byPath = new Map(files.map((f) => [f.path, f]));
    const read = [];
    for (const f of files) {
      if (!f.path.endsWith(TAIL)) {
        read.push(f);
        continue;
      }
      const main = byPath.get(f.path.slice(0, -TAIL.length));
      if (!main) continue;
      main.tailed = true;
      const whole = withTail(main.bytes, f.bytes);
      if (whole) {
        main.folder = main.bytes.length;
        main.bytes = whole;
      }
    }
    return read;
  }

  // Does the operations in order, one at a time. A failure is told to
  // report.failed(what, path, error, bytes), a write that arrived to
  // report.written(path); the operations after a failure still go on.
  // `files`: the folder's files as readDirectory read them.
  function directorySink(handle, report, files = []) {
    let queue = Promise.resolve();
    // The handles of directories ('' the folder) and files found so far.
    const handles = new Map([['', handle]]);
    const find = async (path, kind, create) => {
      if (handles.has(path)) return handles.get(path);
      const at = path.lastIndexOf('/');
      const dir = await find(at < 0 ? '' : path.slice(0, at), 'directory', create);
      const name = path.slice(at + 1);
      const found = await (kind === 'file' ? dir.getFileHandle(name, { create }) : dir.getDirectoryHandle(name, { create }));
      handles.set(path, found);
      return found;
    };
    const forget = (path) => {
      for (const key of [...handles.keys()]) if (key === path || key.startsWith(path + '/')) handles.delete(key);
    };
    const enqueue = (what, path, job, bytes) => {
      queue = queue.then(job).catch((e) => {
        // Whatever it found may be gone: looked for afresh.
        handles.clear();
        handles.set('', handle);
        report.failed(what, path, e, bytes);
      });
    };
    // Of each file written: the length of the file itself in the folder
    // (null while unknown), and the CRC-32 of those bytes once a tail
    // follows them; the length of the tail it is told with, and whether the
    // folder may hold a tail of it; the bytes last told, and the timer that
    // writes them whole once they rest.
    const state = new Map();
    const stateOf = (path) => {
      if (!state.has(path)) state.set(path, { length: null, crc: null, tail: null, tailed: false, bytes: null, timer: null });
      return state.get(path);
    };

    const writeFile = async (path, bytes) => {
      const file = await find(path, 'file', true);
      // The browser writes beside the file and puts it in place on close.
      const stream = await file.createWritable();
      await stream.write(bytes);
      await stream.close();
    };
    const removeEntry = async (path) => {
      forget(path);
      try {
        const at = path.lastIndexOf('/');
        const dir = await find(at < 0 ? '' : path.slice(0, at), 'directory', false);
        await dir.removeEntry(path.slice(at + 1), { recursive: true });
      } catch (e) {
        if (e.name !== 'NotFoundError') throw e;  // gone already
      }
    };
    // The file written whole, then any tail of it removed.
    const whole = (path, bytes) => {
      const s = stateOf(path);
      clearTimeout(s.timer);
      s.length = null;
      s.crc = null;
      s.tail = null;
      enqueue('write', path, async () => {
        await writeFile(path, bytes);
        s.length = bytes.length;
        if (s.tailed) {
          await removeEntry(path + TAIL);
          s.tailed = false;
        }
        report.written(path);
      }, bytes);
    };
    const roll = (path) => {
      const s = state.get(path);
      if (s && s.tail !== null) whole(path, s.bytes);
    };
    const learn = (read) => {
      for (const f of read) {
        if (f.kind !== 'file') continue;
        const s = stateOf(f.path);
        s.length = f.folder === undefined ? f.bytes.length : f.folder;
        s.tailed = Boolean(f.tailed);
        // Read with its tail: written whole at once.
        if (f.folder !== undefined) whole(f.path, f.bytes);
      }
    };
    learn(files);

    return {
      write(path, bytes, from = 0) {
        const s = stateOf(path);
        s.bytes = bytes;
        const main = s.length;
        if (main === null || main < TAIL_AFTER || from < main || bytes.length - main > TAIL_MOST) {
          whole(path, bytes);
          return;
        }
        // Only the end it grew by since it was last written whole.
        if (s.crc === null) s.crc = crc32(bytes.subarray(0, main));
        s.tail = bytes.length - main;
        s.tailed = true;
        clearTimeout(s.timer);
        s.timer = setTimeout(() => roll(path), ROLL_MS);
        const tail = tailFile(main, s.crc, bytes.subarray(main));
        enqueue('write', path, async () => {
          await writeFile(path + TAIL, tail);
          report.written(path);
        }, bytes);
      },
      remove(path) {
        for (const [key, s] of [...state]) {
          if (key !== path && !key.startsWith(path + '/')) continue;
          clearTimeout(s.timer);
          state.delete(key);
          if (key === path && s.tailed) enqueue('remove', path + TAIL, () => removeEntry(path + TAIL));
        }
        enqueue('remove', path, () => removeEntry(path));
      },
      mkdir(path) {
        enqueue('mkdir', path, () => find(path, 'directory', true));
      },
      // The file as the folder has it once the operations so far are done
      // (another tab may have written it since this one read the folder),
      // with its tail; null where there is none.
      read(path) {
        const bytesOf = async (name) => {
          try {
            return new Uint8Array(await (await (await find(name, 'file', false)).getFile()).arrayBuffer());
          } catch (e) {
            if (e.name !== 'NotFoundError') throw e;
            forget(name);
            return null;
          }
        };
        return queue.then(async () => {
          const bytes = await bytesOf(path);
          const tail = bytes && (await bytesOf(path + TAIL));
          return (tail && withTail(bytes, tail)) || bytes;
        });
      },
      // The paths `within` takes (ofTrack) read again from the folder, once
      // the operations so far are done: what is known of them is what the
      // folder has now (another tab may have written or removed them).
      reread(within) {
        return queue.then(async () => {
          const read = await readDirectory(handle, within);
          for (const [key, s] of [...state]) {
            if (!within(key, false)) continue;
            clearTimeout(s.timer);
            state.delete(key);
          }
          handles.clear();
          handles.set('', handle);
          learn(read);
          return read;
        });
      },
      // Resolves once every operation so far has been done.
      settled() {
        return queue;
      },
    };
  }

  // --- A folder in memory: an upload, or the sample game.

  // files: [{path, bytes, kind, modified}]. Keeps the files across runs of
  // the program, which of them changed, and whether there are changes since
  // the last download. A file a run wrote is `written`.
  function memoryFolder(name, files) {
    const content = new Map(files.map((f) => [f.path, f]));
    const original = new Map(files.map((f) => [f.path, f.bytes]));
    const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
    // The paths written whose bytes are not the folder's own: written again
    // with the same bytes is no change. Compared once, when written (the
    // page asks at every key).
    const changed = new Set();
    const removed = new Set();
    let undownloaded = false;
    const changedFiles = () => [...changed].sort().map((path) => ({ path, bytes: content.get(path).bytes }));
    const removedFiles = () => [...removed].sort();
    return {
      name,
      files: () => [...content.values()],
      sink: {
        write(path, bytes) {
          content.set(path, { path, kind: 'file', bytes, modified: Date.now(), written: true });
          if (original.has(path) && same(original.get(path), bytes)) changed.delete(path);
          else changed.add(path);
          removed.delete(path);
          undownloaded = true;
        },
        remove(path) {
          for (const key of [...content.keys()]) {
            if (key === path || key.startsWith(path + '/')) {
              content.delete(key);
              changed.delete(key);
              if (original.has(key)) removed.add(key);
            }
          }
          undownloaded = true;
        },
        mkdir() {},
      },
      changedFiles,
      removedFiles,
      undownloaded: () => undownloaded && (changedFiles().length > 0 || removedFiles().length > 0),
      downloaded: () => { undownloaded = false; },
    };
  }

  // Files of an upload (<input type=file webkitdirectory>): each File's
  // webkitRelativePath begins with the folder's own name.
  async function readUpload(fileList) {
    const files = [];
    let name = null;
    for (const file of fileList) {
      const parts = file.webkitRelativePath.split('/');
      name = name || parts[0];
      const rel = parts.slice(1).join('/');
      const dirs = parts.slice(1, -1);
      if (!dirs.every((_, i) => descend(dirs.slice(0, i + 1).join('/')))) continue;
      const kind = wanted(rel);
      if (!kind) continue;
      files.push({
        path: rel, kind, modified: file.lastModified,
        bytes: kind === 'marker' ? new Uint8Array(0) : new Uint8Array(await file.arrayBuffer()),
      });
    }
    return { name: name || 'game', files };
  }

  // The files of a pack (tools/pack-files.js), as a folder's files: the
  // sample game.
  function unpack(buffer) {
    const view = new DataView(buffer);
    const length = view.getUint32(0, true);
    const list = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    let at = 4 + length;
    return list.map(([path, size]) => {
      const bytes = new Uint8Array(buffer.slice(at, at + size));
      at += size;
      return { path, kind: 'file', bytes, modified: 0 };
    });
  }

  return {
    GAME_ROOT, wanted, descend, ofTrack, normalize, inside, watch, populate, replaceFiles,
    readDirectory, directorySink, withTail, memoryFolder, readUpload, unpack,
  };
})();

if (typeof module === 'object') module.exports = tarvikFolder;
