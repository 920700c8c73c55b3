// The browser edition as a player meets it, in Debian's chromium headless:
// what the page weighs, how soon "READY!" stands after navigation (SHIFT
// held), the CPU of all the browser's processes at "READY!" (from 2 s after
// it, and again from 10 s, when the browser's pointer-lock notice has gone)
// and during an attempt, the intervals between retraces, and the sound
// queue's depth. The page is served cross-origin isolated, as its own server
// serves it (the sound goes to the worklet through shared memory); the
// attempt's CPU and sound queue are also taken from the same page served
// without those headers, as a plain static host serves it (the sound goes
// as messages).
// Beside them, the floor: what the browser costs for the page's own ways
// of showing and sounding without the game (bench/floor/web_floor.html: the
// same rows drawn at the same retraces as each attempt drew them, and the
// sound worklet playing through the same ring), measured the same way, at
// READY! and during the attempt. The browser's CPU is judged as the window's
// is: the page's over the floor's median, at most 1.25; the absolute figures
// are printed beside.
// Each figure over several runs, printed as bench/spread.h prints them, so
// bench_report takes them into its table.
//
//   node bench/web_page.js [SITE]     (SITE: build-web/site by default)
//
// Needs the page built (scripts/web.sh build) and puppeteer-core installed
// in tests/web (npm ci there).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const kSource = path.resolve(__dirname, '..');
const kRuns = 5;
const kIdleSeconds = 5;
const kRate = 48000;

function need(module) {
  try {
    return require(module);
  } catch (e) {
    console.log(`web_page: ${module} is missing (npm ci in tests/web): no figures`);
    process.exit(0);
  }
}

const support = need(path.join(kSource, 'tests/web/support.js'));
const { serve } = require(path.join(kSource, 'scripts/web_serve.js'));

// ---- the figure lines, as bench/spread.h prints them ----

function spread(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (v.length === 0) return { min: NaN, median: NaN, max: NaN };
  const n = v.length;
  return { min: v[0], median: n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, max: v[n - 1] };
}

function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.round((p / 100) * (v.length - 1)))];
}

const numberText = (x) => (Math.abs(x) >= 1000 ? x.toFixed(0) : Number(x.toPrecision(4)).toString());

// goal: '<', '>' or null (shown without a target).
function figure(what, values, unit, goal, target) {
  const s = spread(values);
  let ok = '-';
  let spec = '-';
  if (goal === '<') ok = s.median < target ? 'ok' : 'MISSED';
  if (goal === '>') ok = s.median > target ? 'ok' : 'MISSED';
  if (goal) spec = `${goal} ${target}`;
  console.log(`  ${what.padEnd(56)} min ${numberText(s.min)}  median ${numberText(s.median)}  max ${numberText(s.max)}  ` +
    `${unit}  target ${spec}  ${ok}`);
}

// ---- CPU of the browser's processes ----

const kTicks = 100;  // clock ticks per second in /proc (USER_HZ)

function processTree(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch (e) { /* gone meanwhile */ }
  }
  const all = [];
  const visit = (pid) => {
    all.push(pid);
    for (const c of children.get(pid) || []) visit(c);
  };
  visit(root);
  return all;
}

// CPU seconds used so far by `root` and every process under it.
function cpuSeconds(root) {
  let ticks = 0;
  for (const pid of processTree(root)) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch (e) { /* gone meanwhile */ }
  }
  return ticks / kTicks;
}

async function cpuShare(browser, during) {
  const pid = browser.process().pid;
  const cpu0 = cpuSeconds(pid);
  const t0 = process.hrtime.bigint();
  await during();
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  return (100 * (cpuSeconds(pid) - cpu0)) / wall;
}

// ---- the page's own figures ----

