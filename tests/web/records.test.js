// A full attempt with the mouse on the page, and the records it keeps in
// the browser's storage across a reload and a closed tab.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const {
  browserStart, pageOpen, gameStart, waitText, retracesPass, mouseAttempt, screenText, pageState,
} = require('./support.js');

// The row of the play screen that starts with `label`.
async function row(page, label) {
  const rows = (await screenText(page)).split('\n');
  return rows.find((r) => r.trimStart().startsWith(label)) || '';
}

// From "READY!": an attempt that becomes the record, then the closing
// click of the results; back at "READY!". Returns the NOW row it made.
async function recordAttempt(page) {
  await mouseAttempt(page);
  await waitText(page, 'YOU UPDATE THE RECORD!');
  const now = await row(page, 'NOW');
  await resultsClick(page);
  return now;
}

// Clicks until the results give way to the next "READY!" (the game takes
// the click only once its jingle has ended).
async function resultsClick(page) {
  for (let i = 0; i < 40; ++i) {
    await page.mouse.down();
    await retracesPass(page, 2);
    await page.mouse.up();
    await retracesPass(page, 4);
    if ((await screenText(page)).includes('READY!')) return;
  }
  throw new Error('the results did not end with a click: ' + (await screenText(page)));
}

const times = (r) => r.replace(/^\s*\S+/, '').trim();

test('an attempt with the mouse becomes the record, and a reload shows it on the play screen', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);
  await gameStart(page);
  assert.ok((await pageState(page)).pointerLocked, 'the click took the pointer lock');
  const made = await recordAttempt(page);
  assert.match(made, /[1-9]/, 'the attempt has times');
  assert.strictEqual(times(await row(page, 'RECORD')), times(made));

  // The browser's own Esc frees the mouse; then the page's buttons can be clicked.
  await page.evaluate(() => document.exitPointerLock());
  await page.click('#quit');
  await page.waitForFunction(() => window.quindel.state.ended !== null, { timeout: 20000 });
  await page.waitForFunction(() => window.quindel.recordsSettled());

  await page.reload();
  await gameStart(page);
  assert.strictEqual(times(await row(page, 'RECORD')), times(made), 'the record came back from the storage');
  assert.deepStrictEqual(page.errors, []);
});

test('records written at the results survive a tab closed right after them', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);
  await gameStart(page);
  const before = (await pageState(page)).recordSyncs;
  await mouseAttempt(page);
  await waitText(page, 'YOU UPDATE THE RECORD!');
  const made = await row(page, 'NOW');
  // The game saves the record file when the records change; the page
  // copies it to the browser's storage at the next retrace.
  await page.waitForFunction((n) => window.quindel.state.recordSyncs > n && window.quindel.recordsSettled(),
    { timeout: 5000 }, before);
  await page.close();

  const again = await pageOpen(browser, url);
  await gameStart(again);
  assert.strictEqual(times(await row(again, 'RECORD')), times(made));
});
