// The beeper's sound on the audio thread: the game sends what it rendered,
// a retrace at a time, and this plays it in order. When the queue runs dry
// the last level is held and let down slowly (no click), and counted as
// starved; every few blocks it tells the page how much it has played and at
// which frame of the audio clock, from which the game keeps the queue at
// its depth.
const kHeldDecay = 0.999;  // per sample: about 21 ms to 1/e at 48 kHz
const kReportEvery = 16;   // blocks of 128 samples: about 43 ms

class BeeperPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;  // into chunks[0]
    this.held = 0;
    this.consumed = 0;
    this.starved = 0;
    this.blocks = 0;
    this.port.onmessage = (e) => this.chunks.push(e.data);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.consumed += n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i > 0) this.held = out[i - 1];
    if (i < out.length) {
      this.starved += out.length - i;
      for (; i < out.length; ++i) {
        this.held *= kHeldDecay;
        out[i] = this.held;
      }
    }
    if (++this.blocks % kReportEvery === 0)
      this.port.postMessage({ consumed: this.consumed, starved: this.starved, frame: currentFrame + out.length });
    return true;
  }
}

registerProcessor('beeper-player', BeeperPlayer);
