// What the page tests share: Debian's chromium started headless against the
// page served from 127.0.0.1, the page's own state, the scripted walk of
// the step table, and runs of the native program for comparison.
'use strict';
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../scripts/web_serve.js');

const kSource = path.resolve(__dirname, '../..');
const kNativeBuild = path.resolve(process.env.QUINDEL_BUILD || path.join(kSource, 'build'));
const kSite = path.resolve(process.env.QUINDEL_SITE || path.join(kSource, 'build-web/site'));
const kChromium = process.env.QUINDEL_CHROMIUM || '/usr/bin/chromium';
const kFirefox = process.env.QUINDEL_FIREFOX || '/usr/bin/firefox-esr';

// A folder of the test's own, removed when the process ends.
function freshFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `quindel-web-${name}-`));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The browser, with a profile of its own, and the site's server: cross-origin
// isolated unless `isolated` is false (the page's sound then goes to the
// worklet as messages, not through shared memory).
// `site` and `types`: another folder to serve, other content types.
async function browserStart(t, { isolated = true, site = kSite, types = {} } = {}) {
  const profile = freshFolder('profile');
  const server = await serve(site, 0, { isolated, types });
  // This machine's network is closed: nothing the browser would fetch for
  // itself is wanted.
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio', `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: kChromium, headless: true, args,
    env: { ...process.env, HOME: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
  });
  return closedAfter(t, browser, server);
}

// The site's address on `server`; the browser and the server close when
// the test ends.
function closedAfter(t, browser, server) {
  t.after(async () => {
    await browser.close();
    server.close();
  });
  return { browser, url: `http://127.0.0.1:${server.address().port}/` };
}

// Why the Firefox tests cannot run here, or false.
const firefoxAbsent = () => (fs.existsSync(kFirefox) ? false : `${kFirefox} is not installed (scripts/setup.sh web installs firefox-esr)`);

// Debian's firefox-esr, driven through WebDriver BiDi, with a profile of its
// own, and the site's server.
async function firefoxStart(t, { site = kSite, types = {} } = {}) {
  const profile = freshFolder('firefox');
  const server = await serve(site, 0, { types });
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: kFirefox, headless: true, userDataDir: profile,
    env: { ...process.env, HOME: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
  });
  return closedAfter(t, browser, server);
}

// `url` with ?hooks: the page then loads what the tests read and drive
// (window.quindel).
function hooked(url) {
  const u = new URL(url);
  u.searchParams.set('hooks', '');
  return u.href;
}

// Until the page's hooks are in.
const hooksIn = (page) => page.waitForFunction(() => window.quindel, { timeout: 30000 });

