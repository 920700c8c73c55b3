// The program: a fresh instance started for each game, and the page's side of the web host's calls (page_calls.js).
import { state, observers, usageOnly } from './state.js';
import { present } from './screen.js';
import { inputTake, inputReset, input, lockLeave } from './input.js';
import { soundOpen, soundPush, soundState } from './sound.js';
import { recordsMount, recordsSaved, recordsSettle, recordsSyncIfDirty } from './records.js';
import { print, status, consoleClear, closingShow } from './controls.js';

const kProgram = '/quindel/quindel';  // data files beside it

export let program = null;  // the running instance

// A zero-delay timeout is clamped to 4 ms once timeouts nest: a message
// to itself comes back at once.
const channel = new MessageChannel();
let wakeNow = null;
channel.port1.onmessage = () => {
  const wake = wakeNow;
  wakeNow = null;
  if (wake) wake();
};

let drawnFirst = 0;  // rows [drawnFirst, drawnEnd) of the retrace's picture
let drawnEnd = 0;

// What the program's calls reach (Module.page).
export const calls = {
  sleep(ms, wakeUp) {
    if (ms >= 1) {
      setTimeout(wakeUp, ms);
    } else {
      wakeNow = wakeUp;
      channel.port2.postMessage(0);
    }
  },
  // Rows [first, end) changed: one drawing a retrace, so one frame for the
  // browser to carry to the screen.
  present(rows, first, end) {
    drawnFirst = first;
    drawnEnd = end;
    present(rows, first, end);
  },
  retrace(n, presented) {
    recordsSyncIfDirty();
    state.retraces = n;
    if (presented) {
      ++state.presents;
      state.lastPresentAt = performance.now();
    }
    if (observers.retrace) observers.retrace(n, presented, drawnFirst, drawnEnd);
  },
  inputTake,
  soundOpen,
  soundPush,
  soundState,
  // The renderer's own samples, for the tests' hooks.
  captureWanted: () => 0,
  capture() {},
  recordsSaved,
  ended(status, message) {
    state.running = false;
    state.ended = { status, message };
    lockLeave();
    if (message) print('quindel: ' + message);
    recordsSyncIfDirty();
    if (!usageOnly) closingShow();
  },
};

let compiled = null;  // the program's code, compiled once

// Starts the program with `args`; `shift`: SHIFT held at the start.
export async function programStart(args, shift) {
  // The last game's records reach the storage before the next game reads it.
  await recordsSettle();
  state.ended = null;
  state.running = true;
  consoleClear();
  inputReset();
  // SHIFT held at the click skips the opening, as SHIFT held while the
  // program starts does.
  if (shift) input.shiftHeldFor = 30;
  await createQuindel({
    arguments: args,
    thisProgram: kProgram,
    page: calls,
    print,
    onAbort: (what) => programFault(String(what)),
    printErr: (line) => {
      console.warn(line);
      status(line);
    },
    instantiateWasm(imports, receive) {
      const ready = compiled
        ? Promise.resolve(compiled)
        : WebAssembly.compileStreaming(fetch('quindel.wasm')).then((m) => (compiled = m));
      ready.then((m) => WebAssembly.instantiate(m, imports)).then((i) => receive(i));
      return {};
    },
    preRun: [(m) => {
      program = m;
      // The game keeps its record file in the folder the web host names,
      // which lives in the browser's storage.
      recordsMount(m);
    }],
  });
}

// A fault of the program (a hung game past the quit grace) ends the game
// as its own end would, with the reason.
function programFault(reason) {
  if (!state.running) return;
  calls.ended(2, 'the program stopped: ' + reason);
}
window.addEventListener('error', (e) => programFault(e.message));
window.addEventListener('unhandledrejection', (e) => programFault(String(e.reason)));
