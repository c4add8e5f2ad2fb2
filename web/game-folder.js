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
// place.
'use strict';

const tarvikFolder = (() => {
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
  // done: sink.write(path, bytes), sink.remove(path), sink.mkdir(path), with
  // paths relative to root. `screenshots`, a directory outside root, is
  // watched for pictures, written or put in place: sink.picture(name, bytes).
  function watch(FS, root, sink, screenshots) {
    const original = {
      rename: FS.rename, unlink: FS.unlink, rmdir: FS.rmdir, mkdir: FS.mkdir, write: FS.write, close: FS.close,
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
    const write = (rel, bytes) => {
      learn(rel);
      tell('write', rel, bytes);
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
    const putInPlace = (path) => {
      const rel = inside(root, path);
      if (rel) {
        if (FS.isDir(FS.stat(path).mode)) {
          mkdir(rel);
          for (const [name, bytes] of treeFiles(FS, path, rel)) write(name, bytes);
        } else {
          write(rel, FS.readFile(path));
        }
      } else if (screenshots && inside(screenshots, path)) {
        tell('picture', inside(screenshots, path), FS.readFile(path));
      }
    };
    // Files closed after writing are told once the program's present step
    // is over (it hands the page its thread back only where it waits, and a
    // microtask runs no sooner): by then a temporary has been renamed into
    // place or removed, and is told as neither.
    const closed = new Set();
    const forget = (path) => {
      const p = normalize(path);
      for (const set of [closed, open]) for (const c of [...set]) if (c === p || c.startsWith(p + '/')) set.delete(c);
    };
    // Files written and not closed (the journal, which stays open): told
    // when the program is about to read its next key (keep()), so that
    // whatever that key changes is recorded before another can come.
    const open = new Set();
    const tellClosed = () => {
      const paths = [...closed];
      closed.clear();
      for (const path of paths) if (FS.analyzePath(path).exists) putInPlace(path);
    };
    FS.rename = (from, to) => {
      original.rename(from, to);
      forget(from);
      forget(to);
      remove(inside(root, from));
      putInPlace(to);
    };
    FS.unlink = (path) => {
      original.unlink(path);
      forget(path);
      remove(inside(root, path));
    };
    FS.rmdir = (path) => {
      original.rmdir(path);
      remove(inside(root, path));
    };
    FS.mkdir = (path, mode) => {
      const node = original.mkdir(path, mode);
      const rel = inside(root, path);
      if (rel) mkdir(rel);
      return node;
    };
    FS.write = (stream, ...rest) => {
      const written = original.write(stream, ...rest);
      if (stream.path) open.add(normalize(stream.path));
      return written;
    };
    FS.close = (stream) => {
      original.close(stream);
      // Told only when written since it was last told.
      const path = stream.path && normalize(stream.path);
      if (!path || !open.delete(path)) return;
      if (closed.size === 0) queueMicrotask(tellClosed);
      closed.add(path);
    };
    return {
      // Whether keep() has anything to tell.
      unkept: () => open.size > 0 || closed.size > 0,
      // Tells every file written since the last time, closed or not; the
      // paths inside root told, for the caller to wait on.
      keep() {
        const paths = [...new Set([...closed, ...open])];
        closed.clear();
        open.clear();
        const told = [];
        for (const path of paths) {
          if (!FS.analyzePath(path).exists) continue;
          putInPlace(path);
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

  async function readDirectory(handle) {
    const files = [];
    const walk = async (dir, prefix) => {
      for await (const [name, entry] of dir.entries()) {
        const rel = prefix ? prefix + '/' + name : name;
        if (entry.kind === 'directory') {
          if (descend(rel)) await walk(entry, rel);
          continue;
        }
        const kind = wanted(rel);
        if (!kind) continue;
        const file = await entry.getFile();
        files.push({
          path: rel, kind, modified: file.lastModified,
          bytes: kind === 'marker' ? new Uint8Array(0) : new Uint8Array(await file.arrayBuffer()),
        });
      }
    };
    await walk(handle, '');
    return files;
  }

  // Does the operations in order, one at a time. A failure is told to
  // report.failed(what, path, error, bytes), a write that arrived to
  // report.written(path); the operations after a failure still go on.
  function directorySink(handle, report) {
    let queue = Promise.resolve();
    const parentOf = async (path, create) => {
      const names = path.split('/');
      let dir = handle;
      for (const name of names.slice(0, -1)) dir = await dir.getDirectoryHandle(name, { create });
      return [dir, names[names.length - 1]];
    };
    const enqueue = (what, path, job, bytes) => {
      queue = queue.then(job).catch((e) => report.failed(what, path, e, bytes));
    };
    return {
      write(path, bytes) {
        const copy = bytes.slice();
        enqueue('write', path, async () => {
          const [dir, name] = await parentOf(path, true);
          const file = await dir.getFileHandle(name, { create: true });
          // The browser writes beside the file and puts it in place on close.
          const stream = await file.createWritable();
          await stream.write(copy);
          await stream.close();
          report.written(path);
        }, copy);
      },
      remove(path) {
        enqueue('remove', path, async () => {
          try {
            const [dir, name] = await parentOf(path, false);
            await dir.removeEntry(name, { recursive: true });
          } catch (e) {
            if (e.name !== 'NotFoundError') throw e;  // gone already
          }
        });
      },
      mkdir(path) {
        enqueue('mkdir', path, async () => {
          const [dir, name] = await parentOf(path, true);
          await dir.getDirectoryHandle(name, { create: true });
        });
      },
      // The file as the folder has it once the operations so far are done
      // (another tab may have written it since this one read the folder);
      // null where there is none.
      read(path) {
        return queue.then(async () => {
          try {
            const [dir, name] = await parentOf(path, false);
            return new Uint8Array(await (await (await dir.getFileHandle(name)).getFile()).arrayBuffer());
          } catch (e) {
            if (e.name === 'NotFoundError') return null;
            throw e;
          }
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
  // the last download.
  function memoryFolder(name, files) {
    const content = new Map(files.map((f) => [f.path, f]));
    const original = new Map(files.map((f) => [f.path, f.bytes]));
    const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
    const changed = new Set();
    const removed = new Set();
    let undownloaded = false;
    // Written again with the same bytes is no change.
    const changedFiles = () => [...changed].sort()
      .filter((path) => !original.has(path) || !same(original.get(path), content.get(path).bytes))
      .map((path) => ({ path, bytes: content.get(path).bytes }));
    const removedFiles = () => [...removed].sort();
    return {
      name,
      files: () => [...content.values()],
      sink: {
        write(path, bytes) {
          content.set(path, { path, kind: 'file', bytes: bytes.slice(), modified: Date.now() });
          changed.add(path);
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
    GAME_ROOT, wanted, descend, normalize, inside, watch, populate,
    readDirectory, directorySink, memoryFolder, readUpload, unpack,
  };
})();

if (typeof module === 'object') module.exports = tarvikFolder;