function pageWeight(site) {
  let bytes = 0;
  for (const name of fs.readdirSync(site)) {
    const file = path.join(site, name);
    if (fs.statSync(file).isFile()) bytes += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
  return bytes / 1024;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// An attempt of 20 crossings played from inside the page: the events a
// mouse would send, given to the page's own listeners, so the figure is
// the game's and the page's and not the cost of a remote-controlled mouse.
function pageAttempt(page) {
  return page.evaluate(async () => {
    const q = window.quindel;
    const canvas = document.getElementById('screen');
    // Woken by the page at the retrace itself: no animation frame or timer
    // of the benchmark's own.
    const retraces = (n) => q.retracesPass(n);
    const press = async (button) => {
      canvas.dispatchEvent(new MouseEvent('mousedown', { button, bubbles: true }));
      await retraces(2);
      document.dispatchEvent(new MouseEvent('mouseup', { button, bubbles: true }));
      await retraces(1);
    };
    const move = (dx) => document.dispatchEvent(new MouseEvent('mousemove', { movementX: dx * q.state.scale, bubbles: true }));
    const buttons = [0, 2, 2, 0, 2, 0, 0, 2];
    const zones = [1, 2, 3, 2, 4, 3, 2, 3];
    const counts = [false, true, false, true, false, true, false, true];
    const zoneX = [0, 40, 150, 270, 370];
    await retraces(3);
    await press(0);
    while (!q.screenText().includes('GO!')) await retraces(1);
    let x = 208;
    for (let made = 0, s = 0; made < 20; s = (s + 1) % 8) {
      const dx = zoneX[zones[s]] - x;
      x += dx;
      if (dx !== 0) move(dx);
      if (Math.abs(dx) > 127) await retraces(1);
      await press(buttons[s]);
      if (counts[s]) ++made;
    }
  });
}

// Measures `what` (its CPU share) and what the page drew meanwhile: for
// each retrace, its time and the rows drawn; `spec` is what the floor page
// is given to do the same.
async function retraceSpan(page, what) {
  const from = await page.evaluate(() => window.quindel.state.retraces);
  const cpu = await what();
  const to = await page.evaluate(() => window.quindel.state.retraces);
  const { times, rows, shown } = await page.evaluate((a, b) => {
    const s = window.quindel.state;
    const times = [];
    const rows = [];
    for (let r = a; r <= b; ++r) {
      const at = r % s.retraceTimes.length;
      times.push(s.retraceTimes[at]);
      rows.push([s.retraceRows[2 * at], s.retraceRows[2 * at + 1], s.retraceSounding[at]]);
    }
    return { times, rows, shown: { width: s.shownWidth, height: s.shownHeight } };
  }, from + 1, to);
  const retraceMs = times.length > 1 ? (times[times.length - 1] - times[0]) / (times.length - 1) : 1000 / 56.42;
  return { cpu, times, spec: { rows, shownWidth: shown.width, shownHeight: shown.height, retraceMs } };
}

// One run in a browser context of its own (nothing of the last run cached
// or stored): READY! with SHIFT, the rest there, an attempt. Appends its
// figures to `f`; `full`: also those of the start and the rest.
async function pageRun(browser, url, f, full) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  // ?hooks: the page loads what the benchmark reads (window.quindel).
  await page.goto(`${url}?hooks`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.quindel, { timeout: 30000 });
  await page.evaluate(() => window.quindel.textWatch('READY!'));
  await page.keyboard.down('Shift');
  await page.click('#start');
  await page.keyboard.up('Shift');
  await page.waitForFunction(() => window.quindel.textShownAt('READY!') !== null, { timeout: 30000, polling: 5 });
  if (full) f.ready.push(await page.evaluate(() => window.quindel.textShownAt('READY!')));

  // The audio context rests after a second of silence.
  await sleep(2000);
  const idle = await cpuShare(browser, () => sleep(kIdleSeconds * 1000));
  // By now the browser's own notice of the pointer lock (its bubble,
  // shown and animated for some seconds after the click) is gone: what
  // is left is the page's alone.
  await sleep(3000);
  const ready = await retraceSpan(page, () => cpuShare(browser, () => sleep(kIdleSeconds * 1000)));
  if (full) {
    f.idleCpu.push(idle);
    f.idleLaterCpu.push(ready.cpu);
  }

  const depthsFrom = await page.evaluate(() => window.quindel.state.sound.depths.length);
  const span = await retraceSpan(page, () => cpuShare(browser, () => pageAttempt(page)));
  f.attemptCpu.push(span.cpu);
  const { depths, ring } = await page.evaluate((d) => {
    const s = window.quindel.state;
    return { depths: s.sound.depths.slice(d), ring: s.sound.ring };
  }, depthsFrom);
  f.ring.push(ring);
  const intervals = [];
  for (let i = 1; i < span.times.length; ++i) intervals.push(span.times[i] - span.times[i - 1]);
  if (full) {
    f.readySpecs.push(ready.spec);
    f.attemptSpecs.push(span.spec);
  }
  f.p1.push(percentile(intervals, 1));
  f.p99.push(percentile(intervals, 99));
  if (depths.length > 0) {
    f.queueMedian.push((1000 * percentile(depths, 50)) / kRate);
    f.queueMax.push((1000 * Math.max(...depths)) / kRate);
  }
  await context.close();
}

// The floor page played with what the page drew in one span (at READY! or
// during an attempt), in a context of its own; its CPU share.
async function floorRun(browser, url, spec) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(url, { waitUntil: 'load' });
  await page.click('#screen');  // the gesture that lets sound start
  await sleep(1000);
  const cpu = await cpuShare(browser, () => page.evaluate((s) => window.floor.run(s.rows, s.shownWidth, s.shownHeight, s.retraceMs), spec));
  await context.close();
  return cpu;
}