// A page of the site with its errors collected, at a desktop size (the
// screen shown at scale 2), its hooks in.
// `before(page)`: what is done before the page loads.
async function pageOpen(browser, url, viewport = { width: 1400, height: 1000 }, before = null) {
  const page = await browser.newPage();
  if (before) await before(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()}: ${r.url()}`); });
  await page.setViewport(viewport);
  await page.goto(hooked(url));
  await hooksIn(page);
  page.errors = errors;
  return page;
}

const screenText = (page) => page.evaluate(() => window.quindel.screenText());
const pageState = (page) => page.evaluate(() => {
  const s = window.quindel.state;
  return { retraces: s.retraces, ended: s.ended, recordSyncs: s.recordSyncs, consoleText: s.consoleText,
    scale: s.scale, pointerLocked: s.pointerLocked, touch: s.touch, running: s.running };
});

async function waitText(page, text, timeout = 30000) {
  await hooksIn(page);
  await page.waitForFunction((t) => window.quindel.screenText().includes(t), { timeout, polling: 20 }, text)
    .catch(async (e) => {
      throw new Error(`"${text}" did not appear: ${e.message}\n${await screenText(page)}`);
    });
}

// Until the page has delivered `n` more retraces to the game.
async function retracesPass(page, n) {
  const from = await page.evaluate(() => window.quindel.state.retraces);
  await page.waitForFunction((r) => window.quindel.state.retraces >= r, { polling: 'raf', timeout: 20000 }, from + n);
}

// Starts the game with a click on the overlay, SHIFT held (no opening)
// unless told otherwise, and waits for "READY!".
async function gameStart(page, { shift = true, button = '#start' } = {}) {
  await hooksIn(page);
  if (shift) await page.keyboard.down('Shift');
  await page.click(button);
  if (shift) await page.keyboard.up('Shift');
  await waitText(page, 'READY!');
}

// The canvas as the page holds it, RGB, and how it is shown.
function canvasRead(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = [];
    for (let i = 0; i < rgba.length; i += 4) rgb.push(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { width: canvas.width, height: canvas.height, shownWidth: box.width, shownHeight: box.height,
      smoothing: getComputedStyle(canvas).imageRendering, rgb };
  });
}

// The canvas as the browser puts it on the screen (a screenshot of its box),
// RGB.
async function canvasShown(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const file = path.join(freshFolder('shown'), 'shown.png');
  await page.screenshot({ path: file, clip: box });
  return pngRead(file);
}

// Asserts that the canvas `shown` (canvasRead) is the PNG picture `expected`
// (pngRead), pixel for pixel.
function canvasEquals(shown, expected) {
  assert.deepStrictEqual([shown.width, shown.height], [640, 400], 'the backing store is the screen itself');
  assert.deepStrictEqual([expected.width, expected.height], [640, 400]);
  let differ = 0;
  for (let i = 0; i < shown.rgb.length; ++i) if (shown.rgb[i] !== expected.rgb[i]) ++differ;
  const where = [];
  for (let i = 0; i < shown.rgb.length && where.length < 5; i += 3)
    if (shown.rgb[i] !== expected.rgb[i] || shown.rgb[i + 1] !== expected.rgb[i + 1] || shown.rgb[i + 2] !== expected.rgb[i + 2])
      where.push(`(${(i / 3) % 640},${Math.floor(i / 3 / 640)}) page ${shown.rgb.slice(i, i + 3)} native ${[...expected.rgb.subarray(i, i + 3)]}`);
  assert.strictEqual(differ, 0, `${differ} of ${shown.rgb.length} colour values differ, first at ${where.join('; ')}`);
}

// The native picture of "READY!": it stands still until the click, and ten
// retraces after it shows up both programs have drawn all of that screen
// (the zone box follows a retrace or two after the text).
function nativeReady() {
  const native = nativeRun('ready', 'shift down\nwait-text READY!\nshift up\nwait 10\nscreenshot ready.png\n');
  return pngRead(path.join(native, 'ready.png'));
}

// The mouse in pointer-locked play: motion in screen pixels of the game at
// the page's scale (CSS pixels = counts x scale at sensitivity 2).
// Under the lock Firefox gives a driven pointer's events the motion from
// the point where the lock was taken, whatever it did since (a real mouse's
// events it gives their own motion): there each motion goes out from that
// point and back. The lock is taken by the click on the start button, which
// stands at x 700 at the tests' viewport.
class Mouse {
  constructor(page) {
    this.page = page;
    this.x = 700;
    this.y = 500;
  }
  async counts(dx) {
    const scale = await this.page.evaluate(() => window.quindel.state.scale);
    if (this.fromLock === undefined) this.fromLock = (await this.page.browser().version()).startsWith('firefox');
    if (this.fromLock) {
      await this.page.mouse.move(this.x + dx * scale, this.y);
      await this.page.mouse.move(this.x, this.y);
      return;
    }
    this.x += dx * scale;
    await this.page.mouse.move(this.x, this.y);
  }
}

// The walk of the step table: for each step state the button and one x in
// the zone the foot goes to (as the native scenario tests walk it).
const kWalkButtons = [1, 2, 2, 1, 2, 1, 1, 2];
const kWalkZones = [1, 2, 3, 2, 4, 3, 2, 3];
const kWalkCounts = [false, true, false, true, false, true, false, true];
const kZoneX = [0, 40, 150, 270, 370];

// Makes `crossings` crossings from the start of a run; `step(button, zone)`
// moves and presses for one step.
async function walk(crossings, step) {
  let made = 0;
  for (let state = 0; made < crossings; state = (state + 1) % 8) {
    await step(kWalkButtons[state], kWalkZones[state]);
    if (kWalkCounts[state]) ++made;
  }
}

// One mouse step: to the zone, the button down for two retraces, up for one.
async function mouseStep(page, mouse, player, button, zone) {
  const dx = kZoneX[zone] - player.x;
  if (dx !== 0) await mouse.counts(dx);
  player.x += dx;
  if (Math.abs(dx) > 127) await retracesPass(page, 1);
  const name = button === 1 ? 'left' : 'right';
  await page.mouse.down({ button: name });
  await retracesPass(page, 2);
  await page.mouse.up({ button: name });
  await retracesPass(page, 1);
}

// A whole attempt of 20 crossings with the mouse from "READY!" on;
// `rest`: retraces to let pass after each step (a slower attempt).
async function mouseAttempt(page, rest = 0) {
  const mouse = new Mouse(page);
  const player = { x: 208 };
  await retracesPass(page, 3);
  await page.mouse.down();
  await retracesPass(page, 1);
  await page.mouse.up();
  await waitText(page, 'GO!', 10000);
  await walk(20, async (button, zone) => {
    await mouseStep(page, mouse, player, button, zone);
    if (rest > 0) await retracesPass(page, rest);
  });
}

// ---- the native program, for comparison ----

// A copy of the native game and its data files in a folder of its own, run
// headless with `script`; returns the folder.
function nativeRun(name, script, extraArgs = []) {
  const folder = freshFolder(name);
  for (const file of ['quindel', 'quindel.FNT', 'quindel.C32', 'quindel.BGM'])
    fs.copyFileSync(path.join(kNativeBuild, file), path.join(folder, file));
  fs.chmodSync(path.join(folder, 'quindel'), 0o755);
  fs.writeFileSync(path.join(folder, 'run.script'), script);
  const env = { ...process.env, HOME: folder, XDG_DATA_HOME: folder, XDG_CONFIG_HOME: folder };
  const run = spawnSync(path.join(folder, 'quindel'), ['--headless', '--script', 'run.script', ...extraArgs],
    { cwd: folder, env, encoding: 'utf8', timeout: 120000 });
  assert.strictEqual(run.status, 0, `native run failed: ${run.stderr}`);
  return folder;
}

// RGB pixels of an 8-bit RGB or RGBA PNG, as the native screenshots are.
function pngRead(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.strictEqual(body[8], 8, 'bit depth');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels && body[12] === 0, 'an RGB(A) PNG without interlace');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) rows.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// The 16-bit samples of a mono PCM WAV file.
function wavSamples(file) {
  const data = fs.readFileSync(file);
  let at = 12;
  while (at < data.length) {
    const id = data.toString('latin1', at, at + 4);
    const size = data.readUInt32LE(at + 4);
    if (id === 'data') {
      const samples = new Int16Array(size / 2);
      for (let i = 0; i < samples.length; ++i) samples[i] = data.readInt16LE(at + 8 + 2 * i);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data chunk`);
}

