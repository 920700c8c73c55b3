// The page in Debian's Firefox ESR as well: from the click to "READY!" with
// the native program's picture, the mouse taken; an attempt played with it
// and its record kept in the browser's storage.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const {
  firefoxStart, firefoxAbsent, readyShownAsNative, gameStart, pageState,
  mouseAttempt, waitText, screenText,
} = require('./support.js');

test('in Firefox the canvas at READY! equals the native screenshot, and an attempt\'s record is kept in its storage',
  { skip: firefoxAbsent() }, async (t) => {
    const { browser, url } = await firefoxStart(t);
    const page = await readyShownAsNative(browser, url);
    const state = await pageState(page);
    assert.ok(state.pointerLocked, 'the game holds the mouse');

    // An attempt with the mouse makes a record, which a reload reads back
    // from the browser's storage.
    await mouseAttempt(page);
    await waitText(page, 'YOU UPDATE THE RECORD!');
    const made = (await screenText(page)).split('\n').find((r) => r.trimStart().startsWith('NOW'));
    assert.match(made, /[1-9]/, 'the attempt has times');
    await page.waitForFunction(() => window.quindel.state.recordSyncs > 0 && window.quindel.recordsSettled(),
      { timeout: 5000 });
    await page.reload();
    await gameStart(page);
    const record = (await screenText(page)).split('\n').find((r) => r.trimStart().startsWith('RECORD'));
    const times = (r) => r.replace(/^\s*[A-Z]+/, '').trim();
    assert.strictEqual(times(record), times(made), 'the record came back from the storage');
    assert.deepStrictEqual(page.errors, []);
  });
