// Sound: the beeper's samples to an audio worklet at the machine's rate, resting while it is silent.
import { state, status, siteFile } from './state.js';

export const kSampleRate = 48000;  // the machine's beeper renderer

// While the beeper rests the audio context is suspended, so a game at
// "READY!" costs the audio thread nothing; the first sound wakes it. After
// a second of silence no more of it goes to the worklet, and once the
// worklet has played what it holds the context is suspended: suspended
// with sound still queued, the queue would look full to the game, which
// would then send nothing, so nothing would wake the context again.
const kRestLevel = 1e-4;                 // below this a sample is silence
const kRestBeforeSuspend = kSampleRate;  // a second of it
// A cross-origin isolated page shares a ring of samples with the worklet
// (sound_worklet.js): no message a retrace, no wakeup of the audio thread
// for it. Its totals: what the page wrote, what the worklet played and
// lacked, in samples, counting on past 2^32.
const kRingSamples = 16384;  // far more than the game ever queues
const kRingWritten = 0;
const kRingPlayed = 1;
const kRingStarved = 2;
function ringMake() {
  if (!window.crossOriginIsolated || typeof SharedArrayBuffer !== 'function') return null;
  return {
    totals: new Int32Array(new SharedArrayBuffer(3 * 4)),
    samples: new Float32Array(new SharedArrayBuffer(kRingSamples * 4)),
  };
}

export const sound = {
  context: null, node: null, gain: null,
  ring: null,      // shared with the worklet, or null: messages
  reported: { consumed: 0, starved: 0, frame: 0 },  // the worklet's last report
  posted: 0,       // samples given to the worklet
  skipped: 0,      // silence not given to a resting worklet
  restRun: 0,      // samples of silence in a row
  resting: false,  // silence no longer given to the worklet
  suspended: false,
  // How the gain reaches the speakers, when something is to listen in
  // between (the tests' hooks): (context, node, gain) => void.
  outputWire: null,
};

export async function soundPrepare() {
  if (sound.context || !window.AudioContext || !window.AudioWorkletNode) return;
  try {
    const ctx = new AudioContext({ sampleRate: kSampleRate, latencyHint: 'interactive' });
    await ctx.audioWorklet.addModule(siteFile('sound_worklet.js'));
    const ring = ringMake();
    const node = new AudioWorkletNode(ctx, 'beeper-player', {
      numberOfInputs: 0, outputChannelCount: [1],
      processorOptions: ring ? { ring: { totals: ring.totals.buffer, samples: ring.samples.buffer } } : {},
    });
    const gain = ctx.createGain();
    node.connect(gain);
    if (sound.outputWire) sound.outputWire(ctx, node, gain);
    else gain.connect(ctx.destination);
    if (!ring) node.port.onmessage = (e) => { sound.reported = e.data; };
    sound.ring = ring;
    state.sound.ring = !!ring;
    sound.context = ctx;
    sound.node = node;
    sound.gain = gain;
    soundVisibility();
  } catch (e) {
    status('No sound in this browser (' + e.message + '); the game plays silent.');
  }
}

// The player's level, 0..1 (mute: 0).
let level = 1;
export function soundLevelSet(value) {
  level = value;
  soundVisibility();
}

// A hidden tab falls silent (gently: no click), and once silent its audio
// context stops; shown again, it sounds again.
const kFadeSeconds = 0.005;
let hideTimer = null;
function soundVisibility() {
  if (!sound.gain) return;
  const ctx = sound.context;
  clearTimeout(hideTimer);
  if (document.hidden) {
    sound.gain.gain.setTargetAtTime(0, ctx.currentTime, kFadeSeconds);
    hideTimer = setTimeout(() => { if (document.hidden) ctx.suspend().catch(() => {}); }, 100);
    return;
  }
  if (!sound.suspended && ctx.state === 'suspended') ctx.resume().catch(() => {});
  sound.gain.gain.setTargetAtTime(level, ctx.currentTime, kFadeSeconds);
}
document.addEventListener('visibilitychange', soundVisibility);

