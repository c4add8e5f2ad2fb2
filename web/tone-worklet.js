// The speaker's square wave, rendered on the audio thread. The page posts
// each tone change with the frame it starts at ({ at, hz }, in order); the
// change is made at exactly that frame, or at the next one still to come,
// and the phase runs on across changes, so a step in pitch does not click.
// As the native speaker: a period of `rate` steps, high for its first half.
class TarvikTone extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.amplitude = options.processorOptions.amplitude;
    this.pending = [];
    this.next = 0;
    this.hz = 0;
    this.phase = 0;
    // With `log` set, each change is told back with the frame it was made at.
    this.log = false;
    this.port.onmessage = (e) => {
      if (e.data.log !== undefined) this.log = e.data.log;
      else this.pending.push(e.data);
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const rate = Math.round(sampleRate);
    const half = Math.floor(rate / 2);
    let frame = currentFrame;
    for (let i = 0; i < out.length; i++, frame++) {
      while (this.next < this.pending.length && this.pending[this.next].at <= frame) {
        const change = this.pending[this.next++];
        this.hz = Math.max(change.hz, 0);
        if (this.log) this.port.postMessage({ at: change.at, frame, hz: change.hz });
      }
      if (this.hz === 0) {
        out[i] = 0;
        continue;
      }
      out[i] = this.phase < half ? this.amplitude : -this.amplitude;
      this.phase = (this.phase + this.hz) % rate;
    }
    if (this.next === this.pending.length) {
      this.pending = [];
      this.next = 0;
    }
    return true;
  }
}

registerProcessor('tarvik-tone', TarvikTone);
