// The page's own storage of a game's program directory, written on a
// thread of its own: the browser's origin-private file system through
// synchronous access handles, which write in place and flush to the disk
// without the copy every other way of writing a file there makes.
//
// Messages, done one after another in the order they come:
//   {id, op: 'open', dir: [names]}           the game's directory, made where missing
//   {id, op: 'write', path, bytes, from, size}  the file's bytes from `from` on;
//                                            from 0: the file put in place whole
//   {id, op: 'remove', path}                 a file or directory, with all under it
//   {id, op: 'mkdir', path}
//   {id, op: 'close'}                        every handle let go
// Each is answered {id} once it is on the disk, or {id, error}.
'use strict';

let game = null;  // the game's directory
let temporaries = null;  // this thread's, for whole files before they go in place
const TEMPORARIES = 'tarvik-temporaries';
const JOURNAL = /\.jnl$/i;
const open = new Map();  // path -> the access handle of a file being appended to
let queue = Promise.resolve();

async function directoryOf(path, create) {
  const names = path.split('/');
  let dir = game;
  for (const name of names.slice(0, -1)) dir = await dir.getDirectoryHandle(name, { create });
  return [dir, names[names.length - 1]];
}

function letGo(path) {
  for (const [key, handle] of [...open]) {
    if (key !== path && !key.startsWith(path + '/')) continue;
    handle.close();
    open.delete(key);
  }
}

// A handle of a file is one tab's at a time: a tab that has just gone (a
// reload) may hold it for a moment yet, and the file can be neither had nor
// replaced meanwhile. Tried again for up to two seconds.
async function whenFree(job) {
  for (let tries = 0; ; tries++) {
    try {
      return await job();
    } catch (e) {
      if (e.name !== 'NoModificationAllowedError' || tries >= 40) throw e;
      await new Promise((resume) => setTimeout(resume, 50));
    }
  }
}
const accessHandle = (file) => whenFree(() => file.createSyncAccessHandle());

async function write({ path, bytes, from, size }) {
  if (from === 0) {
    // Written beside, then moved over the file: never half a file.
    letGo(path);
    const [dir, name] = await directoryOf(path, true);
    const temporary = await temporaries.getFileHandle(crypto.randomUUID(), { create: true });
    const handle = await accessHandle(temporary);
    try {
      if (handle.write(bytes, { at: 0 }) !== bytes.length) throw new Error(path + ': not all of it was written');
      handle.flush();
    } finally {
      handle.close();
    }
    await whenFree(() => temporary.move(dir, name));
    // A journal is appended to next: its handle is had now, not at the
    // first key (a handle takes some milliseconds to come).
    if (JOURNAL.test(name)) {
      await dir.getFileHandle(name).then((file) => file.createSyncAccessHandle()).then((h) => open.set(path, h), () => {});
    }
    return;
  }
  let handle = open.get(path);
  if (!handle) {
    const [dir, name] = await directoryOf(path, true);
    handle = await accessHandle(await dir.getFileHandle(name, { create: true }));
    open.set(path, handle);
  }
  if (handle.write(bytes, { at: from }) !== bytes.length) throw new Error(path + ': not all of it was written');
  if (handle.getSize() > size) handle.truncate(size);
  handle.flush();
}

async function remove({ path }) {
  letGo(path);
  try {
    const [dir, name] = await directoryOf(path, false);
    await dir.removeEntry(name, { recursive: true });
  } catch (e) {
    if (e.name !== 'NotFoundError') throw e;  // gone already
  }
}

const operations = {
  async open({ dir }) {
    if (typeof FileSystemFileHandle !== 'function' || !FileSystemFileHandle.prototype.createSyncAccessHandle) {
      throw new Error('this browser writes no file in place');
    }
    let at = await navigator.storage.getDirectory();
    for (const name of dir) at = await at.getDirectoryHandle(name, { create: true });
    game = at;
    // Each thread has its own directory of temporaries while it holds the
    // Web Lock of its name; those of threads gone hold what a cut-off write
    // left, and go.
    const all = await (await navigator.storage.getDirectory()).getDirectoryHandle(TEMPORARIES, { create: true });
    const names = [];
    for await (const name of all.keys()) names.push(name);
    for (const name of names) {
      await navigator.locks.request(TEMPORARIES + ':' + name, { ifAvailable: true },
        (lock) => lock && all.removeEntry(name, { recursive: true }).catch(() => {}));
    }
    const mine = crypto.randomUUID();
    await new Promise((taken) => navigator.locks.request(TEMPORARIES + ':' + mine, () => {
      taken();
      return new Promise(() => {});  // held while the thread lives
    }));
    temporaries = await all.getDirectoryHandle(mine, { create: true });
  },
  write,
  remove,
  async mkdir({ path }) {
    await directoryOf(path + '/', true);
  },
  async close() {
    for (const handle of open.values()) handle.close();
    open.clear();
  },
};

onmessage = ({ data }) => {
  queue = queue.then(() => operations[data.op](data)).then(
    () => postMessage({ id: data.id }),
    (e) => postMessage({ id: data.id, error: e.name + ': ' + e.message }));
};
