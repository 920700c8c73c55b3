// The pointer lock: asked again after a refusal, the asking click never
// the game's, a line while it is refused; Esc without the lock is the
// game's ESC.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const {
  browserStart, firefoxStart, firefoxAbsent, pageOpen, gameStart, pageState, retracesPass, screenText,
} = require('./support.js');

const kBrowsers = [
  { name: 'Chromium', start: browserStart, skip: false },
  { name: 'Firefox', start: firefoxStart, skip: firefoxAbsent() },
];

for (const b of kBrowsers) test(`${b.name}: a refused pointer lock is asked for again at the next click, and the asking clicks never reach the game`, { skip: b.skip }, async (t) => {
  const { browser, url } = await b.start(t);
  const page = await pageOpen(browser, url);
  await gameStart(page);
  // The browser refuses the next request, as it does just after its Esc.
  await page.evaluate(() => {
    const request = HTMLCanvasElement.prototype.requestPointerLock;
    HTMLCanvasElement.prototype.requestPointerLock = function () {
      HTMLCanvasElement.prototype.requestPointerLock = request;
      document.dispatchEvent(new Event('pointerlockerror'));
      return Promise.reject(new DOMException('The user has exited the lock before this request was completed.', 'NotAllowedError'));
    };
    document.exitPointerLock();
  });
  await page.waitForFunction(() => !window.quindel.state.pointerLocked);
  await page.click('#screen');
  await retracesPass(page, 10);
  assert.match(await page.$eval('#status', (e) => e.textContent), /click the screen to capture the mouse/i);
  assert.ok(!(await pageState(page)).pointerLocked);
  // The next click asks again, and gets it; neither click started the
  // countdown.
  await page.click('#screen');
  await page.waitForFunction(() => window.quindel.state.pointerLocked, { timeout: 5000 });
  await retracesPass(page, 30);
  const text = await screenText(page);
  assert.ok(text.includes('READY!'), text);
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), '', 'the line goes once the mouse is held');
  assert.deepStrictEqual(page.errors, []);
});

for (const b of kBrowsers) test(`${b.name}: Esc at READY! without the pointer lock is the game's ESC, but not the Esc that left the lock`, { skip: b.skip }, async (t) => {
  const { browser, url } = await b.start(t);
  const page = await pageOpen(browser, url);
  await gameStart(page);
  await page.evaluate(() => document.exitPointerLock());
  await page.waitForFunction(() => !window.quindel.state.pointerLocked);
  // Right after leaving the lock: that was the browser's own Esc.
  await page.keyboard.press('Escape');
  await retracesPass(page, 10);
  assert.strictEqual((await pageState(page)).ended, null);
  await new Promise((r) => setTimeout(r, 700));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.quindel.state.ended !== null, { timeout: 10000 });
  assert.deepStrictEqual((await pageState(page)).ended, { status: 0, message: '' });
});