// Samples played so far: the ring holds the worklet's own total. Else the
// worklet reports every few blocks; what it played since is told by the
// audio clock (never more than it was given).
function soundPlayed() {
  if (sound.ring) return sound.posted - ((sound.posted - Atomics.load(sound.ring.totals, kRingPlayed)) >>> 0);
  const r = sound.reported;
  const since = Math.max(0, Math.round(sound.context.currentTime * kSampleRate) - r.frame);
  return Math.min(sound.posted, r.consumed + since);
}
const soundConsumed = () => soundPlayed() + sound.skipped;
const soundStarved = () => (sound.ring ? Atomics.load(sound.ring.totals, kRingStarved) >>> 0 : sound.reported.starved);

// Appends to the ring what fits; returns how much did.
function ringWrite(samples) {
  const { totals, samples: ring } = sound.ring;
  const written = Atomics.load(totals, kRingWritten) >>> 0;
  const queued = (written - Atomics.load(totals, kRingPlayed)) >>> 0;
  const n = Math.min(samples.length, ring.length - queued);
  const at = written % ring.length;
  const first = Math.min(n, ring.length - at);
  ring.set(samples.subarray(0, first), at);
  ring.set(samples.subarray(first, n), 0);
  Atomics.store(totals, kRingWritten, (written + n) | 0);
  return n;
}

// 1 when the page has sound for the game.
export function soundOpen() {
  state.sound.open = !!sound.node;
  return state.sound.open;
}

// `samples` is a view of the program's memory: what goes to the worklet
// is a copy of it.
export function soundPush(samples) {
  const ctx = sound.context;
  let rest = true;
  for (let i = 0; i < samples.length && rest; ++i) rest = Math.abs(samples[i]) < kRestLevel;
  sound.restRun = rest ? sound.restRun + samples.length : 0;
  state.sound.pushed += samples.length;
  if (!rest && sound.resting) {
    sound.resting = false;
    if (sound.suspended) ctx.resume().catch(() => {});
    sound.suspended = false;
  }
  if (sound.resting) {
    sound.skipped += samples.length;
    if (!sound.suspended && soundPlayed() >= sound.posted) {
      sound.suspended = true;
      ctx.suspend().catch(() => {});
    }
  } else {
    if (sound.ring) {
      const n = ringWrite(samples);
      sound.posted += n;
      sound.skipped += samples.length - n;
    } else {
      sound.posted += samples.length;
      const chunk = samples.slice();
      sound.node.port.postMessage(chunk, [chunk.buffer]);
    }
    sound.resting = sound.restRun >= kRestBeforeSuspend;
  }
  // Queued once this chunk is in.
  const depth = state.sound.pushed - soundConsumed();
  if (!sound.resting && state.sound.depths.length < 100000) state.sound.depths.push(depth);
}

export function soundState() {
  const consumed = soundConsumed();
  const starved = soundStarved();
  state.sound.consumed = consumed;
  state.sound.starved = starved;
  state.sound.suspended = sound.suspended;
  const begun = sound.ring ? soundPlayed() > 0 : sound.reported.consumed > 0;
  return {
    consumed,
    starved,
    // Only a playing worklet's clock says anything about the queue.
    suspended: sound.suspended,
    running: !sound.resting && sound.context.state === 'running' && begun,
  };
}

// Wakes the audio context for a game (the click that starts it lets it).
export async function soundWake() {
  await soundPrepare();
  if (!sound.context || sound.context.state === 'running') return;
  // Without a sound device a browser may leave the audio context
  // suspended for good (Firefox does): the game does not wait for it.
  const resumed = sound.context.resume().catch(() => {});
  await Promise.race([resumed, new Promise((r) => setTimeout(r, 500))]);
  if (sound.context.state !== 'running') status('The sound does not start in this browser; the game plays silent.');
}
