// Touch screens: the Skip button, the zone strip's taps at every strip
// speed, the words, the layouts held upright and across, and fullscreen
// with the touch controls.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const { browserStart, pageOpen, waitText, retracesPass, walk, screenText, pageState } = require('./support.js');

const kTablet = { width: 1024, height: 768, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
const kViews = {
  'a phone upright': { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
  'a phone across': { width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
  'a tablet across': kTablet,
  'a tablet upright': { width: 768, height: 1024, hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
};

async function centre(page, selector, fraction = 0.5) {
  const box = await (await page.$(selector)).boundingBox();
  return { x: box.x + box.width * fraction, y: box.y + box.height / 2 };
}

// Fingers down and up through the DevTools protocol (several at once).
async function fingers(page) {
  const session = await page.createCDPSession();
  return (type, points) => session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })),
  });
}

// A tap on the Skip button: the game at READY! without the opening.
async function skipStart(page) {
  const skip = await centre(page, '#skip');
  await page.touchscreen.tap(skip.x, skip.y);
  await waitText(page, 'READY!', 10000);
}

test('a tap on Skip skips the opening, as SHIFT at the start does, and the touch page speaks of no mouse', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url, kTablet);
  await skipStart(page);
  const state = await pageState(page);
  // The opening takes some 700 retraces.
  assert.ok(state.retraces < 200, `READY! after ${state.retraces} retraces`);
  assert.ok(state.touch);
  const words = await page.evaluate(() => document.body.innerText);
  assert.doesNotMatch(words, /mouse|SHIFT/i, words);
  assert.match(words, /Strip speed/);
  assert.deepStrictEqual(page.errors, []);
});

test('taps of 16, 25 and 40 ms on the strip each take the player to the zone and leave it there, at every strip speed', async (t) => {
  const { browser, url } = await browserStart(t);
  for (const sensitivity of ['1', '2', '3', '4']) {
    const page = await pageOpen(browser, url, kTablet);
    await page.select('#sensitivity', sensitivity);
    await skipStart(page);
    const touch = await fingers(page);
    const foot = [null, await centre(page, '#foot-left'), await centre(page, '#foot-right')];
    const zone = [null];
    for (let z = 1; z <= 4; ++z) zone.push(await centre(page, '#strip', (z - 0.5) / 4));
    await touch('touchStart', [foot[1]]);
    await retracesPass(page, 2);
    await touch('touchEnd', []);
    await waitText(page, 'GO!', 10000);
    let tap = 0;
    await walk(20, async (button, z) => {
      // The finger is gone before the foot moves; the player goes on to
      // the zone (at 2 counts a pixel, some retraces for the longest way).
      await touch('touchStart', [zone[z]]);
      await new Promise((r) => setTimeout(r, [16, 25, 40][tap++ % 3]));
      await touch('touchEnd', []);
      await retracesPass(page, 5);
      await touch('touchStart', [foot[button]]);
      await retracesPass(page, 2);
      await touch('touchEnd', []);
      await retracesPass(page, 1);
    });
    const text = await screenText(page);
    assert.match(text, /GAIN=20/, `strip speed ${sensitivity}: ${text}`);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  }
});

// Every box of `selectors` on `page`, in CSS pixels.
const boxes = (page, selectors) => page.evaluate((list) => Object.fromEntries(list.map((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return [s, { left: r.left, top: r.top, right: r.right, bottom: r.bottom }];
})), selectors);

const kControls = ['#screen', '#foot-left', '#foot-right', '#strip', '#esc', '#quit', '#fullscreen', '#sensitivity'];

test('held upright or across, phone or tablet, the screen and every control are in view, the feet beside the screen when across', async (t) => {
  const { browser, url } = await browserStart(t);
  for (const [name, viewport] of Object.entries(kViews)) {
    const page = await pageOpen(browser, url, viewport);
    await skipStart(page);
    const b = await boxes(page, kControls);
    for (const [s, r] of Object.entries(b)) {
      assert.ok(r.left >= 0 && r.top >= 0 && r.right <= viewport.width + 0.5 && r.bottom <= viewport.height + 0.5,
        `${name}: ${s} at ${JSON.stringify(r)} is out of the ${viewport.width}x${viewport.height} view`);
    }
    const screen = b['#screen'];
    assert.ok(screen.right - screen.left >= 0.5 * Math.min(viewport.width, 1.6 * viewport.height),
      `${name}: the screen is ${screen.right - screen.left} wide`);
    if (viewport.width > viewport.height) {
      assert.ok(b['#foot-left'].right <= screen.left && b['#foot-right'].left >= screen.right, `${name}: the feet beside the screen`);
      assert.ok(b['#strip'].top >= screen.bottom, `${name}: the strip under the screen`);
    }
    await page.close();
  }
});

test('fullscreen on a touch screen holds the screen and the touch controls, and its button leaves it', async (t) => {
  const { browser, url } = await browserStart(t);
  for (const name of ['a phone upright', 'a phone across']) {
    const viewport = kViews[name];
    const page = await pageOpen(browser, url, viewport);
    await skipStart(page);
    const full = await centre(page, '#fullscreen');
    await page.touchscreen.tap(full.x, full.y);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    const inside = await page.evaluate((list) => list.every((s) => document.fullscreenElement.contains(document.querySelector(s))), kControls);
    assert.ok(inside, `${name}: the controls are in the fullscreen element`);
    const b = await boxes(page, kControls);
    for (const [s, r] of Object.entries(b)) assert.ok(r.bottom <= viewport.height + 0.5 && r.right <= viewport.width + 0.5, `${name}: ${s} in view`);
    // A foot still steps: READY! gives way to the countdown.
    const touch = await fingers(page);
    await touch('touchStart', [await centre(page, '#foot-left')]);
    await retracesPass(page, 2);
    await touch('touchEnd', []);
    await waitText(page, 'GO!', 10000);
    const leave = await centre(page, '#fullscreen');
    await page.touchscreen.tap(leave.x, leave.y);
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    await page.close();
  }
});
