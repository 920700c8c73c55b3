// The page's screen: the canvas at "READY!" is the native program's picture.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const {
  browserStart, pageOpen, readyShownAsNative, gameStart, retracesPass, pageState, canvasRead, canvasShown,
} = require('./support.js');

test('the canvas at READY! equals the native headless screenshot, pixel for pixel', async (t) => {
  const { browser, url } = await browserStart(t);
  // Shown at the largest whole scale that fits 1400 x 1000, not smoothed.
  const page = await readyShownAsNative(browser, url);
  assert.strictEqual((await pageState(page)).scale, 2);
  assert.deepStrictEqual(page.errors, []);
});

test('the screen shows the canvas at scale 2, pixel for pixel, and each new picture of it', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await readyShownAsNative(browser, url);
  // Each screen pixel as a square of 2 x 2, as the canvas holds it.
  const same = async (when) => {
    const canvas = await canvasRead(page);
    const shown = await canvasShown(page);
    assert.deepStrictEqual([shown.width, shown.height], [1280, 800], when);
    let differ = 0;
    for (let y = 0; y < 800; ++y) {
      for (let x = 0; x < 1280; ++x) {
        const c = 3 * ((y >> 1) * 640 + (x >> 1));
        const s = 3 * (y * 1280 + x);
        for (let k = 0; k < 3; ++k) if (shown.rgb[s + k] !== canvas.rgb[c + k]) ++differ;
      }
    }
    assert.strictEqual(differ, 0, `${when}: ${differ} colour values on the screen differ from the canvas`);
    return canvas;
  };
  const ready = await same('at READY!');
  // The mouse moves the player to another zone: its box lights there.
  await page.mouse.move(700, 500);
  await page.mouse.move(600, 500);
  await retracesPass(page, 5);
  const moved = await same('after the player moved');
  assert.notDeepStrictEqual(moved.rgb, ready.rgb, 'the picture changed');
});

test('the screen at the largest whole scale that fits, the words beside it when that costs no size, a phone at the screen\'s shape', async (t) => {
  const { browser, url } = await browserStart(t);
  const cases = [
    { viewport: { width: 1000, height: 900 }, size: [640, 400], beside: true },
    { viewport: { width: 2000, height: 1500 }, size: [1920, 1200], beside: false },
    // A 1080p screen's window with a bookmarks bar.
    { viewport: { width: 1920, height: 940 }, size: [1280, 800], beside: true },
    { viewport: { width: 1280, height: 800 }, size: [640, 400], beside: true },
    { viewport: { width: 400, height: 800 }, size: [380, 237.5], beside: false, smooth: true },
  ];
  for (const c of cases) {
    const page = await pageOpen(browser, url, c.viewport);
    const shown = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const about = document.getElementById('about').getBoundingClientRect();
      return { size: [box.width, box.height], beside: about.left >= box.right,
        smooth: getComputedStyle(document.getElementById('screen')).imageRendering !== 'pixelated' };
    });
    assert.deepStrictEqual(shown, { size: c.size, beside: c.beside, smooth: !!c.smooth }, JSON.stringify(c.viewport));
    await page.close();
  }
});

test('at a device pixel ratio of 1.25 every game pixel is the same whole number of device pixels', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url, { width: 1400, height: 1000, deviceScaleFactor: 1.25 });
  await gameStart(page);
  await retracesPass(page, 10);
  const held = await canvasRead(page);
  const shown = await canvasShown(page);
  assert.deepStrictEqual([shown.width, shown.height], [1280, 800], 'two device pixels a game pixel');
  let differ = 0;
  for (let y = 0; y < 800; ++y) {
    for (let x = 0; x < 1280; ++x) {
      const i = 3 * (y * 1280 + x);
      const j = 3 * ((y >> 1) * 640 + (x >> 1));
      if (shown.rgb[i] !== held.rgb[j] || shown.rgb[i + 1] !== held.rgb[j + 1] || shown.rgb[i + 2] !== held.rgb[j + 2]) ++differ;
    }
  }
  assert.strictEqual(differ, 0, `${differ} device pixels differ from their game pixel`);
});

test('"fit" fills the room, drawn at whole device pixels and smoothed from there, and is remembered', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url, { width: 1000, height: 900, deviceScaleFactor: 2 });
  await page.select('#fit', 'fit');
  await page.reload();
  await page.waitForFunction(() => window.quindel);
  const shown = await page.evaluate(() => ({
    width: document.getElementById('screen').getBoundingClientRect().width,
    held: document.getElementById('screen').width,
    fit: document.getElementById('fit').value,
    smooth: getComputedStyle(document.getElementById('screen')).imageRendering,
  }));
  // 980 CSS pixels are 1960 device pixels: three a game pixel, then smoothed.
  assert.deepStrictEqual(shown, { width: 980, held: 1920, fit: 'fit', smooth: 'auto' });
  // The game's pictures drawn at that size: each game pixel a block of 3x3.
  await gameStart(page);
  await retracesPass(page, 10);
  const blocks = await page.evaluate(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 1920, 1200).data;
    let uneven = 0;
    let lit = 0;
    for (let y = 0; y < 1200; ++y) {
      for (let x = 0; x < 1920; ++x) {
        const i = 4 * (y * 1920 + x);
        const j = 4 * ((y - (y % 3)) * 1920 + (x - (x % 3)));
        if (d[i] !== d[j] || d[i + 1] !== d[j + 1] || d[i + 2] !== d[j + 2]) ++uneven;
        if (d[i] + d[i + 1] + d[i + 2] > 0) ++lit;
      }
    }
    return { uneven, lit };
  });
  assert.strictEqual(blocks.uneven, 0);
  assert.ok(blocks.lit > 100000, 'the picture is drawn');
});

test('the fullscreen button shows the screen alone, at the largest whole scale of the whole display', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url, { width: 1300, height: 850 });
  const width = () => page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
  assert.strictEqual(await width(), 640, 'beside the page\'s controls only scale 1 fits');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('play'));
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 1280);
  // Leaving it is the browser's Esc.
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 640);
});

test('pointer motion is one count per screen pixel as shown, its fractions carried', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);  // shown at scale 2
  await gameStart(page);
  await retracesPass(page, 10);
  // The lit zone box: the player stands at x 208, the first pixel of zone 3.
  const lit = () => page.evaluate(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 180, 640, 1).data;
    const cyan = (x) => d[4 * x] === 0 && d[4 * x + 1] === 238 && d[4 * x + 2] === 238;
    return [40, 150, 270, 370].findIndex(cyan) + 1;
  });
  assert.strictEqual(await lit(), 3);
  const mouse = { x: 700, y: 500 };
  await page.mouse.move(mouse.x, mouse.y);
  for (const [move, zone] of [[-1, 3], [-1, 2], [1, 2], [1, 3]]) {
    mouse.x += move;  // one CSS pixel: half a screen pixel
    await page.mouse.move(mouse.x, mouse.y);
    await retracesPass(page, 3);
    assert.strictEqual(await lit(), zone, `after ${move}`);
  }
});
