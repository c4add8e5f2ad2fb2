// The page's speaker: an audio context of its own with the square wave of
// tone-worklet.js, which the program feeds with its tone changes, each at
// the frame it is to sound from. Where a worklet cannot run (no secure
// context, an older browser) it is not there, and the program plays through
// SDL's script processor instead.
'use strict';

const tarvikTone = (() => {
  // The wave's height, as the native speaker's: 6000 of 32767.
  const AMPLITUDE = 6000 / 32768;

  // The speaker, or null where no worklet runs. Made at the start of a
  // session, on the click that starts it.
  async function open() {
    if (!window.AudioContext || !window.AudioWorkletNode) return null;
    let context;
    try {
      context = new AudioContext({ latencyHint: 'interactive' });
      await context.audioWorklet.addModule('tone-worklet.js');
      const node = new AudioWorkletNode(context, 'tarvik-tone', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        processorOptions: { amplitude: AMPLITUDE },
      });
      node.connect(context.destination);
      const log = [];
      node.port.onmessage = (e) => log.push({ ...e.data, seen: performance.now() });
      return {
        context,
        node,
        rate: context.sampleRate,
        // The frame the audio is at: where the next change can sound soonest.
        frame: () => Math.round(context.currentTime * context.sampleRate),
        change: (at, hz) => node.port.postMessage({ at, hz }),
        // For the tests: each change as the worklet made it, with its frame
        // and when the page heard of it.
        log: (on) => {
          log.length = 0;
          node.port.postMessage({ log: on });
          return log;
        },
        close: () => context.close().catch(() => {}),
      };
    } catch (e) {
      console.warn('No audio worklet; the script processor plays: ' + e);
      if (context) context.close().catch(() => {});
      return null;
    }
  }

  return { open };
})();
