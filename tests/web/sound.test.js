// The page's sound: the beeper as the page rendered it is the native
// program's, sample for sample, and the worklet's queue stays short.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test } = require('node:test');
const {
  browserStart, pageOpen, gameStart, waitText, retracesPass, nativeRun, wavSamples, pcm16, pageState,
} = require('./support.js');

const kSeconds = 3;
const kRate = 48000;

// The two ways to the worklet: shared memory on a cross-origin isolated
// page, messages on a page from a plain static host.
const kServed = [
  { isolated: true, how: 'through the shared ring' },
  { isolated: false, how: 'as messages' },
];

for (const served of kServed) test(`the first seconds of the opening's sound equal the native --wav samples, and go to the worklet ${served.how}`, async (t) => {
  // 200 retraces: more than three seconds of the opening song.
  const native = nativeRun('sound', 'wait 200\n', ['--wav', 'opening.wav']);
  const expected = wavSamples(path.join(native, 'opening.wav'));
  assert.ok(expected.length >= kSeconds * kRate);

  const { browser, url } = await browserStart(t, { isolated: served.isolated });
  const page = await pageOpen(browser, `${url}?capture-sound=${kSeconds}`);
  await page.click('#start');
  await page.waitForFunction((n) => window.quindel.capturedSound().length >= n, { timeout: 30000, polling: 100 },
    kSeconds * kRate);
  const shown = await page.evaluate(() => ({
    samples: window.quindel.capturedSound(),
    sound: window.quindel.state.sound,
  }));
  const rendered = shown.samples.map(pcm16);
  let differ = 0;
  let first = -1;
  for (let i = 0; i < kSeconds * kRate; ++i) {
    if (rendered[i] !== expected[i]) {
      ++differ;
      if (first < 0) first = i;
    }
  }
  assert.strictEqual(differ, 0, `${differ} samples differ, the first at ${first}: ${rendered[first]} != ${expected[first]}`);
  let loud = 0;
  for (let i = 0; i < kSeconds * kRate; ++i) loud = Math.max(loud, Math.abs(expected[i]));
  assert.ok(loud > 3000, 'the opening song is heard');

  // The sound went to the worklet too, the way the page was served, never
  // more than 50 ms queued.
  assert.ok(shown.sound.open, 'the page has sound');
  assert.strictEqual(shown.sound.ring, served.isolated);
  assert.ok(shown.sound.consumed > kRate, 'the worklet played it');
  assert.ok(Math.max(...shown.sound.depths) <= 0.05 * kRate, `queue depths up to ${Math.max(...shown.sound.depths)}`);
  await waitText(page, 'TOLVAR PROJECT PRESENTS', 20000);
});

// The window minimized is the page hidden, as the browser itself tells it.
async function windowState(page, windowState) {
  const cdp = await page.target().createCDPSession();
  const { windowId } = await cdp.send('Browser.getWindowForTarget');
  await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState } });
  await cdp.detach();
  await page.waitForFunction((hidden) => document.hidden === hidden, {}, windowState === 'minimized');
}

