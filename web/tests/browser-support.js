// Driving the page in Debian's Chromium, headless, through puppeteer-core
// (which downloads no browser of its own): a server on 127.0.0.1, the
// browser, key scripts typed as a user would, and the picture on the canvas
// read back as the program drew it. Shared by the browser test and
// tools/measure-web.js.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const BROWSER = process.env.TARVIK_BROWSER || '/usr/bin/chromium';
const WIDTH = 640, HEIGHT = 480;

// --- Key scripts, as far as the session uses them.

const KEYS = {
  ESC: 'Escape', ENTER: 'Enter', TAB: 'Tab', BS: 'Backspace', SPACE: 'Space', UP: 'ArrowUp', DOWN: 'ArrowDown',
  LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', HOME: 'Home', END: 'End', PGUP: 'PageUp', PGDN: 'PageDown',
  INS: 'Insert', DEL: 'Delete',
};

// [{key}|{text}|{shot: true}] of a script.
function steps(script) {
  const out = [];
  for (const token of script.match(/"[^"]*"|\S+/g)) {
    if (token === 'SHOT') {
      out.push({ shot: true });
    } else if (token.startsWith('"')) {
      for (const c of token.slice(1, -1)) out.push({ text: c });
    } else {
      const [name, times] = token.split('*');
      const ctrl = name.match(/^CTRL-([A-Z])$/);
      const step = name.length === 1 ? { text: name } : ctrl ? { ctrl: ctrl[1].toLowerCase() } : { key: KEYS[name] };
      assert.ok(step.text || step.key || step.ctrl, 'unknown key ' + name);
      for (let i = 0; i < Number(times || 1); i++) out.push(step);
    }
  }
  return out;
}
// RGB of a native shot, a palette picture of 640 x 480.
function rgbOfShot(bytes) {
  const png = PNG.sync.read(bytes);
  assert.strictEqual(png.width, WIDTH);
  assert.strictEqual(png.height, HEIGHT);
  const out = new Uint32Array(WIDTH * HEIGHT);
  for (let i = 0; i < out.length; i++) out[i] = (png.data[4 * i] << 16) | (png.data[4 * i + 1] << 8) | png.data[4 * i + 2];
  return out;
}

// --- The native program.

// The files of a folder on the disk as the private folder's helpers take
// them: {path: base64, or null for a directory 'a/b/'}.
function folderFiles(dir) {
  const files = {};
  const walk = (d, prefix) => {
    for (const name of fs.readdirSync(d).sort()) {
      const full = path.join(d, name);
      if (fs.statSync(full).isDirectory()) {
        files[prefix + name + '/'] = null;
        walk(full, prefix + name + '/');
      } else {
        files[prefix + name] = fs.readFileSync(full).toString('base64');
      }
    }
  };
  walk(dir, '');
  return files;
}

// Runs a key script with the native tarvik-headless (NATIVE, its build) in
// the game folder `game`, whose keys may run out (status 3); gives the RGB
// pictures of its SHOTs. NAME names the script's files in `work`.
function runNative(native, work, game, name, script) {
  const keys = path.join(work, name + '.keys');
  fs.writeFileSync(keys, script + '\n');
  const shots = path.join(work, name + '-shots');
  try {
    execFileSync(path.join(native, 'tarvik-headless'), ['--keys', keys, '--shots', shots],
      { cwd: path.join(game, 'tarvik'), stdio: 'ignore' });
  } catch (e) {
    assert.strictEqual(e.status, 3, name + ': the keys run out before the end');
  }
  return fs.readdirSync(shots).filter((n) => /^shot-\d+\.png$/.test(n)).sort()
    .map((n) => rgbOfShot(fs.readFileSync(path.join(shots, n))));
}

// --- The browser.

// The page's folder served as the README serves it: tools/serve-web.py.
async function serve(dir) {
  const server = spawn('python3', ['-u', path.join(__dirname, '..', '..', 'tools', 'serve-web.py'), '--bind', '127.0.0.1', '0', '--directory', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = seen.match(/port (\d+)/);
      if (m) resolve(Number(m[1]));
    });
    server.on('exit', (code) => reject(new Error('the web server ended: ' + code)));
    setTimeout(() => reject(new Error('the web server did not start')), 10000);
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

async function launch(profile, downloads) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile, '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox needs a user namespace it cannot have as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: BROWSER, headless: true, args });
  const problems = [];
  const dialogs = [];
  const page = await newTab(browser, downloads, problems, dialogs);
  return { browser, page, problems, dialogs };
}

// The site served and a browser opened on it (its profile in `work`, its
// downloads in `downloads`), both ended and `work` removed when the test ends.
async function openSite(t, site, work, downloads = work) {
  const server = await serve(site);
  const opened = await launch(path.join(work, 'profile'), downloads);
  t.after(async () => {
    await opened.browser.close();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  });
  return { server, ...opened };
}

// A tab of the browser: its errors and dialogs (accepted) kept in the lists.
async function newTab(browser, downloads, problems, dialogs) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('dialog', async (d) => {
    dialogs.push(d.type());
    await d.accept();
  });
  await page.setViewport({ width: 1000, height: 760, deviceScaleFactor: 1 });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  return page;
}