// A float sample as the WAV writer rounds it: clamped, times 32767 in single
// precision, to the nearest with halves away from zero.
function pcm16(v) {
  let f = Math.fround(v);
  if (!(f >= -1)) f = -1;
  if (f > 1) f = 1;
  const scaled = Math.fround(f * 32767);
  return Math.sign(scaled) * Math.floor(Math.abs(scaled) + 0.5);
}

// A page of the site, started with SHIFT held: after ten retraces its
// canvas must be the native program's picture at "READY!", pixel for pixel,
// shown at scale 2 (the largest that fits the page) and not smoothed.
async function readyShownAsNative(browser, url) {
  const expected = nativeReady();
  const page = await pageOpen(browser, url);
  await gameStart(page);
  await retracesPass(page, 10);
  const shown = await canvasRead(page);
  canvasEquals(shown, expected);
  assert.deepStrictEqual([shown.shownWidth, shown.shownHeight], [1280, 800]);
  assert.strictEqual(shown.smoothing, 'pixelated');
  return page;
}

module.exports = {
  browserStart, firefoxStart, firefoxAbsent, pageOpen, readyShownAsNative, canvasRead, canvasShown, canvasEquals, nativeReady, screenText, pageState, waitText, retracesPass, gameStart, Mouse, walk,
  mouseStep, mouseAttempt, hooked, hooksIn, nativeRun, pngRead, wavSamples, pcm16, freshFolder, kSite,
};
