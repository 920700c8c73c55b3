// Touch: a tap starts the game, the two foot buttons and the zone strip
// make steps and crossings.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const { browserStart, pageOpen, waitText, retracesPass, walk, screenText, pageState } = require('./support.js');

// A tablet held across: room for the screen at scale 1 and the touch row.
const kTablet = { width: 1024, height: 768, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

async function centre(page, selector, fraction = 0.5) {
  const box = await (await page.$(selector)).boundingBox();
  return { x: box.x + box.width * fraction, y: box.y + box.height / 2 };
}

test('a touch attempt with the foot buttons and the zone strip makes steps and crossings', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url, kTablet);
  const session = await page.createCDPSession();
  const touch = (type, points) => session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })),
  });

  const start = await centre(page, '#start');
  await page.touchscreen.tap(start.x, start.y);
  await waitText(page, 'READY!', 60000);  // with the opening: no SHIFT on a tablet
  const state = await pageState(page);
  assert.ok(state.touch, 'the page knows it is touched');
  assert.ok(await page.$eval('#touch', (e) => !e.hidden), 'the touch controls are shown');
  assert.ok(!state.pointerLocked, 'no pointer lock on a touch screen');

  const foot = [null, await centre(page, '#foot-left'), await centre(page, '#foot-right')];
  const zone = [null];
  for (let z = 1; z <= 4; ++z) zone.push(await centre(page, '#strip', (z - 0.5) / 4));

  // A tap of a foot leaves "READY!".
  await touch('touchStart', [foot[1]]);
  await retracesPass(page, 2);
  await touch('touchEnd', []);
  await waitText(page, 'GO!', 10000);

  // Each step: a finger on the strip's zone, then the foot held with the
  // other thumb, then both let go.
  await walk(4, async (button, z) => {
    await touch('touchStart', [zone[z]]);
    await retracesPass(page, 2);
    await touch('touchStart', [zone[z], foot[button]]);
    await retracesPass(page, 2);
    await touch('touchEnd', []);
    await retracesPass(page, 1);
  });
  const text = await screenText(page);
  assert.match(text, /GAIN=04/, text);
  assert.deepStrictEqual(page.errors, []);
});
