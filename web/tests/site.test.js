// The site make web builds: each file compressed beside it and served so to
// a browser that takes it; the start page lists the editor's keys; the page fetches the sample game only for a
// session on it, and asks for nothing the site lacks.
//
// TARVIK_NATIVE_BUILD: the native build; TARVIK_WEB_BUILD: the browser build.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { folderFiles, serve, openSite, waitFor, openPrivateFolder } = require('./browser-support.js');

const NATIVE = process.env.TARVIK_NATIVE_BUILD;
const WEB = process.env.TARVIK_WEB_BUILD;

function siteFiles(dir, prefix = '') {
  const out = [];
  for (const name of fs.readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    if (fs.statSync(full).isDirectory()) out.push(...siteFiles(full, prefix + name + '/'));
    else if (!/\.(gz|br)$/.test(name)) out.push(prefix + name);
  }
  return out;
}

function get(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('every file of the site is there compressed, and served so where the browser takes it', async (t) => {
  assert.ok(WEB, 'set TARVIK_WEB_BUILD');
  const site = path.join(WEB, 'site');
  const files = siteFiles(site);
  for (const want of ['index.html', 'index.js', 'index.wasm', 'sample.pack', 'manual.html', 'LICENSE.txt', 'favicon.png']) assert.ok(files.includes(want), want);
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(site, file));
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(site, file + '.gz'))).equals(bytes), file + '.gz');
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(site, file + '.br'))).equals(bytes), file + '.br');
  }
  const server = await serve(site);
  t.after(() => server.stop());
  const wasm = fs.readFileSync(path.join(site, 'index.wasm'));
  const cases = [
    ['gzip, deflate, br', 'br', (b) => zlib.brotliDecompressSync(b)],
    ['gzip', 'gzip', (b) => zlib.gunzipSync(b)],
    ['', undefined, (b) => b],
  ];
  for (const [accepted, sent, decode] of cases) {
    const res = await get(server.url + 'index.wasm', accepted);
    assert.strictEqual(res.status, 200);
    assert.strictEqual(res.headers['content-encoding'], sent, accepted);
    assert.strictEqual(res.headers['content-type'], 'application/wasm');
    assert.ok(decode(res.body).equals(wasm), accepted);
  }
  const page = await get(server.url, 'br');
  assert.strictEqual(page.headers['content-type'], 'text/html');
  assert.ok(zlib.brotliDecompressSync(page.body).equals(fs.readFileSync(path.join(site, 'index.html'))));
});

test("the start page lists the editor's keys as the manual's keyboard reference does", () => {
  assert.ok(WEB, 'set TARVIK_WEB_BUILD');
  const page = fs.readFileSync(path.join(WEB, 'site', 'index.html'), 'utf8');
  const table = page.match(/<table id="key-summary">([\s\S]*?)<\/table>/);
  assert.ok(table, 'no key summary on the start page');
  const text = (html) => html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
  const rows = [...table[1].matchAll(/<tr><td>(.*?)<\/td><td>(.*?)<\/td><\/tr>/g)].map((m) => [text(m[1]), text(m[2])]);
  const manual = fs.readFileSync(path.join(__dirname, '..', '..', 'docs', 'manual.md'), 'utf8');
  const section = manual.slice(manual.indexOf('### In the editor'), manual.indexOf('### ', manual.indexOf('### In the editor') + 4));
  const keys = [...section.matchAll(/^\| (.+?) \| .* \|$/gm)].map((m) => m[1].replace(/`/g, '')).filter((k) => k !== 'Key');
  assert.ok(keys.length > 30, 'the manual\'s table was not found');
  assert.deepStrictEqual(rows.map((r) => r[0]), keys);
  for (const [key, does] of rows) assert.ok(does.length > 0, key + ' says nothing');
});

test('the page fetches the sample game only for a session on it, and nothing the site lacks', { timeout: 120000 }, async (t) => {
  assert.ok(NATIVE && WEB, 'set TARVIK_NATIVE_BUILD and TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-site-'));
  const game = path.join(work, 'game');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  const { server, browser, page, problems } = await openSite(t, path.join(WEB, 'site'), work);
  let fetched = [];
  const failed = [];
  page.on('response', (res) => {
    const url = res.url();
    if (!url.startsWith(server.url)) return;
    fetched.push(url.slice(server.url.length) || 'index.html');
    if (res.status() >= 400) failed.push(res.status() + ' ' + url);
  });
  const files = folderFiles(game);
  const modes = [
    ['the start page', async () => {}, false],
    ['the sample game', () => page.click('#sample'), true],
    ['an opened folder', () => openPrivateFolder(page, 'game', files), false],
    ['an upload', async () => (await page.$('#upload')).uploadFile(game), false],
  ];
  for (const [mode, open, wantsSample] of modes) {
    await page.goto(server.url, { waitUntil: 'load' });
    if (mode === 'the start page') {
      assert.ok(!fetched.includes('index.wasm'), 'the start page fetched the program: ' + fetched.join(', '));
    } else {
      fetched = [];
      await open();
      await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, mode + ': the start of the session');
    }
    assert.strictEqual(fetched.includes('sample.pack'), wantsSample, mode + ': ' + fetched.join(', '));
  }
  assert.deepStrictEqual(failed, []);
  assert.deepStrictEqual(problems, []);
});
