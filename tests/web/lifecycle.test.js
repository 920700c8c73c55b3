// The page's course of a game: the ways to end it, the closing lines and
// "play again", the usage screen, the remembered sensitivity.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const {
  browserStart, pageOpen, gameStart, pageState, retracesPass, hooked, hooksIn,
} = require('./support.js');

const kClosingTitle = 'Tolvar Sports vol.3 「Quindel」 ver.1.00';

async function ended(page) {
  await page.waitForFunction(() => window.quindel.state.ended !== null, { timeout: 20000 });
  return page.evaluate(() => ({
    ended: window.quindel.state.ended,
    closing: document.getElementById('closing').textContent,
    shown: !document.getElementById('ended').hidden,
  }));
}

test('each way to end the game at READY! shows the closing lines, and play again starts anew', async (t) => {
  const { browser, url } = await browserStart(t);
  const ways = {
    'the quit button': async (page) => {
      await page.evaluate(() => document.exitPointerLock());
      await page.click('#quit');
    },
    'the ESC button': async (page) => {
      await page.evaluate(() => document.exitPointerLock());
      await page.click('#esc');
    },
    'the Esc key while the game holds the mouse': (page) => page.keyboard.press('Escape'),
  };
  for (const [way, end] of Object.entries(ways)) {
    const page = await pageOpen(browser, url);
    await gameStart(page);
    await end(page);
    const result = await ended(page);
    assert.deepStrictEqual(result.ended, { status: 0, message: '' }, way);
    assert.ok(result.shown, `${way}: the closing lines are shown`);
    assert.ok(result.closing.startsWith(kClosingTitle), `${way}: ${result.closing}`);
    assert.match(result.closing, /web port by the quindel project/, way);
    assert.ok(!(await page.evaluate(() => document.pointerLockElement)), `${way}: the mouse is free`);

    await gameStart(page, { button: '#again' });
    const state = await pageState(page);
    assert.strictEqual(state.ended, null, `${way}: a new game runs`);
    assert.ok(!(await page.evaluate(() => document.getElementById('ended').hidden === false)));
    assert.deepStrictEqual(page.errors, [], way);
    await page.close();
  }
});

test('leaving the pointer lock is not the game\'s ESC, and a click takes the lock again', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);
  await gameStart(page);
  await page.evaluate(() => document.exitPointerLock());
  await retracesPass(page, 30);
  let state = await pageState(page);
  assert.strictEqual(state.ended, null);
  assert.ok(!state.pointerLocked);
  assert.ok((await page.evaluate(() => window.quindel.screenText())).includes('READY!'));
  // This click only hands the mouse back: the game stays at READY!.
  await page.click('#screen');
  await retracesPass(page, 10);
  state = await pageState(page);
  assert.ok(state.pointerLocked);
  assert.ok((await page.evaluate(() => window.quindel.screenText())).includes('READY!'));
});

test('the usage screen is a link of the page and needs no click', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);
  const link = await page.$eval('#usage-link', (a) => a.href);
  await page.goto(hooked(link));
  await hooksIn(page);
  await page.waitForFunction(() => window.quindel.state.ended !== null, { timeout: 20000 });
  const shown = await page.evaluate(() => ({
    ended: window.quindel.state.ended,
    text: document.getElementById('console').textContent,
    consoleShown: !document.getElementById('console').hidden,
    stageShown: !document.getElementById('stage').hidden,
    consoleTop: document.getElementById('console').getBoundingClientRect().top,
  }));
  assert.ok(shown.consoleTop < 300, `the usage screen stands where the game would, at y ${shown.consoleTop}`);
  assert.deepStrictEqual(shown.ended, { status: 0, message: '' });
  assert.ok(shown.consoleShown && !shown.stageShown);
  assert.match(await page.$eval('#usage-note', (e) => (e.hidden ? '' : e.textContent)), /usage screen of the original MS-DOS program/);
  const lines = shown.text.split('\n');
  assert.strictEqual(lines[0].trimEnd(), '           *** 「Quindel」ver.1.00 ***');
  assert.ok(lines.some((l) => l.trimEnd() === 'usage.. Quindel [1|2|3|4]'), shown.text);
  assert.ok(lines.some((l) => l.includes('オプション : マウス感度÷100 (既定値:2)')), shown.text);
  assert.ok(lines.some((l) => l.trimEnd() === '        ESC        : 終了'), shown.text);
  assert.deepStrictEqual(page.errors, []);
});

test('the chosen mouse sensitivity is remembered and given to the game', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);
  await page.select('#sensitivity', '4');
  await page.reload();
  assert.strictEqual(await page.$eval('#sensitivity', (s) => s.value), '4');
  await page.evaluate(() => {
    window.argumentsSeen = null;
    const create = window.createQuindel;
    window.createQuindel = (config) => {
      window.argumentsSeen = config.arguments;
      return create(config);
    };
  });
  await gameStart(page);
  assert.deepStrictEqual(await page.evaluate(() => window.argumentsSeen), ['4']);
});
