// The page around the program: choosing a game folder, starting the
// program on it, the keys and the full screen, and the end of a session.
'use strict';

const tarvikPage = (() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const stage = $('stage');
  const folders = tarvikFolder;
  const SCREENSHOTS = '/screenshots';

  let session = null;  // the running or last session
  let lastSource = null;

  function show(section) {
    for (const id of ['start', 'session', 'end']) $(id).hidden = id !== section;
    document.documentElement.classList.toggle('running', section === 'session');
    showHint();
  }

  // --- The canvas: the program's 640 x 480 pixels, scaled by the browser
  // to the largest whole number that fits the window below the bar (as the
  // native window letterboxes them), or where none does, to the largest
  // size that fits, the aspect kept; centred on black.

  const RING = 3;  // the room around the canvas for its focus ring

  // The picture's size in an area of w x h.
  function pictureSize(w, h) {
    const scale = Math.min(Math.floor(w / 640), Math.floor(h / 480));
    if (scale >= 1) return [640 * scale, 480 * scale];
    return w * 3 <= h * 4 ? [w, Math.floor((w * 3) / 4)] : [Math.floor((h * 4) / 3), h];
  }

  function layout() {
    const full = document.fullscreenElement === stage;
    const top = full ? 0 : $('bar').offsetHeight + ($('trouble').hidden ? 0 : $('trouble').offsetHeight);
    const room = full ? 0 : RING;
    const height = Math.max(1, window.innerHeight - top);
    stage.style.height = height + 'px';
    const [w, h] = pictureSize(Math.max(1, window.innerWidth - 2 * room), Math.max(1, height - 2 * room));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  window.addEventListener('resize', layout);

  // Without the focus the program hears no key: the bar says so.
  function showHint() {
    $('hint').hidden = !(session && session.running) || document.activeElement === canvas;
  }
  canvas.addEventListener('focus', showHint);
  canvas.addEventListener('blur', showHint);

  // --- Keys: while the canvas has the focus, the browser does nothing of
  // its own with a key or wheel turn the program reads.

  const PROGRAM_KEYS = new Set([
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', 'Insert', 'Delete',
    'Tab', 'Backspace', 'Escape', 'Alt', 'ContextMenu',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
  ]);

  function programKey(e) {
    if (PROGRAM_KEYS.has(e.key)) return true;
    // Ctrl or Alt with a letter (or any key with a character); AltGr, which
    // some systems report as Ctrl and Alt, makes characters the program
    // takes as text, so its keys stay as they are.
    if (e.getModifierState && e.getModifierState('AltGraph')) return false;
    return (e.ctrlKey || e.altKey) && e.key.length === 1;
  }

  // The number pad: SDL never learns Num Lock's state in the page, and
  // cancels the pad's keydowns, so that no character follows. The key's own
  // character tells both: the pad's digits and point have one with Num Lock
  // on, a key's name without; the program gets it as the native one does.
  const PAD_LOCKED = /^Numpad([0-9]|Decimal)$/;
  const PAD = /^Numpad([0-9]|Decimal|Subtract|Add|Multiply|Divide)$/;
  const padCharacter = (e) => (e.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD && PAD.test(e.code) &&
    e.key.length === 1 && e.key >= ' ' ? e.key : null);
  const running = () => session && session.running && session.module;
  window.addEventListener('keydown', (e) => {
    const M = running();
    if (M && e.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD && PAD_LOCKED.test(e.code)) {
      M._tarvik_page_num_lock(padCharacter(e) ? 1 : 0);
    }
    // Caps Lock as the key has it (SDL knows only its presses in the page);
    // the Caps Lock key's own press SDL counts itself.
    if (M && e.code !== 'CapsLock') M._tarvik_page_caps_lock(e.getModifierState('CapsLock') ? 1 : 0);
  }, true);
  window.addEventListener('keydown', (e) => {
    const M = running();
    const c = M && e.defaultPrevented && padCharacter(e);
    if (c && !e.ctrlKey && !e.altKey) M.ccall('tarvik_page_text', null, ['string'], [c]);
  });

  for (const type of ['keydown', 'keyup']) {
    canvas.addEventListener(type, (e) => {
      if (programKey(e)) e.preventDefault();
    });
  }
  canvas.addEventListener('wheel', (e) => e.preventDefault(), { passive: false });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('mousedown', () => canvas.focus());

  // F11 is the page's: the browser's full screen of the stage, with the
  // keyboard locked where the browser can, so that ESC reaches the program
  // instead of leaving full screen. It never reaches the program.
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'F11' || !session || !session.running) return;
    if (document.activeElement !== canvas && document.fullscreenElement !== stage) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!e.repeat) toggleFullscreen();
  }, true);
  window.addEventListener('keyup', (e) => {
    if (e.key === 'F11' && session && session.running) e.stopImmediatePropagation();
  }, true);

  async function toggleFullscreen() {
    if (document.fullscreenElement) {
      await document.exitFullscreen().catch(() => {});
      return;
    }
    if (!stage.requestFullscreen) return;
    try {
      await stage.requestFullscreen({ navigationUI: 'hide' });
      if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
    } catch (e) {
      trouble('Full screen is not available here: ' + e.message);
    }
    canvas.focus();
  }
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    layout();
  });
  $('fullscreen').addEventListener('click', toggleFullscreen);

  // Leaving the page ends the program where it stands, without its exit
  // menu, and drops the changed files that only the page has: while the
  // program runs, or while such changes wait to be downloaded, the browser
  // asks first.
  window.addEventListener('beforeunload', (e) => {
    if (!session || !(session.running || session.undownloaded())) return;
    e.preventDefault();
    e.returnValue = '';
  });

  // The program's end is thrown out of the pause it ended from, which the
  // browser resumed from a promise; the page has heard of the end already.
  window.addEventListener('unhandledrejection', (e) => {
    if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
  });
  // Or out of the callback of the browser's storage that resumed it, after
  // an fsync of a file the storage keeps.
  window.addEventListener('error', (e) => {
    if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
  });

  // --- Messages and downloads.

  function trouble(text) {
    const p = $('trouble');
    p.textContent = p.hidden ? text : p.textContent + '\n' + text;
    p.hidden = false;
    layout();
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // The changed files of the session, as one zip with the paths inside the
  // game folder; removed files are named on the page, as a zip cannot say.
  function downloadChanged() {
    const s = session;
    const files = s.changedFiles();
    download(s.name + '-changed.zip', tarvikZip.make(files), 'application/zip');
    s.downloaded();
    const removed = s.removedFiles();
    if (removed.length) trouble('Removed in this session (delete them in your folder too): ' + removed.join(', '));
  }
  $('download').addEventListener('click', downloadChanged);
  $('download-end').addEventListener('click', downloadChanged);

  // --- The sources of a session.

  // A real folder, read and written through the File System Access API.
  async function folderSource(handle) {
    const files = await folders.readDirectory(handle);
    const failed = new Map();  // writes that did not reach the folder, to download
    let undownloaded = false;
    const sink = folders.directorySink(handle, {
      failed(what, path, e, bytes) {
        trouble('Could not ' + what + ' ' + path + ' in the folder ' + handle.name + ': ' + e.message);
        if (bytes) failed.set(path, bytes);
        undownloaded = failed.size > 0;
        if (session) session.refreshDownload();
      },
      written(path) {
        if (failed.delete(path) && session) session.refreshDownload();
      },
    }, files);
    return {
      name: handle.name,
      files,
      sink,
      settled: () => sink.settled(),
      readNow: (path) => sink.read(path),
      reread: (within) => sink.reread(within),
      persistent: false,
      where: 'Saved files go straight into the folder ' + handle.name +
        ', and so do the journal and backups, in its tarvik folder.',
      changedFiles: () => [...failed].map(([path, bytes]) => ({ path, bytes })),
      removedFiles: () => [],
      undownloaded: () => undownloaded && failed.size > 0,
      downloaded: () => { undownloaded = false; },
      // The program runs in it: made in the folder too, as an install would.
      createProgramDirectory: () => sink.mkdir('tarvik'),
    };
  }

  // A folder in memory (an upload or the sample game): the changed files
  // are downloaded; the program directory lives in the browser's storage.
  function memorySource(folder) {
    return {
      name: folder.name,
      files: folder.files(),
      sink: folder.sink,
      settled: () => Promise.resolve(),
      persistent: true,
      where: 'Saved files stay in this page: download them as a zip. The journal and backups are kept in ' +
        "this browser's storage, for a folder named " + folder.name + '.',
      changedFiles: folder.changedFiles,
      removedFiles: folder.removedFiles,
      undownloaded: folder.undownloaded,
      downloaded: folder.downloaded,
      createProgramDirectory: null,
    };
  }

  // --- The locks of tracks: the program in a tab writes a track's lock
  // file (tarvik/journal/TRKID.lock) only while the tab holds a Web Lock of
  // the same name for the folder, which the browser lets go with the tab,
  // however it ends; a lock file of a tab whose Web Lock no tab holds is
  // stale (src/files/track_lock.h).

  const TRACK_LOCK = /^tarvik\/journal\/([^/]+)\.lock$/i;

  function trackLocks(folder) {
    const held = new Map();  // lock file -> the release of its Web Lock
    const name = (path) => 'tarvik:' + folder + '/' + path.match(TRACK_LOCK)[1].toLowerCase();
    return {
      // Whether this tab now holds the lock of the lock file `path`: false
      // where another tab does.
      take(path) {
        if (held.has(path)) return Promise.resolve(true);
        return new Promise((resolve, reject) => {
          navigator.locks.request(name(path), { ifAvailable: true }, (lock) => {
            resolve(lock !== null);
            if (!lock) return undefined;
            return new Promise((release) => held.set(path, release));
          }).catch(reject);
        });
      },
      holds: (path) => held.has(path),
      release(path) {
        const release = held.get(path);
        held.delete(path);
        if (release) release();
      },
      releaseAll() {
        for (const release of held.values()) release();
        held.clear();
      },
    };
  }

  // The program directory in the browser's storage: each key stores the
  // paths this tab changed (another tab on the same game keeps its own
  // there, which a whole sync would take back or remove). A directory is a
  // record of IDBFS's own, as its populate reads it; a file is kept in
  // pieces beside them, so that an append to a long journal stores only the
  // piece it ends in: [path] holds its size, mode and time, [path, n] its
  // nth piece, records IDBFS never sees (it lists records by their
  // timestamp, which these lack).
  const PIECE = 16384;
  const ofFile = (path) => IDBKeyRange.bound([path], [path, Infinity]);
  const underDirectory = (path) => IDBKeyRange.bound([path + '/'], [path + '0'], false, true);  // '0' follows '/'

  function storeTransaction(M, mountpoint, mode, use) {
    return new Promise((resolve, reject) => {
      M.IDBFS.getDB(mountpoint, (e, db) => {
        if (e) return reject(e);
        const tx = db.transaction([M.IDBFS.DB_STORE_NAME], mode, { durability: 'strict' });
        let result;
        tx.oncomplete = () => resolve(result);
        tx.onerror = tx.onabort = () => reject(tx.error);
        use(tx.objectStore(M.IDBFS.DB_STORE_NAME), (r) => { result = r; });
      });
    });
  }

  // A file's bytes from its records ([key, value] in the order of their
  // keys: its size first, then its pieces), or null where a piece is
  // missing.
  function fromPieces(records) {
    const [[, meta], ...pieces] = records;
    const bytes = new Uint8Array(meta.size);
    for (let n = 0; n * PIECE < meta.size; n++) {
      const piece = pieces[n] && pieces[n][0][1] === n ? pieces[n][1] : null;
      if (!piece || piece.length !== Math.min(PIECE, meta.size - n * PIECE)) return null;
      bytes.set(piece, n * PIECE);
    }
    return bytes;
  }

  // Paths of the IDBFS mount at `mountpoint` ([path, from]) written to the
  // browser's storage at once, in one transaction that is on the disk when
  // it resolves: each as it now is, a file from byte `from` on (the bytes
  // before it are as stored), or gone with all under it.
  function storeFiles(M, mountpoint, paths) {
    return storeTransaction(M, mountpoint, 'readwrite', (store) => {
      for (const [path, from] of paths) {
        if (!M.FS.analyzePath(path).exists) {
          for (const range of [path, IDBKeyRange.bound(path + '/', path + '/\uffff'), ofFile(path), underDirectory(path)]) store.delete(range);
          continue;
        }
        const stat = M.FS.stat(path);
        if (M.FS.isDir(stat.mode)) {
          store.put({ timestamp: stat.mtime, mode: stat.mode }, path);
          continue;
        }
        // A file IDBFS kept whole before is kept in pieces from now on.
        if (from === 0) store.delete(path);
        const pieces = Math.ceil(stat.size / PIECE);
        // Only the pieces from `from` on are read.
        const first = Math.min(Math.floor(from / PIECE), Math.floor(stat.size / PIECE));
        const changed = new Uint8Array(stat.size - first * PIECE);
        const stream = M.FS.open(path, 'r');
        M.FS.read(stream, changed, 0, changed.length, first * PIECE);
        M.FS.close(stream);
        for (let n = first; n < pieces; n++) store.put(changed.slice((n - first) * PIECE, (n - first + 1) * PIECE), [path, n]);
        store.delete(IDBKeyRange.bound([path, pieces], [path, Infinity]));
        store.put({ size: stat.size, mode: stat.mode, time: stat.mtime.getTime() }, [path]);
      }
    });
  }

  // The files kept in pieces put into FS, each over what IDBFS's populate
  // made of it unless that is newer; gives the paths put.
  async function loadPieces(M, mountpoint) {
    const FS = M.FS;
    const records = await storeTransaction(M, mountpoint, 'readonly', (store, done) => {
      const keys = store.getAllKeys(IDBKeyRange.lowerBound([]));
      const values = store.getAll(IDBKeyRange.lowerBound([]));
      values.onsuccess = () => done(keys.result.map((key, i) => [key, values.result[i]]));
    });
    const files = new Map();  // path -> its records
    for (const record of records) {
      const path = record[0][0];
      if (!files.has(path)) files.set(path, []);
      files.get(path).push(record);
    }
    const put = [];
    for (const [path, list] of files) {
      const meta = list[0][0].length === 1 ? list[0][1] : null;
      if (!meta) continue;
      if (FS.analyzePath(path).exists && FS.stat(path).mtime.getTime() > meta.time) continue;
      const bytes = fromPieces(list);
      if (!bytes) continue;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
      FS.chmod(path, meta.mode);
      FS.utime(path, meta.time, meta.time);
      put.push(path);
    }
    return put;
  }

  // The file at `path` of the IDBFS mount at `mountpoint` as the browser's
  // storage has it (another tab may have written it since this one read
  // it); null where there is none.
  async function storedFile(M, mountpoint, path) {
    const [records, whole] = await storeTransaction(M, mountpoint, 'readonly', (store, done) => {
      const keys = store.getAllKeys(ofFile(path));
      const values = store.getAll(ofFile(path));
      const record = store.get(path);
      record.onsuccess = () => done([keys.result.map((key, i) => [key, values.result[i]]), record.result]);
    });
    if (records.length && records[0][0].length === 1) return fromPieces(records);
    return whole && whole.contents ? whole.contents : null;
  }

  // The files of the IDBFS mount at `mountpoint` under root that `within`
  // takes (folders.ofTrack), as the browser's storage has them now (another
  // tab may have written or removed them since this one read it): as
  // readDirectory gives a folder's, those kept in pieces with `pieces`.
  async function storedTree(M, mountpoint, root, within) {
    const records = await storeTransaction(M, mountpoint, 'readonly', (store, done) => {
      const keys = store.getAllKeys();
      const values = store.getAll();
      values.onsuccess = () => done(keys.result.map((key, i) => [key, values.result[i]]));
    });
    const files = new Map();  // path -> the file
    const pieces = new Map();  // path -> its records
    for (const [key, value] of records) {
      const path = typeof key === 'string' ? key : key[0];
      const rel = folders.inside(root, path);
      if (!rel || !within(rel, false)) continue;
      if (typeof key !== 'string') {
        if (!pieces.has(path)) pieces.set(path, []);
        pieces.get(path).push([key, value]);
      } else if (value.contents) {
        files.set(path, { path: rel, kind: 'file', bytes: value.contents });
      }
    }
    // Kept in pieces is kept later than whole.
    for (const [path, list] of pieces) {
      const bytes = list[0][0].length === 1 ? fromPieces(list) : null;
      if (bytes) files.set(path, { path: folders.inside(root, path), kind: 'file', bytes, pieces: true });
    }
    return [...files.values()];
  }

  // --- A session.

  function tarvikLoaded() {
    if (typeof createTarvik === 'function') return Promise.resolve();
    const script = document.querySelector('script[src="index.js"]');
    return new Promise((resolve, reject) => {
      script.addEventListener('load', resolve);
      script.addEventListener('error', () => reject(new Error('index.js could not be loaded')));
    });
  }

  // The browser's storage of a file system: fills it or saves it.
  function syncfs(FS, populate) {
    return new Promise((resolve, reject) => FS.syncfs(populate, (e) => (e ? reject(e) : resolve())));
  }

  // makeSource: a function giving the session's folder.
  async function start(makeSource) {
    lastSource = makeSource;
    $('loading').hidden = false;
    await tarvikLoaded();
    // The speaker's own audio context, made on the click that starts.
    const tone = await tarvikTone.open();
    const output = [];
    let ended = false;
    const finish = (code, reason) => {
      if (ended) return;
      ended = true;
      end(output, code, reason);
    };
    const M = await createTarvik({
      canvas,
      noInitialRun: true,
      // The program's console is its standard output; standard error has
      // the host's notes for a terminal (a screenshot's path in the page's
      // own file system), which the browser's console keeps.
      print: (text) => output.push(text),
      printErr: (text) => console.warn(text),
      // Keys go to the program only while the canvas has the focus.
      preRun: [(module) => { module.ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = '#canvas'; }],
      onExit: (code) => finish(code, null),
      onAbort: (what) => finish(null, String(what)),
    });
    M.tarvikTone = tone;
    // A start that fails leaves no audio context behind.
    let source;
    try {
      source = await makeSource();
    } catch (e) {
      if (tone) tone.close();
      throw e;
    }
    const FS = M.FS;
    const root = folders.GAME_ROOT + '/' + source.name;
    const programDir = root + '/tarvik';

    // The program directory: in the browser's storage for a folder in
    // memory, a file of the folder where it is newer.
    const inProgramDir = (path) => path.toLowerCase().startsWith('tarvik/');
    // The program directory's paths changed since they were last stored in
    // the browser's storage, each with the first byte that changed (0 for a
    // directory, or a path removed).
    const unstored = new Map();
    const unstore = (path, from = 0) => unstored.set(path, Math.min(from, unstored.has(path) ? unstored.get(path) : Infinity));
    // Files whose pieces in the browser's storage are what the file system
    // has, as of the last key.
    const inPieces = new Set();
    let persist = () => Promise.resolve();
    FS.mkdirTree(programDir);
    let files = source.files;
    if (source.persistent) {
      FS.mount(M.IDBFS, {}, programDir);
      await syncfs(FS, true);
      for (const path of await loadPieces(M, programDir)) inPieces.add(path);
      files = files.filter((f) => {
        if (!f.path.toLowerCase().startsWith('tarvik/')) return true;
        const path = root + '/' + f.path;
        const there = FS.analyzePath(path);
        return !there.exists || there.object.timestamp < f.modified;
      });
      persist = () => {
        // A file not kept in pieces yet is kept whole.
        const paths = [...unstored].map(([path, from]) => [path, inPieces.has(path) ? from : 0]);
        unstored.clear();
        for (const [path] of paths) inPieces.delete(path);
        return paths.length ? storeFiles(M, programDir, paths).then(() => {
          for (const [path] of paths) if (FS.analyzePath(path).exists && !FS.isDir(FS.stat(path).mode)) inPieces.add(path);
        }, (e) => {
          trouble('The browser could not keep the journal and backups: ' + e);
        }) : Promise.resolve();
      };
    }
    folders.populate(FS, root, files);
    // The folder's own program files, where newer than the storage's, are
    // the storage's from now on: the directories on their way too.
    for (const f of source.persistent ? files : []) {
      if (!inProgramDir(f.path)) continue;
      const names = f.path.split('/');
      for (let k = 2; k <= names.length; k++) unstore(root + '/' + names.slice(0, k).join('/'));
      inPieces.delete(root + '/' + f.path);
    }
    if (source.createProgramDirectory) source.createProgramDirectory();
    const locks = trackLocks(source.name);
    if (source.persistent) await persist();
    // The program takes a track's lock among the tabs (sdl_page.cpp) before
    // it looks at the lock file; where another tab has it, it is told that
    // tab's lock file as the folder or the browser's storage has it now.
    // A tab that takes the lock has read the folder at its start: what
    // another tab did to the track since (its journal, its saves, its
    // backups) is read again first, so that this tab goes on from it.
    M.tarvikTakeLock = async (path) => {
      const rel = folders.inside(root, path);
      if (!navigator.locks || !rel || !TRACK_LOCK.test(rel)) return { outcome: -1 };
      let taken;
      try {
        const had = locks.holds(rel);
        taken = await locks.take(rel);
        if (taken && !had) await rereadTrack(rel.match(TRACK_LOCK)[1].toLowerCase());
      } catch (e) {
        if (taken) {
          // Working from the old copy could write over the other tab's
          // work: this tab writes nothing of the track.
          locks.release(rel);
          trouble('The track could not be read again (' + e.message + '): nothing of it is saved in this tab.');
          return { outcome: 0, held: '' };
        }
        trouble('The lock of ' + rel + ': ' + e.message);
        return { outcome: -1 };
      }
      if (taken) return { outcome: 1 };
      const bytes = await (source.persistent ? storedFile(M, programDir, path) : source.readNow(rel)).catch(() => null);
      return { outcome: 0, held: bytes ? new TextDecoder().decode(bytes) : '' };
    };
    M.tarvikReleaseLock = (path) => locks.release(folders.inside(root, path));
    // The track's files as the folder or the browser's storage has them now,
    // in place of what this tab read at its start; for a folder in memory,
    // only the program directory's, the one part the tabs share.
    const rereadTrack = async (key) => {
      const within = folders.ofTrack(key, !source.persistent);
      const fresh = source.persistent ? await storedTree(M, programDir, root, within) : await source.reread(within);
      watcher.quietly(() => folders.replaceFiles(FS, root, within, fresh));
      if (!source.persistent) return;
      // What the storage has of them is what FS has now.
      const ofIt = (path) => within(folders.inside(root, path) || '', false);
      for (const path of [...inPieces]) if (ofIt(path)) inPieces.delete(path);
      for (const path of [...unstored.keys()]) if (ofIt(path)) unstored.delete(path);
      for (const f of fresh) if (f.pieces) inPieces.add(root + '/' + f.path);
    };

    FS.mkdirTree(SCREENSHOTS);
    const watcher = folders.watch(FS, root, {
      write(path, bytes, from) {
        source.sink.write(path, bytes, from);
        if (source.persistent && inProgramDir(path)) unstore(root + '/' + path, from);
        refreshDownload();
      },
      remove(path) {
        source.sink.remove(path);
        if (source.persistent && inProgramDir(path)) {
          const full = root + '/' + path;
          for (const p of [...inPieces]) if (p === full || p.startsWith(full + '/')) inPieces.delete(p);
          unstore(full);
        }
        refreshDownload();
      },
      mkdir(path) {
        source.sink.mkdir(path);
        if (source.persistent && inProgramDir(path)) unstore(root + '/' + path);
      },
      picture: (name, bytes) => download(name, bytes, 'image/png'),
    }, SCREENSHOTS);
    // Before each key the program reads, what it wrote reaches the folder
    // or the browser's storage: nothing of a key's work is lost with the
    // page.
    const keep = async () => {
      watcher.keep();
      await Promise.all([source.settled(), persist()]);
    };
    M.tarvikUnkept = () => watcher.unkept() || unstored.size > 0;
    M.tarvikKeep = keep;

    const refreshDownload = () => {
      const any = source.changedFiles().length > 0;
      $('download').hidden = !any;
      $('download-end').hidden = !any;
    };
    session = {
      name: source.name, module: M, tone, running: true, output, settled: source.settled, persist,
      changedFiles: source.changedFiles, removedFiles: source.removedFiles, refreshDownload,
      undownloaded: source.undownloaded, downloaded: source.downloaded, locks,
    };
    $('where').textContent = source.where;
    $('where').title = source.where;
    $('end-where').textContent = source.where;
    $('trouble').hidden = true;
    $('trouble').textContent = '';
    refreshDownload();
    $('loading').hidden = true;
    show('session');
    layout();
    FS.chdir(programDir);
    canvas.focus();
    M.callMain([]);
  }

  async function end(output, code, reason) {
    const s = session;
    s.running = false;
    if (s.tone) s.tone.close();
    if (document.fullscreenElement) await document.exitFullscreen().catch(() => {});
    let text = output.join('\n');
    if (reason !== null) text += (text ? '\n' : '') + 'The program stopped: ' + reason;
    $('console').textContent = text;
    show('end');
    s.locks.releaseAll();
    await s.settled();
    await s.persist();
    s.refreshDownload();
    s.done = true;
    $('again').focus();
  }

  // --- The buttons of the start.

  const fsAccess = typeof window.showDirectoryPicker === 'function';
  $('open-folder').hidden = !fsAccess;
  $('upload-label').hidden = fsAccess;
  $('open-note').textContent = fsAccess
    ? 'The folder is opened for reading and writing: what Tarvik saves goes straight into it.'
    : 'This browser cannot write into a folder: the folder is read into the page, and the files ' +
      'Tarvik changes are downloaded as one zip.';

  function failed(e) {
    $('loading').hidden = true;
    show('start');
    $('open-note').textContent = 'The game could not be opened: ' + e.message;
  }

  function openDirectory(handle) {
    return start(() => folderSource(handle)).catch(failed);
  }

  $('open-folder').addEventListener('click', async () => {
    let handle;
    try {
      handle = await window.showDirectoryPicker({ id: 'tarvik-game', mode: 'readwrite' });
    } catch (e) {
      if (e.name !== 'AbortError') failed(e);
      return;
    }
    openDirectory(handle);
  });

  $('upload').addEventListener('change', async (e) => {
    const list = e.target.files;
    if (!list || !list.length) return;
    const upload = await folders.readUpload(list);
    const folder = folders.memoryFolder(upload.name, upload.files);
    e.target.value = '';
    start(() => memorySource(folder)).catch(failed);
  });

  // The sample game, fetched when first asked for, and kept across runs:
  // the session's changes stay.
  let sample = null;
  async function sampleFolder() {
    if (!sample) {
      const response = await fetch('sample.pack');
      if (!response.ok) throw new Error('sample.pack: ' + response.status + ' ' + response.statusText);
      sample = folders.memoryFolder('sample', folders.unpack(await response.arrayBuffer()));
    }
    return sample;
  }
  $('sample').addEventListener('click', () => {
    start(async () => memorySource(await sampleFolder())).catch(failed);
  });

  $('again').addEventListener('click', () => start(lastSource).catch(failed));
  $('choose').addEventListener('click', () => show('start'));

  return { openDirectory, get session() { return session; } };
})();
