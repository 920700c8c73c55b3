// The beeper's sound on the audio thread: the game sends what it rendered,
// a retrace at a time, and this plays it in order. When the queue runs dry
// the last level is held and let down slowly (no click), and counted as
// starved. It tells the page how much it has played and at which frame of
// the audio clock, from which the game keeps the queue at its depth. While
// it plays, the clock alone tells the page what went (a sample a frame), so
// it speaks when the queue runs dry, while it stays dry, when it fills
// again, and now and then; each word wakes the page.
const kHeldDecay = 0.999;     // per sample: about 21 ms to 1/e at 48 kHz
const kReportStarving = 16;   // blocks of 128 samples: about 43 ms
const kReportPlaying = 375;   // about a second

class BeeperPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;  // into chunks[0]
    this.held = 0;
    this.consumed = 0;
    this.starved = 0;
    this.blocks = 0;
    this.reportedAt = -Infinity;  // the block of the last report
    this.wasStarving = false;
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
    const starving = i < out.length;
    if (starving) {
      this.starved += out.length - i;
      for (; i < out.length; ++i) {
        this.held *= kHeldDecay;
        out[i] = this.held;
      }
    }
    const since = this.blocks - this.reportedAt;
    if (starving !== this.wasStarving || since >= (starving ? kReportStarving : kReportPlaying)) {
      this.port.postMessage({ consumed: this.consumed, starved: this.starved, frame: currentFrame + out.length });
      this.reportedAt = this.blocks;
    }
    this.wasStarving = starving;
    ++this.blocks;
    return true;
  }
}

registerProcessor('beeper-player', BeeperPlayer);
