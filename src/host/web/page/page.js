// The page around the game: it starts the program (a fresh instance for
// every game), and is the other end of the web host's calls: it shows the
// frames on the canvas, gathers mouse, keyboard and touch input for each
// retrace, feeds the sound worklet and keeps the records in the browser's
// storage.
'use strict';

(function () {
  const W = 640;
  const H = 400;
  const kSampleRate = 48000;       // the machine's beeper renderer
  const kRecordsFolder = '/records';  // kept in IndexedDB; the web host saves the records here
  const kProgram = '/quindel/quindel';  // data files beside it
  const kSensitivityKey = 'quindel.sensitivity';

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  // Desynchronized: each picture goes from the canvas to the browser's
  // compositor as it is drawn, not with a paint and commit of the whole page
  // at the next frame; the same picture, shown sooner and for less work.
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const picture = context.createImageData(W, H);
  const params = new URLSearchParams(location.search);
  const usageOnly = params.has('usage');

  // What tests and benchmarks read (and what a curious player may).
  const state = {
    running: false,
    ended: null,          // {status, message} once the program returned
    retraces: 0,
    presents: 0,
    lastPresentAt: 0,     // performance.now() of the last new picture
    retraceTimes: new Float64Array(8192),  // a ring, by retrace number
    retraceRows: new Int16Array(2 * 8192), // the same ring: rows [first, end) drawn at it
    recordSyncs: 0,       // record file copies that reached the storage
    recordSyncing: false,
    recordSyncAgain: false,
    consoleText: '',
    scale: 1,
    shownWidth: W,        // the canvas as shown, in CSS pixels
    shownHeight: H,
    pointerLocked: false,
    touch: false,
    sound: { open: false, ring: false, consumed: 0, starved: 0, pushed: 0, depths: [] },
  };

  let program = null;  // the running instance

  // ---- layout: the largest whole scale that fits, pixelated ----

  function layout() {
    const fullscreen = document.fullscreenElement === $('stage');
    let width = fullscreen ? window.innerWidth : document.documentElement.clientWidth - 16;
    let height = window.innerHeight;
    if (!fullscreen) {
      const above = $('stage').getBoundingClientRect().top + window.scrollY;
      const below = $('controls').offsetHeight + (state.touch ? $('touch').offsetHeight : 0) + 24;
      height = Math.max(200, height - Math.min(above, 120) - below);
    }
    const whole = Math.floor(Math.min(width / W, height / H));
    let shownW;
    let shownH;
    if (whole >= 1) {
      shownW = W * whole;
      shownH = H * whole;
    } else {
      // Smaller than the screen itself (a phone): the right shape, as large as fits.
      shownW = Math.floor(Math.min(width, height * W / H));
      shownH = Math.floor(shownW * H / W);
    }
    state.scale = whole >= 1 ? whole : shownW / W;
    state.shownWidth = shownW;
    state.shownHeight = shownH;
    canvas.style.width = shownW + 'px';
    canvas.style.height = shownH + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  // ---- input, gathered between retraces ----

  const input = {
    dx: 0, dy: 0,        // CSS pixels not yet given (fractions kept)
    buttons: 0, pressed: 0,
    mouseButtons: 0, touchButtons: 0,
    shift: false, shiftPressed: false,
    shiftHeldFor: 0,     // retraces SHIFT stays down for the starting click
    keys: [],
    quit: false,
    touchZone: 0,
  };

  function buttonsChanged() {
    const before = input.buttons;
    input.buttons = input.mouseButtons | input.touchButtons;
    input.pressed |= input.buttons & ~before;
  }

  function inputTake() {
    const wholeX = Math.trunc(input.dx);
    const wholeY = Math.trunc(input.dy);
    input.dx -= wholeX;
    input.dy -= wholeY;
    let shift = input.shift;
    if (input.shiftHeldFor > 0) {
      --input.shiftHeldFor;
      shift = true;
    }
    const taken = {
      dx: wholeX, dy: wholeY,
      buttons: input.buttons, pressed: input.pressed,
      shift: shift ? 1 : 0, shiftPressed: input.shiftPressed ? 1 : 0,
      quit: input.quit ? 1 : 0,
      touchZone: input.touchZone,
      screenWidth: state.shownWidth,
      screenHeight: state.shownHeight,
      keys: input.keys,
    };
    input.pressed = 0;
    input.shiftPressed = false;
    input.keys = [];
    return taken;
  }

  function inputReset() {
    Object.assign(input, {
      dx: 0, dy: 0, buttons: 0, pressed: 0, mouseButtons: 0, touchButtons: 0,
      shift: false, shiftPressed: false, shiftHeldFor: 0, keys: [], quit: false, touchZone: 0,
    });
  }

  const buttonBit = (button) => (button === 0 ? 1 : button === 2 ? 2 : 0);
  const locked = () => document.pointerLockElement === canvas;
  // Without Pointer Lock (refused, or not offered) the mouse still plays
  // while it is over the screen.
  let lockRefused = false;
  const mouseInGame = () => state.running && (locked() || lockRefused);

  function lockTake() {
    if (!canvas.requestPointerLock || state.touch) {
      lockRefused = true;
      return;
    }
    try {
      const request = canvas.requestPointerLock();
      if (request && request.catch) request.catch(() => { lockRefused = true; });
    } catch (e) {
      lockRefused = true;
    }
  }

  canvas.addEventListener('mousedown', (e) => {
    e.preventDefault();
    if (!state.running) return;
    if (!locked() && !lockRefused) {
      // This click only hands the mouse back to the game.
      lockTake();
      return;
    }
    input.mouseButtons |= buttonBit(e.button);
    buttonsChanged();
  });
  document.addEventListener('mouseup', (e) => {
    input.mouseButtons &= ~buttonBit(e.button);
    buttonsChanged();
  });
  document.addEventListener('mousemove', (e) => {
    if (!mouseInGame()) return;
    if (!locked() && e.target !== canvas) return;
    input.dx += e.movementX;
    input.dy += e.movementY;
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('pointerlockchange', () => {
    state.pointerLocked = locked();
    if (!state.pointerLocked) {
      // Leaving the lock lets go of the buttons; it is not the game's ESC.
      input.mouseButtons = 0;
      buttonsChanged();
    }
  });
  document.addEventListener('pointerlockerror', () => { lockRefused = true; });

  // Keys the game knows, by the browser's key name.
  const kKeys = {
    Enter: 0x0D, Backspace: 0x08, Tab: 0x09, ' ': 0x20,
    ArrowUp: 0x110, ArrowDown: 0x111, ArrowLeft: 0x112, ArrowRight: 0x113,
    Insert: 0x114, Delete: 0x115, Home: 0x116, PageUp: 0x118, PageDown: 0x119,
  };
  for (let n = 1; n <= 10; ++n) kKeys['F' + n] = 0x100 + n - 1;

  document.addEventListener('keydown', (e) => {
    if (e.key === 'Shift') {
      input.shift = true;
      input.shiftPressed = true;
      return;
    }
    if (!state.running || e.target.tagName === 'SELECT') return;
    if (e.key === 'Escape') {
      // The browser's Esc leaves the lock; only an Esc it passes on while
      // the game holds the mouse is the game's.
      if (locked()) {
        input.keys.push(0x1B);
        e.preventDefault();
      }
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    let code = kKeys[e.key];
    if (code === undefined && e.key.length === 1 && e.key > ' ' && e.key <= '~') code = e.key.charCodeAt(0);
    if (code === undefined) return;
    input.keys.push(code);
    e.preventDefault();
  });
  document.addEventListener('keyup', (e) => {
    if (e.key === 'Shift') input.shift = false;
  });
  window.addEventListener('blur', () => {
    input.shift = false;
    input.mouseButtons = 0;
    buttonsChanged();
  });

  // ---- touch: two feet and the zone strip ----

  function touchStart() {
    if (state.touch) return;
    state.touch = true;
    document.body.classList.add('touch');
    $('touch').hidden = false;
    layout();
  }

  function footTouch(element, bit) {
    const held = new Set();
    const update = () => {
      if (held.size > 0) input.touchButtons |= bit;
      else input.touchButtons &= ~bit;
      element.classList.toggle('held', held.size > 0);
      buttonsChanged();
    };
    element.addEventListener('touchstart', (e) => {
      e.preventDefault();
      for (const t of e.changedTouches) held.add(t.identifier);
      update();
    }, { passive: false });
    const end = (e) => {
      e.preventDefault();
      for (const t of e.changedTouches) held.delete(t.identifier);
      update();
    };
    element.addEventListener('touchend', end, { passive: false });
    element.addEventListener('touchcancel', end, { passive: false });
  }
  footTouch($('foot-left'), 1);
  footTouch($('foot-right'), 2);

  const strip = $('strip');
  let stripFinger = null;
  function stripZone(touch) {
    const r = strip.getBoundingClientRect();
    const at = (touch.clientX - r.left) / r.width;
    const zone = Math.min(4, Math.max(1, 1 + Math.floor(at * 4)));
    input.touchZone = zone;
    strip.querySelectorAll('span').forEach((s, i) => s.classList.toggle('on', i + 1 === zone));
  }
  strip.addEventListener('touchstart', (e) => {
    e.preventDefault();
    const t = e.changedTouches[0];
    stripFinger = t.identifier;
    stripZone(t);
  }, { passive: false });
  strip.addEventListener('touchmove', (e) => {
    e.preventDefault();
    for (const t of e.changedTouches) if (t.identifier === stripFinger) stripZone(t);
  }, { passive: false });
  const stripEnd = (e) => {
    e.preventDefault();
    for (const t of e.changedTouches) {
      if (t.identifier !== stripFinger) continue;
      stripFinger = null;
      input.touchZone = 0;
      strip.querySelectorAll('span').forEach((s) => s.classList.remove('on'));
    }
  };
  strip.addEventListener('touchend', stripEnd, { passive: false });
  strip.addEventListener('touchcancel', stripEnd, { passive: false });

  // ---- sound: an audio worklet at the machine's rate ----

  // While the beeper rests the audio context is suspended, so a game at
  // "READY!" costs the audio thread nothing; the first sound wakes it. After
  // a second of silence no more of it goes to the worklet, and once the
  // worklet has played what it holds the context is suspended: suspended
  // with sound still queued, the queue would look full to the game, which
  // would then send nothing, so nothing would wake the context again.
  const kRestLevel = 1e-4;                 // below this a sample is silence
  const kRestBeforeSuspend = kSampleRate;  // a second of it
  const tapSeconds = Math.min(10, Math.max(0, Number(params.get('tap-output') || 0)));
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

  const sound = {
    context: null, node: null, gain: null, tap: null,
    ring: null,      // shared with the worklet, or null: messages
    reported: { consumed: 0, starved: 0, frame: 0 },  // the worklet's last report
    posted: 0,       // samples given to the worklet
    skipped: 0,      // silence not given to a resting worklet
    restRun: 0,      // samples of silence in a row
    resting: false,  // silence no longer given to the worklet
    suspended: false,
  };

  async function soundPrepare() {
    if (sound.context || !window.AudioContext || !window.AudioWorkletNode) return;
    try {
      const ctx = new AudioContext({ sampleRate: kSampleRate, latencyHint: 'interactive' });
      await ctx.audioWorklet.addModule('sound_worklet.js');
      const ring = ringMake();
      const node = new AudioWorkletNode(ctx, 'beeper-player', {
        numberOfInputs: 0, outputChannelCount: [1],
        processorOptions: ring ? { ring: { totals: ring.totals.buffer, samples: ring.samples.buffer } } : {},
      });
      const gain = ctx.createGain();
      node.connect(gain);
      if (tapSeconds > 0) {
        // For tests: the sound before and after the gain, as it goes out.
        sound.tap = new AudioWorkletNode(ctx, 'output-tap', {
          numberOfInputs: 2, outputChannelCount: [1], processorOptions: { samples: tapSeconds * kSampleRate },
        });
        node.connect(sound.tap, 0, 0);
        gain.connect(sound.tap, 0, 1);
        sound.tap.connect(ctx.destination);
      } else {
        gain.connect(ctx.destination);
      }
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

  // A hidden tab falls silent (gently: no click) and sounds again when shown.
  function soundVisibility() {
    if (!sound.gain) return;
    const level = document.hidden ? 0 : 1;
    sound.gain.gain.setTargetAtTime(level, sound.context.currentTime, 0.005);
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

  // `samples` is a view of the program's memory: what goes to the worklet
  // is a copy of it.
  function soundPush(samples) {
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

  function soundState() {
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

  // ---- the records in the browser's storage ----

  // The record file is replaced whole (a new file renamed over it) or
  // written in place: either way a rename or a close after writing under the
  // storage's folder marks it for copying at the next retrace.
  let recordsDirty = false;
  const inRecords = (p) => typeof p === 'string' && p.startsWith(kRecordsFolder + '/');
  function recordsWatch(fs) {
    const rename = fs.rename;
    fs.rename = (from, to) => {
      rename(from, to);
      if (inRecords(to)) recordsDirty = true;
    };
    const close = fs.close;
    fs.close = (stream) => {
      const written = inRecords(stream.path) && (stream.flags & 3) !== 0;
      close(stream);
      if (written) recordsDirty = true;
    };
  }

  function recordsSyncIfDirty() {
    if (!recordsDirty) return;
    recordsDirty = false;
    recordsSync();
  }

  function recordsSync() {
    if (!program) return;
    if (state.recordSyncing) {
      state.recordSyncAgain = true;
      return;
    }
    state.recordSyncing = true;
    const instance = program;
    instance.FS.syncfs(false, (error) => {
      state.recordSyncing = false;
      if (error) status('Your records could not be kept in this browser: ' + error);
      else ++state.recordSyncs;
      if (state.recordSyncAgain) {
        state.recordSyncAgain = false;
        recordsSync();
      }
    });
  }

  // ---- the program's console: usage screen, closing lines ----

  const kAnsiColours = { 31: '#f55', 32: '#5f5', 33: '#ff5', 34: '#66f', 35: '#f5f', 36: '#5ff', 37: '#fff' };
  function consoleHtml(text) {
    const escaped = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    let html = '';
    let colour = null;
    const parts = text.split(/\x1b\[([0-9;?]*)([A-Za-z])/);
    for (let i = 0; i < parts.length; i += 3) {
      if (parts[i]) html += colour ? `<span style="color:${colour}">${escaped(parts[i])}</span>` : escaped(parts[i]);
      if (i + 2 < parts.length && parts[i + 2] === 'm') {
        const codes = parts[i + 1].split(';').map(Number);
        for (const c of codes) colour = kAnsiColours[c] || (c === 0 ? null : colour);
      }
    }
    return html;
  }

  function print(line) {
    state.consoleText += line.replace(/\r$/, '') + '\n';
    const pre = $('console');
    pre.hidden = false;
    pre.innerHTML = consoleHtml(state.consoleText);
  }

  function status(text) {
    $('status').textContent = text;
  }

  // ---- the web host's calls ----

  const channel = new MessageChannel();
  let wakeNow = null;
  channel.port1.onmessage = () => {
    const wake = wakeNow;
    wakeNow = null;
    if (wake) wake();
  };

  const captureSamples = Math.max(0, Number(params.get('capture-sound') || 0)) * kSampleRate;
  const captured = [];

  let drawnFirst = 0;  // rows [drawnFirst, drawnEnd) of the retrace's picture
  let drawnEnd = 0;
  const page = {
    sleep(ms, wakeUp) {
      if (ms >= 1) {
        setTimeout(wakeUp, ms);
      } else {
        // A zero-delay timeout is clamped to 4 ms once timeouts nest.
        wakeNow = wakeUp;
        channel.port2.postMessage(0);
      }
    },
    // Rows [first, end) changed: one drawing a retrace, so one frame for the
    // browser to carry to the screen.
    present(rows, first, end) {
      drawnFirst = first;
      drawnEnd = end;
      picture.data.set(rows, first * W * 4);
      context.putImageData(picture, 0, 0, 0, first, W, end - first);
    },
    retrace(n, presented) {
      recordsSyncIfDirty();
      state.retraces = n;
      state.retraceTimes[n % state.retraceTimes.length] = performance.now();
      const at = 2 * (n % state.retraceTimes.length);
      state.retraceRows[at] = presented ? drawnFirst : 0;
      state.retraceRows[at + 1] = presented ? drawnEnd : 0;
      if (presented) {
        ++state.presents;
        state.lastPresentAt = performance.now();
        textsWatch();
      }
      retraceWaitersWake();
    },
    inputTake,
    soundOpen() {
      state.sound.open = !!sound.node;
      return state.sound.open;
    },
    soundPush,
    soundState,
    captureWanted: () => captureSamples,
    capture(samples) {
      captured.push(samples);
    },
    ended(status, message) {
      state.running = false;
      state.ended = { status, message };
      if (document.pointerLockElement) document.exitPointerLock();
      if (message) print('quindel: ' + message);
      recordsSyncIfDirty();
      if (!usageOnly) {
        $('closing').innerHTML = consoleHtml(state.consoleText.trim());
        $('console').hidden = true;
        $('ended').hidden = false;
      }
    },
  };

  // Who waits for a retrace (tests and benchmarks): resolved at that
  // retrace, without a timer or an animation frame of their own.
  let retraceWaiters = [];
  function retraceWaitersWake() {
    if (retraceWaiters.length === 0) return;
    const due = retraceWaiters.filter((w) => w.retrace <= state.retraces);
    retraceWaiters = retraceWaiters.filter((w) => w.retrace > state.retraces);
    for (const w of due) w.resolve();
  }
  function retracesPass(n) {
    return new Promise((resolve) => retraceWaiters.push({ retrace: state.retraces + n, resolve }));
  }

  // Texts whose first picture a benchmark times: text -> performance.now().
  const watched = new Map();
  let watchedLeft = 0;  // of them not shown yet
  function textsWatch() {
    if (watchedLeft === 0) return;
    const text = window.quindel.screenText();
    for (const [t, at] of watched) {
      if (at !== null || !text.includes(t)) continue;
      watched.set(t, state.lastPresentAt);
      --watchedLeft;
    }
  }

  // ---- starting a game ----

  let compiled = null;  // the program's code, compiled once

  function sensitivity() {
    const value = $('sensitivity').value;
    return ['1', '2', '3', '4'].includes(value) ? value : '2';
  }

  async function programStart(args, shift) {
    // The last game's records reach the storage before the next game reads it.
    while (state.recordSyncing || recordsDirty) await new Promise((r) => setTimeout(r, 10));
    state.ended = null;
    state.consoleText = '';
    state.running = true;
    $('console').hidden = true;
    $('console').textContent = '';
    inputReset();
    // SHIFT held at the click skips the opening, as SHIFT held while the
    // program starts does.
    if (shift) input.shiftHeldFor = 30;
    await createQuindel({
      arguments: args,
      thisProgram: kProgram,
      page,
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
        // The game keeps its record file in this folder (the web host names
        // it), which lives in the browser's storage.
        m.FS.mkdir(kRecordsFolder);
        m.FS.mount(m.FS.filesystems.IDBFS, {}, kRecordsFolder);
        recordsWatch(m.FS);
        m.addRunDependency('records');
        m.FS.syncfs(true, (error) => {
          if (error) status('Your stored records could not be read: ' + error);
          m.removeRunDependency('records');
        });
      }],
    });
  }

  async function play(e) {
    if (state.running) return;
    if (e && e.pointerType === 'touch') touchStart();
    const shift = !!(e && e.shiftKey);
    $('overlay').hidden = true;
    $('ended').hidden = true;
    if (!state.touch) lockTake();
    await soundPrepare();
    if (sound.context && sound.context.state !== 'running') {
      // Without a sound device a browser may leave the audio context
      // suspended for good (Firefox does): the game does not wait for it.
      const resumed = sound.context.resume().catch(() => {});
      await Promise.race([resumed, new Promise((r) => setTimeout(r, 500))]);
      if (sound.context.state !== 'running') status('The sound does not start in this browser; the game plays silent.');
    }
    await programStart([sensitivity()], shift);
  }

  // A fault of the program (a hung game past the quit grace) ends the game
  // as its own end would, with the reason.
  function programFault(reason) {
    if (!state.running) return;
    page.ended(2, 'the program stopped: ' + reason);
  }
  window.addEventListener('error', (e) => programFault(e.message));
  window.addEventListener('unhandledrejection', (e) => programFault(String(e.reason)));

  $('start').addEventListener('click', play);
  $('overlay').addEventListener('click', (e) => { if (e.target === $('overlay')) play(e); });
  $('again').addEventListener('click', play);
  // The pointer type of the click that starts the game tells a touch screen.
  $('overlay').addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') touchStart(); });
  document.addEventListener('touchstart', touchStart, { passive: true, once: true });

  $('esc').addEventListener('click', () => { if (state.running) input.keys.push(0x1B); });
  $('quit').addEventListener('click', () => { if (state.running) input.quit = true; });
  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('stage').requestFullscreen().catch((err) => status('Fullscreen was refused: ' + err.message));
  });

  const sensitivitySelect = $('sensitivity');
  try {
    const saved = localStorage.getItem(kSensitivityKey);
    if (['1', '2', '3', '4'].includes(saved)) sensitivitySelect.value = saved;
  } catch (e) { /* storage refused: the default stays */ }
  sensitivitySelect.addEventListener('change', () => {
    try { localStorage.setItem(kSensitivityKey, sensitivitySelect.value); } catch (e) { /* not kept */ }
  });

  // For tests and benchmarks: the text screen, the recorded sound.
  window.quindel = {
    state,
    // True once every write of the record file has reached the storage.
    recordsSettled: () => !recordsDirty && !state.recordSyncing,
    textWatch(text) {
      if (watched.get(text) !== null) ++watchedLeft;
      watched.set(text, null);
    },
    // Resolves once `n` more retraces have been delivered to the game.
    retracesPass,
    textShownAt: (text) => watched.get(text),
    screenText: () => (program && !state.ended ? program.UTF8ToString(program._web_screen_text()) : ''),
    // With ?tap-output=SECONDS: the last seconds of sound given to the gain
    // and coming out of it, {before, after}, sample for sample.
    outputTap() {
      if (!sound.tap) return Promise.resolve(null);
      return new Promise((resolve) => {
        sound.tap.port.onmessage = (e) => resolve({ before: Array.from(e.data.before), after: Array.from(e.data.after) });
        sound.tap.port.postMessage('send');
      });
    },
    capturedSound() {
      const all = [];
      for (const chunk of captured) for (const v of chunk) all.push(v);
      return all;
    },
    play,
  };

  if (usageOnly) {
    // The usage screen needs no gesture: no sound, no screen.
    $('overlay').hidden = true;
    $('stage').hidden = true;
    for (const id of ['usage-link', 'esc', 'quit', 'fullscreen']) $(id).hidden = true;
    $('game-link').hidden = false;
    programStart(['/?'], false);
  }
  layout();
})();