// The 640 x 480 picture on the canvas: the program letterboxes it at a
// whole-number scale, centred.
async function canvasPicture(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x + window.scrollX, y: r.y + window.scrollY, w: r.width, h: r.height };
  });
  if (box.w < WIDTH || box.h < HEIGHT) return null;  // not shown yet
  const shot = PNG.sync.read(await page.screenshot({ clip: { x: box.x, y: box.y, width: box.w, height: box.h } }));
  const scale = Math.min(Math.floor(shot.width / WIDTH), Math.floor(shot.height / HEIGHT));
  const left = Math.floor((shot.width - WIDTH * scale) / 2), top = Math.floor((shot.height - HEIGHT * scale) / 2);
  const out = new Uint32Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      const i = 4 * ((top + y * scale) * shot.width + left + x * scale);
      out[y * WIDTH + x] = (shot.data[i] << 16) | (shot.data[i + 1] << 8) | shot.data[i + 2];
    }
  }
  return out;
}

function differing(a, b) {
  if (!a) return b.length;
  let n = 0;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) n++;
  return n;
}

// Waits until the canvas shows `want` exactly; fails with the count of
// differing pixels of the last look.
async function expectPicture(page, want, what) {
  const deadline = Date.now() + 20000;
  let diff;
  do {
    diff = differing(await canvasPicture(page), want);
    if (diff === 0) return;
    await new Promise((r) => setTimeout(r, 100));
  } while (Date.now() < deadline);
  assert.fail(what + ': ' + diff + ' pixels differ from the native picture');
}

// One step of a script that is no SHOT, as the keyboard gives it.
async function send(page, step) {
  if (step.key) {
    await page.keyboard.press(step.key);
  } else if (step.ctrl) {
    await page.keyboard.down('Control');
    await page.keyboard.press(step.ctrl);
    await page.keyboard.up('Control');
  } else {
    await page.keyboard.type(step.text);
  }
}

// Sends the steps up to the next SHOT (or the end); gives the rest.
async function sendUntilShot(page, list) {
  let i = 0;
  for (; i < list.length && !list[i].shot; i++) await send(page, list[i]);
  return list.slice(i + 1);
}

async function waitFor(page, fn, what, ...args) {
  try {
    await page.waitForFunction(fn, { timeout: 30000, polling: 100 }, ...args);
  } catch (e) {
    assert.fail('timed out waiting for ' + what);
  }
}

function waitForFile(dir, name) {
  const deadline = Date.now() + 15000;
  return new Promise((resolve, reject) => {
    const look = () => {
      const p = path.join(dir, name);
      if (fs.existsSync(p) && !fs.existsSync(p + '.crdownload') && fs.statSync(p).size > 0) return resolve(fs.readFileSync(p));
      if (Date.now() > deadline) return reject(new Error('no download ' + name));
      setTimeout(look, 100);
    };
    look();
  });
}
// --- A real folder: the browser's own private file system, which has the
// File System Access API of a folder on the disk.

// Makes the folder `name` there afresh with `files` ({path: base64, or null
// for a directory 'a/b/'}), and opens it in the page.
async function openPrivateFolder(page, name, files) {
  await page.evaluate(async (name, files) => {
    const root = await navigator.storage.getDirectory();
    await root.removeEntry(name, { recursive: true }).catch(() => {});
    const game = await root.getDirectoryHandle(name, { create: true });
    for (const [rel, base64] of Object.entries(files)) {
      const names = rel.split('/').filter(Boolean);
      let dir = game;
      for (const part of names.slice(0, rel.endsWith('/') ? names.length : -1)) dir = await dir.getDirectoryHandle(part, { create: true });
      if (rel.endsWith('/')) continue;
      const w = await (await dir.getFileHandle(names[names.length - 1], { create: true })).createWritable();
      await w.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
      await w.close();
    }
    tarvikPage.openDirectory(game);
  }, name, files);
}

// Opens the folder `name` of the private file system again, as it is.
async function reopenPrivateFolder(page, name) {
  await page.evaluate(async (name) => {
    tarvikPage.openDirectory(await (await navigator.storage.getDirectory()).getDirectoryHandle(name));
  }, name);
}

// The files of the private folder `name` ('a/b' for one inside another),
// as openPrivateFolder takes them.
function readPrivateFolder(page, name) {
  return page.evaluate(async (name) => {
    const files = {};
    const walk = async (dir, prefix) => {
      const entries = [];
      for await (const entry of dir.values()) entries.push(entry);
      entries.sort((a, b) => (a.name < b.name ? -1 : 1));
      for (const entry of entries) {
        if (entry.kind === 'directory') {
          files[prefix + entry.name + '/'] = null;
          await walk(entry, prefix + entry.name + '/');
        } else {
          const bytes = new Uint8Array(await (await entry.getFile()).arrayBuffer());
          let s = '';
          for (const b of bytes) s += String.fromCharCode(b);
          files[prefix + entry.name] = btoa(s);
        }
      }
    };
    let dir = await navigator.storage.getDirectory();
    for (const part of name.split('/')) dir = await dir.getDirectoryHandle(part);
    await walk(dir, '');
    return files;
  }, name);
}

module.exports = {
  WIDTH, HEIGHT, steps, rgbOfShot, folderFiles, runNative, serve, launch, openSite, newTab, canvasPicture, differing, expectPicture, send, sendUntilShot, waitFor,
  waitForFile, openPrivateFolder, reopenPrivateFolder, readPrivateFolder,
};
