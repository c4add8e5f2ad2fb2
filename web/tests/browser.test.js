// The page in Debian's Chromium, headless, driven as a user would: the
// sample game and a real folder (the browser's own private file system,
// which has the File System Access API of a folder on the disk), a session
// of keys whose pictures, saved files and farewell must be the native
// program's, byte for byte.
//
// TARVIK_NATIVE_BUILD: the native build (tarvik-headless, tarvik-lp);
// TARVIK_WEB_BUILD: the browser build (site/).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const NATIVE = process.env.TARVIK_NATIVE_BUILD;
const WEB = process.env.TARVIK_WEB_BUILD;
const BROWSER = process.env.TARVIK_BROWSER || '/usr/bin/chromium';
const WIDTH = 640, HEIGHT = 480;

// The session: a look at the editor (PGDN and PGUP on the way: the page
// must not scroll), a fill of 41 speeds, and a save of the LP files and
// the exports from the exit menu. SHOT marks a picture to compare.
const SESSION = 'SHOT q PGUP*12 PGDN PGUP SHOT DEL s RIGHT*40 DEL "150" SHOT ENTER ESC SPACE';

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
      const step = name.length === 1 ? { text: name } : { key: KEYS[name] };
      assert.ok(step.text || step.key, 'unknown key ' + name);
      for (let i = 0; i < Number(times || 1); i++) out.push(step);
    }
  }
  return out;
}

// --- The native program, for what the page must show and write.

function tree(dir) {
  const files = {};
  const walk = (d, prefix) => {
    for (const name of fs.readdirSync(d).sort()) {
      const full = path.join(d, name);
      const rel = prefix + name;
      if (fs.statSync(full).isDirectory()) {
        files[rel + '/'] = null;
        walk(full, rel + '/');
      } else {
        files[rel] = fs.readFileSync(full).toString('base64');
      }
    }
  };
  walk(dir, '');
  return files;
}

function nativeSession(work) {
  const game = path.join(work, 'native');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  const before = tree(game);
  const keys = path.join(work, 'session.keys');
  fs.writeFileSync(keys, SESSION + '\n');
  const shots = path.join(work, 'native-shots');
  const stdout = execFileSync(path.join(NATIVE, 'tarvik-headless'), ['--keys', keys, '--shots', shots],
    { cwd: path.join(game, 'tarvik') }).toString();
  const pictures = fs.readdirSync(shots).filter((n) => /^shot-\d+\.png$/.test(n)).sort()
    .map((n) => fs.readFileSync(path.join(shots, n)));
  return { before, after: tree(game), stdout, pictures };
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

// --- The browser.

async function serve(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', dir],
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
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const dialogs = [];
  page.on('dialog', async (d) => {
    dialogs.push(d.type());
    await d.accept();
  });
  await page.setViewport({ width: 1000, height: 760, deviceScaleFactor: 1 });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  return { browser, page, problems, dialogs };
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

// Sends the steps up to the next SHOT (or the end); gives the rest.
async function sendUntilShot(page, list) {
  let i = 0;
  for (; i < list.length && !list[i].shot; i++) {
    if (list[i].key) await page.keyboard.press(list[i].key);
    else await page.keyboard.type(list[i].text);
  }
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

// --- The tests.

test('the page runs a session as the native program does', { timeout: 240000 }, async (t) => {
  assert.ok(NATIVE && WEB, 'set TARVIK_NATIVE_BUILD and TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-browser-'));
  const native = nativeSession(work);
  assert.strictEqual(native.pictures.length, 3);
  const pictures = native.pictures.map(rgbOfShot);
  const server = await serve(path.join(WEB, 'site'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const { browser, page, problems, dialogs } = await launch(path.join(work, 'profile'), downloads);
  t.after(async () => {
    await browser.close();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  });

  await t.test('the sample game: pictures, keys kept from the page, F12, farewell and the changed files', async () => {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.click('#sample');
    let rest = steps(SESSION);
    rest = await sendUntilShot(page, rest);
    await expectPicture(page, pictures[0], 'the track menu');

    assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight + 100),
      'the page must be taller than the window for the scroll check');
    rest = await sendUntilShot(page, rest);
    await expectPicture(page, pictures[1], 'the editor');
    assert.strictEqual(await page.evaluate(() => window.scrollY), 0, 'PgDn scrolled the page');

    // F12: the screenshot, as the program writes its pictures.
    await page.keyboard.press('F12');
    assert.deepStrictEqual(await waitForFile(downloads, 'tarvik-001.png'), native.pictures[1]);

    rest = await sendUntilShot(page, rest);
    await expectPicture(page, pictures[2], 'the fill');
    await sendUntilShot(page, rest);

    await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
    assert.strictEqual(await page.evaluate(() => document.getElementById('end').hidden), false);
    const farewell = await page.$eval('#console', (e) => e.textContent);
    assert.strictEqual(farewell.trim(), native.stdout.trim());
    assert.match(farewell, /See you soon/);

    // The changed files, with their paths inside the game folder.
    await page.click('#download-end');
    const zip = path.join(downloads, 'sample-changed.zip');
    await waitForFile(downloads, 'sample-changed.zip');
    const listing = execFileSync('unzip', ['-Z1', zip]).toString().trim().split('\n').sort();
    const changed = Object.keys(native.after).filter((p) => !p.endsWith('/') && native.after[p] !== native.before[p]).sort();
    assert.deepStrictEqual(listing, changed);
    for (const p of changed) assert.strictEqual(execFileSync('unzip', ['-p', zip, p]).toString('base64'), native.after[p], p);
    assert.ok(changed.includes('tracks/watglen/race.lp'));

    // Start again: the same game, as the session left it.
    await page.click('#again');
    await expectPicture(page, pictures[0], 'the track menu after a restart');
  });

  await t.test('a real folder: the saved files are written into it, nothing else', async () => {
    // Away from the running program: the browser asks first.
    await page.goto(server.url, { waitUntil: 'load' });
    assert.deepStrictEqual(dialogs, ['beforeunload']);
    await page.evaluate(async (files) => {
      const root = await navigator.storage.getDirectory();
      await root.removeEntry('game', { recursive: true }).catch(() => {});
      const game = await root.getDirectoryHandle('game', { create: true });
      for (const [rel, base64] of Object.entries(files)) {
        const names = rel.split('/').filter(Boolean);
        let dir = game;
        for (const name of names.slice(0, rel.endsWith('/') ? names.length : -1)) dir = await dir.getDirectoryHandle(name, { create: true });
        if (rel.endsWith('/')) continue;
        const w = await (await dir.getFileHandle(names[names.length - 1], { create: true })).createWritable();
        await w.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
        await w.close();
      }
      tarvikPage.openDirectory(game);
    }, native.before);
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
    await page.focus('#canvas');
    for (const step of steps(SESSION)) {
      if (step.key) await page.keyboard.press(step.key);
      else if (step.text) await page.keyboard.type(step.text);
    }
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
    const written = await page.evaluate(async () => {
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
      await walk(await (await navigator.storage.getDirectory()).getDirectoryHandle('game'), '');
      return files;
    });
    assert.deepStrictEqual(Object.keys(written).sort(), Object.keys(native.after).sort());
    for (const p of Object.keys(native.after)) assert.strictEqual(written[p], native.after[p], p);
  });

  assert.deepStrictEqual(problems, []);
});