// The floor page and the page's sound worklet, served as the page is.
async function floorServe(site) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quindel-web-floor-'));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  fs.copyFileSync(path.join(__dirname, 'floor/web_floor.html'), path.join(folder, 'index.html'));
  fs.copyFileSync(path.join(site, 'sound_worklet.js'), path.join(folder, 'sound_worklet.js'));
  return serve(folder, 0, { isolated: true });
}

const figuresNew = () => ({
  ready: [], idleCpu: [], idleLaterCpu: [], attemptCpu: [], p1: [], p99: [], queueMedian: [], queueMax: [], ring: [],
  readySpecs: [], attemptSpecs: [], floorReadyCpu: [], floorCpu: [],
});

async function main() {
  const site = path.resolve(process.argv[2] || support.kSite);
  if (!fs.existsSync(path.join(site, 'quindel.wasm'))) {
    console.log(`web_page: ${site} holds no page (scripts/web.sh build): no figures`);
    return;
  }
  const isolated = figuresNew();
  const plain = figuresNew();

  const t = { after: (f) => cleanups.push(f) };
  const cleanups = [];
  const { browser, url } = await support.browserStart(t);
  const plainServer = await serve(site, 0, { isolated: false });
  cleanups.push(() => plainServer.close());
  const plainUrl = `http://127.0.0.1:${plainServer.address().port}/`;
  const floorServer = await floorServe(site);
  cleanups.push(() => floorServer.close());
  const floorUrl = `http://127.0.0.1:${floorServer.address().port}/`;
  try {
    for (let run = 0; run < kRuns; ++run) {
      await pageRun(browser, url, isolated, true);
      isolated.floorReadyCpu.push(await floorRun(browser, floorUrl, isolated.readySpecs[run]));
      isolated.floorCpu.push(await floorRun(browser, floorUrl, isolated.attemptSpecs[run]));
      await pageRun(browser, plainUrl, plain, false);
    }
  } finally {
    for (const f of cleanups) await f();
  }
  // Each way as it was meant to be taken, or the figures say nothing.
  if (!isolated.ring.every((r) => r) || plain.ring.some((r) => r)) {
    console.error(`web_page: the sound did not go the way the page was served (shared: ${isolated.ring}; plain: ${plain.ring})`);
    process.exit(1);
  }

  console.log(`web page in ${os.cpus().length} threads' machine, chromium headless, ${kRuns} runs`);
  const weight = pageWeight(site);
  figure('web page: weight, gzip', [weight], 'KB', '<', 400);
  figure('web page: navigation to READY! with SHIFT', isolated.ready, 'ms', '<', 500);
  // The browser's CPU is judged as the window's is: as a ratio to the
  // floor page's median, the floor doing what the page did in the same
  // span (the same rows at the same retraces, the same sound) without the
  // game; the absolute figures are printed beside. READY! is judged once
  // the browser's pointer-lock notice has gone: what the game costs a
  // player who waits there; the first seconds, with the notice animating,
  // are printed too.
  const overFloor = (values, floor) => values.map((v) => v / spread(floor).median);
  figure('web page: CPU of the browser at READY!, its first seconds', isolated.idleCpu, '%core', null, 0);
  figure('web page: CPU of the browser at READY!, 10 s on', isolated.idleLaterCpu, '%core', null, 0);
  figure('web page floor: at READY!, the same retraces without the game', isolated.floorReadyCpu, '%core', null, 0);
  figure('web page: CPU at READY!, 10 s on / floor', overFloor(isolated.idleLaterCpu, isolated.floorReadyCpu), 'x', '<', 1.25);
  figure('web page: CPU of the browser during an attempt', isolated.attemptCpu, '%core', null, 0);
  figure('web page, plain host: CPU of the browser during an attempt', plain.attemptCpu, '%core', null, 0);
  figure('web page floor: the same pictures and sound without the game', isolated.floorCpu, '%core', null, 0);
  figure('web page: CPU during an attempt / floor', overFloor(isolated.attemptCpu, isolated.floorCpu), 'x', '<', 1.25);
  figure('web page, plain host: CPU during an attempt / floor', overFloor(plain.attemptCpu, isolated.floorCpu), 'x', '<', 1.25);
  figure('web page: retrace interval p1 during an attempt', isolated.p1, 'ms', '>', 14);
  figure('web page: retrace interval p99 during an attempt', isolated.p99, 'ms', '<', 22);
  figure('web page: sound queue median during an attempt', isolated.queueMedian, 'ms', null, 0);
  figure('web page: sound queue maximum during an attempt', isolated.queueMax, 'ms', '<', 50);
  figure('web page, plain host: sound queue median during an attempt', plain.queueMedian, 'ms', null, 0);
  figure('web page, plain host: sound queue maximum during an attempt', plain.queueMax, 'ms', '<', 50);
}

main().catch((e) => {
  console.error(`web_page: ${e.stack || e}`);
  process.exit(1);
});
