// The page's speaker: its own audio worklet where one runs, each tone change
// made at the frame the program gave it, the audio at rest in silence; and
// SDL's script processor where no worklet can run, resting alike.
//
// TARVIK_WEB_BUILD: the browser build.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { openSite, newTab, waitFor } = require('./browser-support.js');

const WEB = process.env.TARVIK_WEB_BUILD;

test('the speaker of the page', { timeout: 240000 }, async (t) => {
  assert.ok(WEB, 'set TARVIK_WEB_BUILD');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-speaker-'));
  const { server, browser, page, problems } = await openSite(t, path.join(WEB, 'site'), work);
  // The editor of the sample game's first track, idle.
  const start = async (tab) => {
    await tab.goto(server.url, { waitUntil: 'load' });
    await tab.click('#sample');
    await waitFor(tab, () => tarvikPage.session && tarvikPage.session.running, 'the start of the session');
    await tab.keyboard.type('q');
  };
  // Ctrl-Z with nothing to undo: signal 2, a tone and its end.
  const signal = async (tab) => {
    await tab.keyboard.down('Control');
    await tab.keyboard.press('z');
    await tab.keyboard.up('Control');
  };
  const state = (want) => {
    const s = tarvikPage.session;
    return (s.tone ? s.tone.context : s.module.SDL2.audioContext).state === want;
  };

  await t.test('the worklet plays each change at its frame, and rests in silence', async () => {
    await start(page);
    assert.deepStrictEqual(await page.evaluate(() => ({
      worklet: tarvikPage.session.tone.node instanceof AudioWorkletNode,
      sdl: Boolean(tarvikPage.session.module.SDL2 && tarvikPage.session.module.SDL2.audioContext),
    })), { worklet: true, sdl: false });
    await waitFor(page, state, 'the audio at rest in the idle editor', 'suspended');
    await page.evaluate(() => { window.toneLog = tarvikPage.session.tone.log(true); });
    await signal(page);
    await waitFor(page, state, 'the audio awake for the signal', 'running');
    await waitFor(page, () => toneLog.length >= 2 && toneLog[toneLog.length - 1].hz === 0, 'the signal played to its end');
    const log = await page.evaluate(() => toneLog);
    assert.ok(log[0].hz > 0, 'the signal begins with a tone: ' + JSON.stringify(log));
    for (let i = 0; i < log.length; i++) {
      assert.strictEqual(log[i].frame, log[i].at, 'change ' + i + ' made at its frame: ' + JSON.stringify(log));
      if (i) assert.ok(log[i].at > log[i - 1].at, 'the changes in order: ' + JSON.stringify(log));
    }
    await waitFor(page, state, 'the audio at rest again', 'suspended');
  });

  await t.test('without a worklet SDL\'s script processor plays, and rests alike', async () => {
    const tab = await newTab(browser, work, problems, []);
    await tab.evaluateOnNewDocument(() => { delete window.AudioWorkletNode; });
    await start(tab);
    assert.strictEqual(await tab.evaluate(() => tarvikPage.session.tone), null);
    await waitFor(tab, () => Boolean(tarvikPage.session.module.SDL2 && tarvikPage.session.module.SDL2.audioContext), 'SDL\'s audio context');
    await waitFor(tab, state, 'the audio at rest in the idle editor', 'suspended');
    await signal(tab);
    await waitFor(tab, state, 'the audio awake for the signal', 'running');
    await waitFor(tab, state, 'the audio at rest again', 'suspended');
    await tab.close();
  });

  assert.deepStrictEqual(problems, []);
});
