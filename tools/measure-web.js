// The figures of the page in docs/performance.md: the sizes of its files,
// plain, gzipped and as served (brotli); the time from navigation to the
// start buttons and to the title screen; the page's thread busy and its
// audio callbacks, idle and animating; the pace of a lap of the animation
// in the page; the cost of a journal append at 10 000 entries.
//
// usage: NODE_PATH=WEB_BUILD/npm/node_modules node tools/measure-web.js NATIVE_BUILD WEB_BUILD [RUNS]
//
// (tools/check-web.sh installs the npm modules into WEB_BUILD/npm.)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const browser = require(path.join(__dirname, '..', 'web', 'tests', 'browser-support.js'));

const [NATIVE, WEB] = process.argv.slice(2, 4).map((p) => p && path.resolve(p));
const RUNS = Number(process.argv[4] || 5);
if (!NATIVE || !WEB) {
  console.error('usage: node tools/measure-web.js NATIVE_BUILD WEB_BUILD [RUNS]');
  process.exit(2);
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

function sizes(site) {
  console.log('file                plain      gzip -6     served (.br)');
  let start = 0;
  for (const name of fs.readdirSync(site).sort()) {
    if (/\.(gz|br)$/.test(name) || fs.statSync(path.join(site, name)).isDirectory()) continue;
    const bytes = fs.readFileSync(path.join(site, name));
    const gz = zlib.gzipSync(bytes, { level: 6 }).length;
    const br = fs.existsSync(path.join(site, name + '.br')) ? fs.statSync(path.join(site, name + '.br')).size : bytes.length;
    if (/^(index\.(html|js)|page\.js|game-folder\.js|zip\.js|tone\.js)$/.test(name)) start += br;
    console.log(`${name.padEnd(18)} ${String(bytes.length).padStart(9)} ${String(gz).padStart(10)} ${String(br).padStart(12)}`);
  }
  console.log(`the start page as served: ${start} bytes`);
}

// The lap of the animation as the program paces it: each frame sounds its
// tone k times for CEIL(t x 100) ms, t the time of 3.25 m at the record's
// speed (single precision), k 9 for IndyCar Racing II, 7 for the others.
function lapOfWaits(lp, tones) {
  const n = lp.readInt32LE(0);
  let sum = 0;
  for (let i = 0; i < n; i++) {
    const speed = Math.fround(lp.readInt32LE(4 + 12 * i) * 0.0017);
    if (speed <= 0) continue;
    const x = (3.25 / ((speed * 1.6093) / 3.6)) * 100;
    sum += tones * (Math.floor(x) + (x - Math.floor(x) >= 0.5 ? 1 : 0));
  }
  return { records: n, ms: sum };
}

// Each frame the program shows is one upload of its picture to the canvas
// (a texture of WebGL, or an image of a 2D canvas), or one for each of its
// changed areas at once: their times, kept by the page without disturbing
// it.
function countUploads() {
  window.tarvikUploads = [];
  const keep = (proto, name) => {
    if (!proto || !proto[name]) return;
    const original = proto[name];
    proto[name] = function (...args) {
      window.tarvikUploads.push(performance.now());
      return original.apply(this, args);
    };
  };
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (gl) keep(gl.prototype, 'texSubImage2D');
  }
  keep(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'putImageData');
  // The audio callbacks: each block the script processor asks the program for.
  window.tarvikAudioCallbacks = 0;
  const desc = window.ScriptProcessorNode && Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  if (desc && desc.set) {
    Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
      configurable: true,
      get: desc.get,
      set(f) {
        desc.set.call(this, f && ((e) => {
          window.tarvikAudioCallbacks++;
          return f(e);
        }));
      },
    });
  }
}

// The time from a key to the first frame of its tone, with the audio at
// rest before it: Ctrl-Z with nothing to undo in the idle editor, whose
// signal the worklet tells back as it renders it. Empty without a worklet.
async function toneAfterRest(page, runs) {
  if (!(await page.evaluate(() => Boolean(tarvikPage.session.tone)))) return [];
  const times = [];
  for (let i = 0; i < runs; i++) {
    await browser.waitFor(page, () => tarvikPage.session.tone.context.state === 'suspended', 'the audio at rest');
    await page.evaluate(() => {
      window.tarvikToneLog = tarvikPage.session.tone.log(true);
      window.tarvikKeyAt = undefined;
      if (!window.tarvikKeyTimer) {
        window.tarvikKeyTimer = true;
        window.addEventListener('keydown', (e) => {
          if (e.key === 'z' && window.tarvikKeyAt === undefined) window.tarvikKeyAt = performance.now();
        }, true);
      }
    });
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await browser.waitFor(page, () => window.tarvikToneLog.length > 0, 'the tone rendered');
    times.push(await page.evaluate(() => window.tarvikToneLog[0].seen - window.tarvikKeyAt));
  }
  await page.evaluate(() => tarvikPage.session.tone.log(false));
  return times;
}

