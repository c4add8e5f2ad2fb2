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
    });
    return {
      name: handle.name,
      files,
      sink,
      settled: () => sink.settled(),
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

  // --- The locks of tracks: while the program holds a track's lock file
  // (tarvik/journal/TRKID.lock), the page holds a Web Lock of the same
  // name for the folder, which the browser lets go with the tab, however
  // it ends; another tab sees it held.

  const TRACK_LOCK = /^tarvik\/journal\/([^/]+)\.lock$/i;

  function trackLocks(folder) {
    const held = new Map();  // lock file -> the release of its Web Lock
    const name = (path) => 'tarvik:' + folder + '/' + path.match(TRACK_LOCK)[1].toLowerCase();
    return {
      name,
      // The program made or removed a file of the folder.
      wrote(path) {
        if (!TRACK_LOCK.test(path) || held.has(path) || !navigator.locks) return;
        let release;
        const released = new Promise((resolve) => { release = resolve; });
        held.set(path, release);
        navigator.locks.request(name(path), () => released).catch((e) => trouble('The lock of ' + path + ': ' + e.message));
      },
      removed(path) {
        for (const [file, release] of [...held]) {
          if (file === path || file.startsWith(path + '/')) {
            held.delete(file);
            release();
          }
        }
      },
      releaseAll() {
        for (const release of held.values()) release();
        held.clear();
      },
    };
  }

  // A lock file the page's program wrote (it names no process start: a
  // page has none) whose Web Lock no tab holds was left by a tab that
  // ended: removed before the program looks, as the window removes a lock
  // of a process that ended. Gives the paths removed, inside the folder.
  async function removeStaleLocks(FS, root, locks) {
    const dir = root + '/tarvik/journal';
    if (!navigator.locks || !FS.analyzePath(dir).exists) return [];
    const held = new Set((await navigator.locks.query()).held.map((l) => l.name));
    const removed = [];
    for (const name of FS.readdir(dir)) {
      const rel = 'tarvik/journal/' + name;
      if (!TRACK_LOCK.test(rel)) continue;
      const text = new TextDecoder().decode(FS.readFile(dir + '/' + name));
      if (!/^tarvik lock\n/.test(text) || !/^started $/m.test(text) || held.has(locks.name(rel))) continue;
      FS.unlink(dir + '/' + name);
      removed.push(rel);
    }
    return removed;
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

  // Files of the IDBFS mount at `mountpoint` written to the browser's
  // storage at once, each whole, in one transaction that is on the disk when
  // it resolves. (A whole sync goes by the files' times, which two appends
  // within a millisecond share.)
  function storeFiles(M, mountpoint, paths) {
    return new Promise((resolve, reject) => {
      M.IDBFS.getDB(mountpoint, (e, db) => {
        if (e) return reject(e);
        const tx = db.transaction([M.IDBFS.DB_STORE_NAME], 'readwrite', { durability: 'strict' });
        tx.oncomplete = () => resolve();
        tx.onerror = tx.onabort = () => reject(tx.error);
        const store = tx.objectStore(M.IDBFS.DB_STORE_NAME);
        for (const path of paths) {
          const stat = M.FS.stat(path);
          store.put({ timestamp: stat.mtime, mode: stat.mode, contents: M.FS.readFile(path) }, path);
        }
      });
    });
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
    let persist = () => Promise.resolve();
    let saving = Promise.resolve();
    let pending = false;
    FS.mkdirTree(programDir);
    let files = source.files;
    if (source.persistent) {
      FS.mount(M.IDBFS, {}, programDir);
      await syncfs(FS, true);
      files = files.filter((f) => {
        if (!f.path.toLowerCase().startsWith('tarvik/')) return true;
        const path = root + '/' + f.path;
        const there = FS.analyzePath(path);
        return !there.exists || there.object.timestamp < f.modified;
      });
      persist = () => {
        if (pending) return saving;
        pending = true;
        saving = saving.then(() => {
          pending = false;
          return syncfs(FS, false);
        }).catch((e) => trouble('The browser could not keep the journal and backups: ' + e));
        return saving;
      };
    }
    folders.populate(FS, root, files);
    if (source.createProgramDirectory) source.createProgramDirectory();
    const locks = trackLocks(source.name);
    for (const rel of await removeStaleLocks(FS, root, locks)) source.sink.remove(rel);
    if (source.persistent) await persist();

    FS.mkdirTree(SCREENSHOTS);
    const inProgramDir = (path) => path.toLowerCase().startsWith('tarvik/');
    // The program directory's files written since the last key, for the
    // browser's storage.
    const unstored = new Set();
    const watcher = folders.watch(FS, root, {
      write(path, bytes) {
        locks.wrote(path);
        source.sink.write(path, bytes);
        if (source.persistent && inProgramDir(path)) unstored.add(root + '/' + path);
        refreshDownload();
      },
      remove(path) {
        locks.removed(path);
        source.sink.remove(path);
        if (inProgramDir(path)) persist();
        refreshDownload();
      },
      mkdir(path) {
        source.sink.mkdir(path);
        if (inProgramDir(path)) persist();
      },
      picture: (name, bytes) => download(name, bytes, 'image/png'),
    }, SCREENSHOTS);
    // Before each key the program reads, what it wrote reaches the folder
    // or the browser's storage: nothing of a key's work is lost with the
    // page.
    const keep = async () => {
      watcher.keep();
      const paths = [...unstored].filter((path) => FS.analyzePath(path).exists);
      unstored.clear();
      const stored = paths.length ? storeFiles(M, programDir, paths).catch((e) => {
        trouble('The browser could not keep the journal and backups: ' + e);
      }) : null;
      await Promise.all([source.settled(), stored, saving]);
    };
    M.tarvikUnkept = watcher.unkept;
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
