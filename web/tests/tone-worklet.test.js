// The speaker's audio worklet (web/tone-worklet.js), run under node with the
// audio thread's globals it uses: the wave it renders, block by block.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const RATE = 48000;
const A = 0.25;

// The processor on a fresh audio thread: post(message), and render(n), the
// next n frames in blocks of 128, as the audio thread asks for them.
function worklet() {
  const scope = { sampleRate: RATE, currentFrame: 0 };
  scope.AudioWorkletProcessor = class { constructor() { this.port = { postMessage: (m) => told.push(m) }; } };
  scope.registerProcessor = (name, cls) => { scope.Processor = cls; };
  vm.createContext(scope);
  vm.runInContext(fs.readFileSync(path.join(__dirname, '..', 'tone-worklet.js'), 'utf8'), scope);
  const told = [];
  const processor = new scope.Processor({ processorOptions: { amplitude: A } });
  const samples = [];
  return {
    told,
    post: (data) => processor.port.onmessage({ data }),
    render(n) {
      while (n > 0) {
        const out = new Float32Array(128);
        assert.strictEqual(processor.process([], [[out]]), true);
        samples.push(...out);
        scope.currentFrame += 128;
        n -= 128;
      }
      return samples;
    },
  };
}

// The wave of hz from phase 0 for n frames: high for the first half of each period.
function square(hz, n, phase = 0) {
  const out = [];
  for (let i = 0; i < n; i++, phase = (phase + hz) % RATE) out.push(phase < RATE / 2 ? A : -A);
  return { out, phase };
}

test('the wave starts and stops at the frames of its changes, within a block and across blocks', () => {
  const w = worklet();
  w.post({ at: 100, hz: 1000 });
  w.post({ at: 300, hz: 0 });
  const s = w.render(512);
  assert.ok(s.slice(0, 100).every((v) => v === 0), 'silence before the first change');
  assert.deepStrictEqual(s.slice(100, 300), square(1000, 200).out.map(Math.fround));
  assert.ok(s.slice(300).every((v) => v === 0), 'silence from the second change on');
});

test('the phase runs on across a change of pitch', () => {
  const w = worklet();
  w.post({ at: 0, hz: 700 });
  w.post({ at: 200, hz: 1100 });
  const s = w.render(512);
  const first = square(700, 200);
  const second = square(1100, 312, first.phase);
  assert.deepStrictEqual(s, [...first.out, ...second.out].map(Math.fround));
});

test('a change for a frame already rendered is made at the next frame, and told with it when asked', () => {
  const w = worklet();
  w.render(256);
  w.post({ log: true });
  w.post({ at: 10, hz: 440 });
  w.post({ at: 300, hz: 0 });
  const s = w.render(256);
  assert.deepStrictEqual(JSON.parse(JSON.stringify(w.told)), [{ at: 10, frame: 256, hz: 440 }, { at: 300, frame: 300, hz: 0 }]);
  assert.deepStrictEqual(s.slice(256, 300), square(440, 44).out.map(Math.fround));
  assert.ok(s.slice(300).every((v) => v === 0));
});

test('a negative frequency is silence', () => {
  const w = worklet();
  w.post({ at: 0, hz: -5 });
  assert.ok(w.render(128).every((v) => v === 0));
});