test('a hidden page stops the machine, its sound let down to silence without a click, and goes on where it stood when shown', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, `${url}?tap-output=4`);
  await page.click('#start');
  // A second of the opening's music played.
  await page.waitForFunction((n) => window.quindel.state.sound.consumed >= n, { timeout: 30000, polling: 50 }, kRate);
  await windowState(page, 'minimized');
  const hiddenAt = (await pageState(page)).retraces;
  await new Promise((r) => setTimeout(r, 800));
  const hiddenEnd = (await pageState(page)).retraces;
  assert.ok(hiddenEnd - hiddenAt <= 1, `${hiddenEnd - hiddenAt} retraces while hidden`);
  await windowState(page, 'normal');
  await new Promise((r) => setTimeout(r, 500));
  assert.ok((await pageState(page)).retraces - hiddenEnd >= 10, 'the machine goes on when shown');
  // The audio context stood while hidden: it played about the second
  // before and the half second after.
  const { before, after } = await page.evaluate(() => window.quindel.outputTap());
  assert.ok(before.length >= 1.2 * kRate, `${before.length} samples tapped`);

  // The gain at each sample where the game sounds: what came out over what
  // went in. It moves by at most 1 % of full gain a sample (a step would be
  // a click), and is 0 or 1 but while it moves.
  let last = -1;
  let steepest = 0;
  let silentFrom = -1;  // the gain come down
  let risingFrom = -1;  // and going up again
  let shownFrom = -1;   // and up
  for (let i = 0; i < before.length; ++i) {
    if (Math.abs(before[i]) < 1e-3) continue;
    const gain = after[i] / before[i];
    if (last >= 0) steepest = Math.max(steepest, Math.abs(gain - after[last] / before[last]) / (i - last));
    if (silentFrom < 0 && gain < 1e-4) silentFrom = i;
    if (silentFrom >= 0 && risingFrom < 0 && gain > 1e-4) risingFrom = i;
    if (risingFrom >= 0 && shownFrom < 0 && gain > 1 - 1e-4) shownFrom = i;
    last = i;
  }
  assert.ok(steepest <= 0.01, `the gain moved by ${steepest} in a sample`);
  assert.ok(silentFrom > 0, 'the hidden page fell silent');
  assert.ok(shownFrom > risingFrom && risingFrom > silentFrom, 'the page shown again sounds at full gain');
  const loud = (a, from, to) => a.slice(from, to).reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  assert.ok(loud(after, silentFrom, risingFrom) < 1e-4, 'nothing was heard while hidden');
  assert.ok(loud(after, shownFrom, before.length) > 0.05, 'the music is heard again');
  assert.deepStrictEqual(page.errors, []);
});

test('the volume and mute on the page set what is heard, and are remembered', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, `${url}?tap-output=1`);
  const volume = (v) => page.$eval('#volume', (e, value) => {
    e.value = value;
    e.dispatchEvent(new Event('input'));
  }, v);
  await volume('50');
  await page.click('#start');
  await page.waitForFunction((n) => window.quindel.state.sound.consumed >= n, { timeout: 30000, polling: 50 }, 2 * kRate);
  // The gain where the game sounds, over the last second.
  const gains = async () => {
    const { before, after } = await page.evaluate(() => window.quindel.outputTap());
    const g = [];
    for (let i = 0; i < before.length; ++i) if (Math.abs(before[i]) > 1e-3) g.push(after[i] / before[i]);
    return g;
  };
  const half = await gains();
  assert.ok(half.length > 1000 && half.every((g) => Math.abs(g - 0.5) < 1e-3), 'heard at half');
  // The mouse freed, the page's buttons take clicks.
  await page.evaluate(() => document.exitPointerLock());
  await page.click('#mute');
  await new Promise((r) => setTimeout(r, 1200));
  const muted = await gains();
  assert.ok(muted.length > 1000 && muted.every((g) => Math.abs(g) < 1e-4), `not heard: ${muted.length} ${Math.max(...muted.map(Math.abs))} ${muted.findIndex((g) => Math.abs(g) >= 1e-4)}`);
  await page.reload();
  await page.waitForFunction(() => window.quindel);
  assert.deepStrictEqual(await page.evaluate(() => [document.getElementById('volume').value,
    document.getElementById('mute').getAttribute('aria-pressed')]), ['50', 'true']);
});

for (const served of kServed) test(`after a rest at READY! has suspended the sound, the countdown is heard, time after time, the sound going ${served.how}`, async (t) => {
  const { browser, url } = await browserStart(t, { isolated: served.isolated });
  const page = await pageOpen(browser, `${url}?tap-output=2`);
  await gameStart(page);
  for (let round = 0; round < 3; ++round) {
    // A second of silence, and the worklet's queue played out.
    await page.waitForFunction(() => window.quindel.state.sound.suspended, { timeout: 10000, polling: 50 });
    await retracesPass(page, 3);
    await page.mouse.down();
    await retracesPass(page, 1);
    await page.mouse.up();
    await waitText(page, 'GO!', 10000);
    const { after } = await page.evaluate(() => window.quindel.outputTap());
    const loud = after.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    assert.ok(loud > 0.05, `round ${round + 1}: the countdown is heard (${loud})`);
    // ESC abandons the attempt: READY! again.
    await page.keyboard.press('Escape');
    await waitText(page, 'READY!', 10000);
  }
  assert.deepStrictEqual(page.errors, []);
});
