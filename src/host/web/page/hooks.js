// What tests and benchmarks read and drive (window.quindel); loaded only with ?hooks in the address.
import { state, observers, params } from './state.js';
import { sound, kSampleRate } from './sound.js';
import { calls, program } from './calls.js';
import { recordsSettled } from './records.js';

export function hooksInstall({ play }) {
  // Each retrace's time and the rows drawn at it [first, end), in a ring by
  // retrace number.
  state.retraceTimes = new Float64Array(8192);
  state.retraceRows = new Int16Array(2 * 8192);
  // And whether the page's sound was playing then (0: resting, no sound sent).
  state.retraceSounding = new Uint8Array(8192);

  // Who waits for a retrace: resolved at that retrace, without a timer or
  // an animation frame of their own.
  let retraceWaiters = [];
  function retraceWaitersWake() {
    if (retraceWaiters.length === 0) return;
    const due = retraceWaiters.filter((w) => w.retrace <= state.retraces);
    retraceWaiters = retraceWaiters.filter((w) => w.retrace > state.retraces);
    for (const w of due) w.resolve();
  }
  const retracesPass = (n) => new Promise((resolve) => retraceWaiters.push({ retrace: state.retraces + n, resolve }));

  const screenText = () => (program && !state.ended ? program.UTF8ToString(program._web_screen_text()) : '');

  // Texts whose first picture a benchmark times: text -> performance.now().
  const watched = new Map();
  let watchedLeft = 0;  // of them not shown yet
  function textsWatch() {
    if (watchedLeft === 0) return;
    const text = screenText();
    for (const [t, at] of watched) {
      if (at !== null || !text.includes(t)) continue;
      watched.set(t, state.lastPresentAt);
      --watchedLeft;
    }
  }

  observers.retrace = (n, presented, first, end) => {
    const at = n % state.retraceTimes.length;
    state.retraceTimes[at] = performance.now();
    state.retraceRows[2 * at] = presented ? first : 0;
    state.retraceRows[2 * at + 1] = presented ? end : 0;
    state.retraceSounding[at] = sound.resting ? 0 : 1;
    if (presented) textsWatch();
    retraceWaitersWake();
  };

  // ?capture-sound=SECONDS: the renderer's first samples, as the program
  // made them.
  const captureSamples = Math.max(0, Number(params.get('capture-sound') || 0)) * kSampleRate;
  const captured = [];
  calls.captureWanted = () => captureSamples;
  calls.capture = (samples) => captured.push(samples);

  // ?tap-output=SECONDS: the last seconds of sound given to the gain and
  // coming out of it, sample for sample.
  const tapSeconds = Math.min(10, Math.max(0, Number(params.get('tap-output') || 0)));
  let tap = null;
  if (tapSeconds > 0) {
    sound.outputWire = (ctx, node, gain) => {
      tap = new AudioWorkletNode(ctx, 'output-tap', {
        numberOfInputs: 2, outputChannelCount: [1], processorOptions: { samples: tapSeconds * kSampleRate },
      });
      node.connect(tap, 0, 0);
      gain.connect(tap, 0, 1);
      tap.connect(ctx.destination);
    };
  }

  window.quindel = {
    state,
    recordsSettled,
    textWatch(text) {
      if (watched.get(text) !== null) ++watchedLeft;
      watched.set(text, null);
    },
    // Resolves once `n` more retraces have been delivered to the game.
    retracesPass,
    textShownAt: (text) => watched.get(text),
    screenText,
    // {before, after} the gain, with ?tap-output.
    outputTap() {
      if (!tap) return Promise.resolve(null);
      return new Promise((resolve) => {
        tap.port.onmessage = (e) => resolve({ before: Array.from(e.data.before), after: Array.from(e.data.after) });
        tap.port.postMessage('send');
      });
    },
    capturedSound() {
      const all = [];
      for (const chunk of captured) for (const v of chunk) all.push(v);
      return all;
    },
    play,
  };
}
