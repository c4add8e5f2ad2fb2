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

  // --- A session.

  function tarvikLoaded() {
    if (typeof createTarvik === 'function') return Promise.resolve();
    const script = document.querySelector('script[src="index.js"]');
    return new Promise((resolve, reject) => {
      script.addEventListener('load', resolve);
      script.addEventListener('error', () => reject(new Error('index.js could not be loaded')));
    });
  }

  // This browser's name in the lock files of tracks (its profile's, kept in
  // its storage): the tabs of another browser on the same folder hold their
  // Web Locks apart from this one's, so neither may take the other's lock
  // file for one a closed tab left.
  function browserName() {
    const KEY = 'tarvik-browser-name';
    try {
      let name = localStorage.getItem(KEY);
      if (!name) {
        name = 'browser-' + crypto.randomUUID().slice(0, 8);
        localStorage.setItem(KEY, name);
      }
      return name;
    } catch (e) {
      return 'browser';
    }
  }

  // makeSource: a function giving the session's folder.
  async function start(makeSource) {
    lastSource = makeSource;
    // What went wrong before is of the session before.
    $('trouble').hidden = true;
    $('trouble').textContent = '';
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
    // The folder, and the storage of a folder in memory, are had while the
    // program compiles.
    const opening = Promise.resolve().then(makeSource);
    const storing = opening.then((s) => (s.persistent ? tarvikStorage.open(s.name, (what, path, e) => {
      trouble('The browser could not ' + what + ' ' + path + ' of the journal and backups: ' + e);
    }) : null));
    let M, source, store;
    try {
      M = await createTarvik({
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
      source = await opening;
      store = await storing;
    } catch (e) {
      // A start that fails leaves no audio context or storage behind.
      if (tone) tone.close();
      storing.then((s) => s && s.close(), () => {});
      throw e;
    }
    M.tarvikTone = tone;
    M.tarvikHostName = browserName();
    const FS = M.FS;
    const root = folders.GAME_ROOT + '/' + source.name;
    const programDir = root + '/tarvik';

    // The program directory of a folder in memory is the browser's storage's
    // (page-storage.js); a file of the folder's own program directory goes
    // there where it is newer. What an earlier run in this tab wrote is
    // there already, or was since set aside by another tab: never put back.
    const inProgramDir = (path) => path.toLowerCase().startsWith('tarvik/');
    let files = source.files;
    if (source.persistent) {
      if (!store) {
        trouble('This browser keeps nothing of the page here: the journal and backups last only while this tab is open.');
      } else {
        const stored = new Map(store.files.map((f) => [f.path, f]));
        const newer = files.filter((f) => inProgramDir(f.path) && !f.written &&
          (!stored.has(f.path) || stored.get(f.path).modified < f.modified));
        for (const f of newer) stored.set(f.path, f);
        files = [...files.filter((f) => !inProgramDir(f.path)), ...stored.values()];
        for (const f of newer) store.write(f.path, f.bytes, 0);
      }
    }
    FS.mkdirTree(programDir);
    folders.populate(FS, root, files);
    if (source.createProgramDirectory) source.createProgramDirectory();
    const locks = trackLocks(source.name);
    if (store) await store.settled();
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
      const bytes = await (store ? store.read(rel) : source.readNow(rel)).catch(() => null);
      return { outcome: 0, held: bytes ? new TextDecoder().decode(bytes) : '' };
    };
    M.tarvikReleaseLock = (path) => locks.release(folders.inside(root, path));
    // The track's files as the folder or the browser's storage has them now,
    // in place of what this tab read at its start; for a folder in memory,
    // only the program directory's, the one part the tabs share.
    const rereadTrack = async (key) => {
      if (source.persistent && !store) return;  // the tabs share nothing
      const within = folders.ofTrack(key, !source.persistent);
      const fresh = await (store ? store.reread(within) : source.reread(within));
      watcher.quietly(() => folders.replaceFiles(FS, root, within, fresh));
    };

    FS.mkdirTree(SCREENSHOTS);
    // Whether the folder or the storage was told of something since the
    // last keeping: a file closed while the program waited is told then,
    // and waited for before the next key all the same.
    let told = false;
    const watcher = folders.watch(FS, root, {
      write(path, bytes, from) {
        told = true;
        source.sink.write(path, bytes, from);
        if (store && inProgramDir(path)) store.write(path, bytes, from);
        refreshDownload();
      },
      remove(path) {
        told = true;
        source.sink.remove(path);
        if (store && inProgramDir(path)) store.remove(path);
        refreshDownload();
      },
      mkdir(path) {
        told = true;
        source.sink.mkdir(path);
        if (store && inProgramDir(path)) store.mkdir(path);
      },
      picture: (name, bytes) => download(name, bytes, 'image/png'),
    }, SCREENSHOTS);
    // Before each key the program reads, what it wrote reaches the folder
    // or the browser's storage: nothing of a key's work is lost with the
    // page.
    const keep = async () => {
      watcher.keep();
      told = false;
      await Promise.all([source.settled(), store && store.settled()]);
    };
    M.tarvikUnkept = () => told || watcher.unkept();
    M.tarvikKeep = keep;

    const refreshDownload = () => {
      const any = source.changedFiles().length > 0;
      $('download').hidden = !any;
      $('download-end').hidden = !any;
    };
    session = {
      name: source.name, module: M, tone, running: true, output, settled: source.settled, store,
      changedFiles: source.changedFiles, removedFiles: source.removedFiles, refreshDownload,
      undownloaded: source.undownloaded, downloaded: source.downloaded, locks,
    };
    $('where').textContent = source.where;
    $('where').title = source.where;
    $('end-where').textContent = source.where;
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
    if (s.store) await s.store.close();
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
