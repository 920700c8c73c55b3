// The page's sound: the beeper as the page rendered it is the native
// program's, sample for sample, and the worklet's queue stays short.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test } = require('node:test');
const { browserStart, pageOpen, waitText, nativeRun, wavSamples, pcm16 } = require('./support.js');

const kSeconds = 3;
const kRate = 48000;

test('the first seconds of the opening\'s sound equal the native --wav samples', async (t) => {
  // 200 retraces: more than three seconds of the opening song.
  const native = nativeRun('sound', 'wait 200\n', ['--wav', 'opening.wav']);
  const expected = wavSamples(path.join(native, 'opening.wav'));
  assert.ok(expected.length >= kSeconds * kRate);

  const { browser, url } = await browserStart(t);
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

  // The sound went to the worklet too, never more than 50 ms queued.
  assert.ok(shown.sound.open, 'the page has sound');
  assert.ok(shown.sound.consumed > kRate, 'the worklet played it');
  assert.ok(Math.max(...shown.sound.depths) <= 0.05 * kRate, `queue depths up to ${Math.max(...shown.sound.depths)}`);
  await waitText(page, 'TOLVAR PROJECT PRESENTS', 20000);
});
