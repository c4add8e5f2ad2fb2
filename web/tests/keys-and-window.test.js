// The page's keyboard and window: the number pad types as in the native
// program (Num Lock on and off), and Caps Lock is known as natively; the picture keeps its aspect in windows of
// any size, with no scroll bar, and comes back at once after a resize; the
// canvas shows when it has the keys, and says so when it has not.
//
// TARVIK_NATIVE_BUILD: the native build; TARVIK_WEB_BUILD: the browser build.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { runNative, openSite, expectPicture, waitFor } = require('./browser-support.js');

const NATIVE = process.env.TARVIK_NATIVE_BUILD;
const WEB = process.env.TARVIK_WEB_BUILD;
const LP = 'tracks/watglen/race.lp';

// A native session on a fresh sample game: its pictures and the saved LP file.
function nativeRun(work, name, script) {
  const game = path.join(work, name);
  execFileSync(path.join(NATIVE, 'tarvik-lp'), ['demo', game]);
  const pictures = runNative(NATIVE, work, game, name, script);
  return { pictures, saved: fs.readFileSync(path.join(game, LP)).toString('base64') };
}

test('the number pad and the window', { timeout: 240000 }, async (t) => {
  assert.ok(NATIVE && WEB, 'set TARVIK_NATIVE_BUILD and TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-keys-'));
  const { server, page, problems } = await openSite(t, path.join(WEB, 'site'), work);
  const start = async () => {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.click('#sample');
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
  };

  await t.test('the number pad types values and moves the cursor as natively', async () => {
    // A value typed (Num Lock on: the pad's characters), then a fill whose
    // cursor moves with the pad's arrows (Num Lock off, as Shift gives them).
    const native = nativeRun(work, 'pad', 'q c "-1.5" ENTER DEL s RIGHT*3 DEL "150" ENTER SHOT ESC SPACE');
    await start();
    // The pad's keys as the browser reports them (puppeteer's own keys are
    // those of Num Lock off): its code, its character or name, its key code.
    const cdp = await page.createCDPSession();
    const pad = async (code, key, keyCode) => {
      const event = { code, key, windowsVirtualKeyCode: keyCode, isKeypad: true };
      const text = key.length === 1 ? key : key === 'Enter' ? '\r' : undefined;
      await cdp.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...event });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    };
    const locked = { '-': ['NumpadSubtract', 109], '.': ['NumpadDecimal', 110], '\n': ['NumpadEnter', 13] };
    for (let d = 0; d <= 9; d++) locked[String(d)] = ['Numpad' + d, 96 + d];
    const typeOnPad = async (text) => {
      for (const c of text) await pad(locked[c][0], c === '\n' ? 'Enter' : c, locked[c][1]);
    };
    await page.keyboard.type('qc');
    await typeOnPad('-1.5\n');
    await page.keyboard.press('Delete');
    await page.keyboard.type('s');
    for (let i = 0; i < 3; i++) await pad('Numpad6', 'ArrowRight', 39);
    await page.keyboard.press('Delete');
    await typeOnPad('150\n');
    await expectPicture(page, native.pictures[0], 'the value and the fill');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Space');
    await waitFor(page, () => tarvikPage.session && tarvikPage.session.done, 'the end of the session');
    const saved = await page.evaluate((file) => btoa(String.fromCharCode(...tarvikPage.session.module.FS.readFile(file))),
      '/games/sample/' + LP);
    assert.strictEqual(saved, native.saved);
  });

  await t.test('Caps Lock on before the page opened: a refused capital says so, as natively', async () => {
    const native = nativeRun(work, 'caps', 'q CAPSLOCK "X" SHOT');
    await start();
    await page.keyboard.type('q');
    // A key with Caps Lock on whose press the page never saw, as the
    // browser reports it: SDL hears the key, and the page its lock state.
    await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const key = { key: 'X', code: 'KeyX', keyCode: 88, which: 88, modifierCapsLock: true, bubbles: true, cancelable: true };
      canvas.dispatchEvent(new KeyboardEvent('keydown', key));
      canvas.dispatchEvent(new KeyboardEvent('keypress', { ...key, charCode: 88 }));
      canvas.dispatchEvent(new KeyboardEvent('keyup', key));
    });
    await expectPicture(page, native.pictures[0], 'the capital refused');
  });

  await t.test('any window: the aspect kept, no scroll bar, the picture at least half the window', async () => {
    const native = nativeRun(work, 'menu', 'SHOT');
    await start();
    const sizes = [[320, 240], [500, 400], [640, 480], [1000, 760], [1600, 700], [700, 1200]];
    for (const [width, height] of sizes) {
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      const got = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
        const c = document.getElementById('canvas');
        const root = document.documentElement;
        resolve({
          backing: [c.width, c.height], css: [c.clientWidth, c.clientHeight],
          scrolls: [root.scrollWidth > window.innerWidth, root.scrollHeight > window.innerHeight],
          bar: document.getElementById('bar').offsetHeight,
        });
      })));
      const what = `${width} x ${height}`;
      assert.deepStrictEqual(got.backing, [640, 480], what + ': the canvas has the picture\'s pixels');
      assert.deepStrictEqual(got.scrolls, [false, false], what + ': scroll bars');
      assert.ok(got.bar < 40, what + ': the bar is one line, not ' + got.bar + ' px');
      // Shown at the picture's aspect; at a whole-number scale where one
      // fits; at least half the window's width or height.
      const [w, h] = got.css;
      assert.ok(Math.abs(w * 3 - h * 4) <= 4, `${what}: the picture is ${w} x ${h}`);
      if (width - 6 >= 640 && height - got.bar - 6 >= 480) assert.strictEqual(w % 640, 0, `${what}: ${w} px wide`);
      assert.ok(w >= width / 2 || h >= height / 2, `${what}: the picture ${w} x ${h} is too small`);
      if (w >= 640) await expectPicture(page, native.pictures[0], what + ': the track menu');
    }
    // A resize that keeps the canvas's size still clears it: drawn again.
    await page.setViewport({ width: 1000, height: 760, deviceScaleFactor: 1 });
    await expectPicture(page, native.pictures[0], 'the track menu');
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    await expectPicture(page, native.pictures[0], 'the track menu after a resize of the same size');
  });

  await t.test('the canvas shows that it has the keys, and says when it has not', async () => {
    const look = () => page.evaluate(() => ({
      focused: document.activeElement === document.getElementById('canvas'),
      ring: getComputedStyle(document.getElementById('canvas')).outlineStyle,
      hint: !document.getElementById('hint').hidden,
    }));
    assert.deepStrictEqual(await look(), { focused: true, ring: 'solid', hint: false });
    await page.evaluate(() => document.getElementById('canvas').blur());
    assert.deepStrictEqual(await look(), { focused: false, ring: 'none', hint: true });
    assert.strictEqual(await page.$eval('#hint', (e) => e.textContent), 'click the picture to type');
    await page.click('#canvas');
    assert.deepStrictEqual(await look(), { focused: true, ring: 'solid', hint: false });
  });

  await t.test('the audio rests while the speaker is silent and wakes at the next tone', async () => {
    const audio = (want) => tarvikPage.session.tone.context.state === want;
    await start();
    await page.keyboard.type('q');
    await waitFor(page, audio, 'the audio at rest in the idle editor', 'suspended');
    // Ctrl-Z with nothing to undo: signal 2.
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await waitFor(page, audio, 'the audio awake for the signal', 'running');
    await waitFor(page, audio, 'the audio at rest again', 'suspended');
  });

  assert.deepStrictEqual(problems, []);
});