// The cost of one journal append in the page at a journal of `entries`
// entries of one value each: the append, then the keeping that the program
// waits for before its next key (the whole file to the folder or to the
// browser's storage). Run in the page of a session that has just started.
function appendCost(entries, runs) {
  const M = tarvikPage.session.module;
  const dir = M.FS.cwd() + '/journal';
  M.FS.mkdirTree(dir);
  const path = dir + '/measure.jnl';
  const stream = M.FS.open(path, 'w');
  const entry = new Uint8Array(28);
  for (let i = 0; i < entries; i++) M.FS.write(stream, entry, 0, entry.length);
  return (async () => {
    await M.tarvikKeep();
    const times = [];
    for (let i = 0; i < runs; i++) {
      const start = performance.now();
      M.FS.write(stream, entry, 0, entry.length);
      await M.tarvikKeep();
      times.push(performance.now() - start);
    }
    M.FS.close(stream);
    M.FS.unlink(path);
    await M.tarvikKeep();
    times.sort((a, b) => a - b);
    return { size: 28 * (entries + runs), median: times[Math.floor(runs / 2)], p99: times[Math.floor(runs * 0.99)] };
  })();
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-measure-'));
  const game = path.join(work, 'game');
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  const keys = path.join(work, 'first.keys');
  fs.writeFileSync(keys, 'SHOT\n');
  try {
    execFileSync(path.join(NATIVE, 'tarvik-headless'), ['--keys', keys, '--shots', path.join(work, 'shots')],
      { cwd: path.join(game, 'tarvik'), stdio: 'ignore' });
  } catch (e) {
    // The keys run out in the track menu: status 3.
  }
  const title = browser.rgbOfShot(fs.readFileSync(path.join(work, 'shots', 'shot-001.png')));
  const lap = lapOfWaits(fs.readFileSync(path.join(game, 'tracks', 'daytona', 'race.lp')), 7);

  sizes(path.join(WEB, 'site'));

  const server = await browser.serve(path.join(WEB, 'site'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const { browser: chromium, page } = await browser.launch(path.join(work, 'profile'), downloads);
  try {
    await page.evaluateOnNewDocument(countUploads);
    await page.setCacheEnabled(false);
    const ready = [], shown = [];
    for (let run = 0; run < RUNS; run++) {
      await page.goto('about:blank');
      const start = Date.now();
      await page.goto(server.url, { waitUntil: 'load' });
      ready.push(Date.now() - start);
      await page.click('#sample');
      await browser.expectPicture(page, title, 'the title screen');
      shown.push(Date.now() - start);
    }
    console.log(`navigation to the start buttons: median ${median(ready)} ms of ${RUNS} (${ready.join(', ')})`);
    console.log(`navigation, a click on the sample game, the title screen with the track menu: median ` +
      `${median(shown)} ms (${shown.join(', ')})`);

    // The share of the page's thread its tasks take, over `ms`.
    const cdp = await page.target().createCDPSession();
    await cdp.send('Performance.enable');
    const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const busy = async (ms) => {
      const before = await taskSeconds();
      await new Promise((resolve) => setTimeout(resolve, ms));
      return ((await taskSeconds()) - before) / (ms / 1000);
    };

    // Daytona, its LP files, the editor idle for 5 s, then the animation for
    // a lap and a bit: the lap from a frame a little after the start to the
    // same record a lap on.
    await page.keyboard.type('el');
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const callbacks = () => page.evaluate(() => window.tarvikAudioCallbacks || 0);
    const audioBefore = await callbacks();
    const idle = await busy(5000);
    const idleAudio = (await callbacks()) - audioBefore;
    const idleState = await page.evaluate(() => tarvikPage.session.tone ? tarvikPage.session.tone.context.state : 'no worklet');
    const wake = await toneAfterRest(page, RUNS);
    const started = await page.evaluate(() => performance.now());
    await page.keyboard.press('Enter');
    const playing = await busy(lap.ms * 1.1 + 3000);
    // The uploads of one frame come in one task; frames are 20 ms apart or more.
    const uploads = await page.evaluate((from) => window.tarvikUploads.filter((t, i, all) => t > from && !(i > 0 && t - all[i - 1] < 5)), started);
    await page.keyboard.press('Escape');
    console.log(`the page's thread busy: ${(100 * idle).toFixed(1)} % in the idle editor, ` +
      `${(100 * playing).toFixed(1)} % while the animation plays`);
    const first = 10;
    if (uploads.length <= first + lap.records) throw new Error('only ' + uploads.length + ' frames shown');
    const measured = uploads[first + lap.records] - uploads[first];
    console.log(`audio callbacks: ${idleAudio} in 5 s of the idle editor; the worklet's audio context ${idleState}`);
    if (wake.length) {
      console.log(`a tone after the audio's rest, from the key to its first frame rendered by the worklet: median ` +
        `${median(wake).toFixed(1)} ms, worst ${Math.max(...wake).toFixed(1)} ms of ${wake.length}`);
    }
    console.log(`lap of Daytona (${lap.records} records): sum of waits ${lap.ms} ms, in the page ` +
      `${measured.toFixed(0)} ms, ratio ${(measured / lap.ms).toFixed(3)}, ` +
      `${((measured - lap.ms) / lap.records).toFixed(2)} ms added per frame`);

    // A journal append at 10 000 entries, kept in the browser's storage (the
    // sample game) and in an opened folder (the browser's private one).
    for (const mode of ['the sample game', 'an opened folder']) {
      await page.goto(server.url, { waitUntil: 'load' });
      if (mode === 'the sample game') {
        await page.click('#sample');
      } else {
        await page.evaluate(async () => {
          const root = await navigator.storage.getDirectory();
          await root.removeEntry('measure', { recursive: true }).catch(() => {});
          const game = await root.getDirectoryHandle('measure', { create: true });
          await (await game.getFileHandle('nascar2.exe', { create: true })).createWritable().then((w) => w.close());
          tarvikPage.openDirectory(game);
        });
      }
      await browser.waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the session');
      const cost = await page.evaluate(appendCost, 10000, 200);
      console.log(`a journal append at 10 000 entries (${cost.size} bytes), ${mode}: median ` +
        `${cost.median.toFixed(2)} ms, p99 ${cost.p99.toFixed(2)} ms of 200`);
    }
  } finally {
    await chromium.close();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('measure-web: ' + e.message);
  process.exit(1);
});
