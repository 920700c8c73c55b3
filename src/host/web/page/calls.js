// The program: a fresh instance started for each game, and the page's side of the web host's calls (page_calls.js).
import { $, state, status, observers, siteFile, usageOnly } from './state.js';
import { present } from './screen.js';
import { inputTake, inputReset, input, lockLeave } from './input.js';
import { soundOpen, soundPush, soundState } from './sound.js';
import { recordsMount, recordsHold, recordsRelease, recordsLetGo, recordsSettle } from './records.js';
import { print, consoleClear, closingShow } from './controls.js';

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

// While the page is hidden the machine stands: its next retrace waits
// until the page shows again (and the clock starts again from there).
let parked = null;
document.addEventListener('visibilitychange', () => {
  if (document.hidden || !parked) return;
  const wake = parked;
  parked = null;
  wake();
});

let drawnFirst = 0;  // rows [drawnFirst, drawnEnd) of the retrace's picture
let drawnEnd = 0;

// What the program's calls reach (Module.page).
export const calls = {
  sleep(ms, wakeUp) {
    if (document.hidden && state.running) {
      parked = wakeUp;
    } else if (ms >= 1) {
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
  // A save or look at the stored records, from the hold to the release.
  recordsHold,
  recordsRelease,
  ended(status, message) {
    state.running = false;
    state.ended = { status, message };
    lockLeave();
    if (message) print('quindel: ' + message);
    recordsLetGo();
    // A run's check goes on into its replay: no closing lines between.
    const goesOn = observers.ended ? observers.ended() : false;
    if (!usageOnly && !goesOn) closingShow();
  },
};

// The program's code and data, fetched (and the code compiled) while the
// page waits for the click, once for every game the page plays.
const kCode = 'quindel.wasm';
const kData = 'quindel.data';
const loading = { code: null, data: null, got: 0, size: 0, failed: null };

// One plain line, on the start cover and under the screen, for what keeps
// the game from starting, or what the server does wrong.
function loadSay(text) {
  $('loading').textContent = text;
  status(text);
}

class LoadFailure extends Error {}

async function fetched(name) {
  let response;
  try {
    response = await fetch(siteFile(name));
  } catch (e) {
    throw new LoadFailure(`The game's file ${name} could not be fetched (${e.message}); check the connection and reload the page.`);
  }
  if (!response.ok) {
    throw new LoadFailure(`The game's file ${name} is missing on the server (${response.status} ${response.statusText}): ` +
      'the site must hold every file scripts/web.sh build made.');
  }
  return response;
}

// `response`'s body, counted into the loading line as it comes.
function counted(response) {
  const size = Number(response.headers.get('Content-Length')) || 0;
  loading.size += size;
  const reader = response.body.getReader();
  return new ReadableStream({
    async pull(controller) {
      const { done, value } = await reader.read();
      if (done) {
        controller.close();
        return;
      }
      loading.got += value.length;
      loadingShow();
      controller.enqueue(value);
    },
  });
}

let loadingShown = false;  // the click came before the files
function loadingShow() {
  if (!loadingShown || loading.failed) return;
  const share = loading.size > 0 ? Math.min(99, Math.floor((100 * loading.got) / loading.size)) : 0;
  status(`Loading the game: ${share} % of ${Math.round(loading.size / 1024)} KB`);
}

async function codeLoad() {
  const response = await fetched(kCode);
  const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
  const body = new Response(counted(response), { headers: { 'Content-Type': 'application/wasm' } });
  if (type === 'application/wasm') return WebAssembly.compileStreaming(body);
  // The browser compiles while it downloads only what comes as
  // application/wasm; from the bytes it compiles all the same.
  loadSay(`The server sends ${kCode} as ${type || 'no type'}; it must send .wasm files as application/wasm. ` +
    'The game starts all the same.');
  return WebAssembly.compile(await body.arrayBuffer());
}

async function dataLoad() {
  return new Response(counted(await fetched(kData))).arrayBuffer();
}

// Starts fetching at once; a failure is said before anyone clicks.
export function programLoad() {
  if (loading.code) return;
  const failed = (e) => {
    if (!loading.failed) {
      loading.failed = e instanceof LoadFailure ? e.message : `The game cannot start in this browser: ${e.message}`;
      loadSay(loading.failed);
    }
    throw e;
  };
  loading.code = codeLoad().catch(failed);
  loading.data = dataLoad().catch(failed);
  loading.code.catch(() => {});
  loading.data.catch(() => {});
}

// The code and the data, once loaded; null when they cannot be.
async function programLoaded() {
  programLoad();
  loadingShown = true;
  loadingShow();
  try {
    const [code, data] = await Promise.all([loading.code, loading.data]);
    if ($('status').textContent.startsWith('Loading the game')) status('');
    return { code, data };
  } catch (e) {
    return null;
  } finally {
    loadingShown = false;
  }
}

// Starts the program with `args`; `shift`: SHIFT held at the start;
// `prepare(m)`: what goes into the instance's files before it runs.
export async function programStart(args, shift, prepare = null) {
  // The last game's records reach the storage before the next game reads it.
  await recordsSettle();
  const loaded = await programLoaded();
  if (!loaded) {
    $('overlay').hidden = false;
    return;
  }
  state.ended = null;
  state.running = true;
  consoleClear();
  inputReset(Number(args[0]) || 2);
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
      WebAssembly.instantiate(loaded.code, imports).then((i) => receive(i));
      return {};
    },
    // The data files from the copy in memory (the program may not change
    // it: each game gets its own).
    getPreloadedPackage: () => loaded.data.slice(0),
    preRun: [(m) => {
      program = m;
      // The game keeps its record file in the folder the web host names,
      // which lives in the browser's storage.
      recordsMount(m);
      if (prepare) prepare(m);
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
