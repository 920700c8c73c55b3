// The beeper's sound on the audio thread: the game sends what it rendered,
// a retrace at a time, and this plays it in order. When the queue runs dry
// the last level is held and let down slowly (no click), and counted as
// starved. The sound comes one of two ways:
// - through a ring in memory shared with the page (a cross-origin isolated
//   page only), where the page writes and this reads without waking either
//   side, and where this keeps its totals for the page to read;
// - else as messages, one a retrace. Then this tells the page how much it
//   has played and at which frame of the audio clock, from which the game
//   keeps the queue at its depth. While it plays, the clock alone tells the
//   page what went (a sample a frame), so it speaks when the queue runs dry,
//   while it stays dry, when it fills again, and now and then; each word
//   wakes the page.
const kHeldDecay = 0.999;     // per sample: about 21 ms to 1/e at 48 kHz
const kReportStarving = 16;   // blocks of 128 samples: about 43 ms
const kReportPlaying = 375;   // about a second

// The shared ring's totals, in samples and counting on past 2^32: what the
// page wrote, what was played, and what was lacking (starved).
const kRingWritten = 0;
const kRingPlayed = 1;
const kRingStarved = 2;

class RingQueue {
  constructor(ring) {
    this.totals = new Int32Array(ring.totals);
    this.samples = new Float32Array(ring.samples);
    this.played = 0;
  }

  // Copies into out from `at` what there is; returns where it stopped.
  take(out, at) {
    const queued = (Atomics.load(this.totals, kRingWritten) - this.played) >>> 0;
    const end = at + Math.min(out.length - at, queued);
    const size = this.samples.length;
    for (let i = at; i < end; ++i) out[i] = this.samples[(this.played + i - at) % size];
    this.played = (this.played + end - at) >>> 0;
    return end;
  }

  report(consumed, starved) {
    Atomics.store(this.totals, kRingPlayed, this.played);
    Atomics.store(this.totals, kRingStarved, starved);
  }
}

class MessageQueue {
  constructor(port) {
    this.port = port;
    this.chunks = [];
    this.offset = 0;  // into chunks[0]
    this.blocks = 0;
    this.reportedAt = -Infinity;  // the block of the last report
    this.wasStarving = false;
    port.onmessage = (e) => this.chunks.push(e.data);
  }

  take(out, at) {
    let i = at;
    while (i < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    return i;
  }

  report(consumed, starved, starving, frame) {
    const since = this.blocks - this.reportedAt;
    if (starving !== this.wasStarving || since >= (starving ? kReportStarving : kReportPlaying)) {
      this.port.postMessage({ consumed, starved, frame });
      this.reportedAt = this.blocks;
    }
    this.wasStarving = starving;
    ++this.blocks;
  }
}

class BeeperPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const ring = options.processorOptions && options.processorOptions.ring;
    this.queue = ring ? new RingQueue(ring) : new MessageQueue(this.port);
    this.held = 0;
    this.consumed = 0;
    this.starved = 0;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = this.queue.take(out, 0);
    this.consumed += i;
    if (i > 0) this.held = out[i - 1];
    const starving = i < out.length;
    if (starving) {
      this.starved += out.length - i;
      for (; i < out.length; ++i) {
        this.held *= kHeldDecay;
        out[i] = this.held;
      }
    }
    this.queue.report(this.consumed, this.starved, starving, currentFrame + out.length);
    return true;
  }
}

registerProcessor('beeper-player', BeeperPlayer);

// For tests (the page's ?tap-output): passes the sound after the gain
// (input 1) on unchanged, and keeps the last samples of it and of the sound
// before the gain (input 0), which it sends when asked.
class OutputTap extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const n = options.processorOptions.samples;
    this.before = new Float32Array(n);
    this.after = new Float32Array(n);
    this.at = 0;  // samples kept so far
    this.port.onmessage = () => {
      const n = Math.min(this.at, this.before.length);
      const ring = (a) => {
        const out = new Float32Array(n);
        for (let i = 0; i < n; ++i) out[i] = a[(this.at - n + i) % a.length];
        return out;
      };
      this.port.postMessage({ before: ring(this.before), after: ring(this.after) });
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const before = inputs[0][0];
    const after = inputs[1][0];
    for (let i = 0; i < out.length; ++i) {
      const b = before ? before[i] : 0;
      const a = after ? after[i] : 0;
      out[i] = a;
      this.before[this.at % this.before.length] = b;
      this.after[this.at % this.after.length] = a;
      ++this.at;
    }
    return true;
  }
}

registerProcessor('output-tap', OutputTap);
