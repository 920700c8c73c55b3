// The hall of fame on the page, served by quindel-board: a record set on the
// page is submitted under a name, the board shows the name (as text) and the
// time, "watch" replays the run to the same results screen, and the name's
// token is kept for the next submission. Served by a plain static host,
// none of it shows.
'use strict';
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { test } = require('node:test');
const {
  browserStart, pageOpen, gameStart, mouseAttempt, waitText, retracesPass, canvasRead, freshFolder, kSite,
} = require('./support.js');

const kBuild = path.resolve(process.env.QUINDEL_BUILD || path.join(__dirname, '../../build'));

// quindel-board on 127.0.0.1 (a free port) serving the built page, the game
// verifying, its board in a SQLite file of its own folder.
async function boardStart(t) {
  const folder = freshFolder('board');
  const board = spawn(path.join(kBuild, 'quindel-board'), [
    '--listen', '127.0.0.1:0', '--db', path.join(folder, 'board.sqlite'), '--site', kSite,
    '--game', path.join(kBuild, 'quindel'),
  ], { env: { ...process.env, HOME: folder, XDG_DATA_HOME: folder, XDG_CONFIG_HOME: folder }, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`quindel-board did not start: ${log}`)), 30000);
    board.stderr.on('data', (d) => {
      log += d;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)\//.exec(log);
      if (m) clearTimeout(timer), resolve(Number(m[1]));
    });
    board.on('exit', (code) => reject(new Error(`quindel-board ended (${code}): ${log}`)));
  });
  t.after(() => board.kill('SIGTERM'));
  return `http://127.0.0.1:${port}/`;
}

async function resultsLook(page) {
  await waitText(page, 'YOU UPDATE THE RECORD!');
  await retracesPass(page, 10);
  return canvasRead(page);
}

test('a record submitted from the page goes on the board, and "watch" replays it to the same results', async (t) => {
  const { browser, url: staticUrl } = await browserStart(t);
  const boardUrl = await boardStart(t);

  // From a static host the page asks for no board and shows none.
  const plain = await pageOpen(browser, staticUrl);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.strictEqual(await plain.$eval('#hall', (e) => e.hidden), true);
  const asked = await plain.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  assert.ok(!asked.some((name) => name.includes('/api/')), asked.join(' '));
  await plain.close();

  const page = await pageOpen(browser, boardUrl);
  await page.waitForSelector('#hall:not([hidden])');
  assert.strictEqual(await page.$eval('#hall-empty', (e) => e.hidden), false);
  await gameStart(page);
  await mouseAttempt(page);
  const played = await resultsLook(page);
  await page.waitForSelector('#hall-submit:not([hidden])', { timeout: 10000 });
  const run = await page.$eval('#download-run', async (a) => (await fetch(a.href)).text());
  const claim = Number(run.match(/^#@ record (\d+)$/m)[1]);
  const shown = await page.evaluate(async (ticks) => (await import('./replay.js')).tickShown(ticks), claim);

  // The game holds the pointer at its results: the form is used through the page's own elements.
  const send = (name) => page.evaluate((n) => {
    document.getElementById('hall-name').value = n;
    document.getElementById('hall-send').click();
  }, name);
  // The board refuses a name with markup, and says why, as text.
  await send('<b>Ann</b>');
  await page.waitForFunction(() => document.getElementById('hall-said').textContent !== '');
  assert.match(await page.$eval('#hall-said', (e) => e.textContent), /name/);
  assert.strictEqual(await page.$eval('#hall-records', (e) => e.children.length), 0);

  await send('Ann');
  await page.waitForFunction(() => document.getElementById('hall-records').children.length === 1, { timeout: 30000 });
  const row = await page.$eval('#hall-records tr', (tr) => [...tr.children].map((td) => ({ text: td.textContent, elements: td.querySelectorAll('*').length })));
  assert.deepStrictEqual(row.slice(0, 3).map((c) => c.text), ['1', 'Ann', shown]);
  assert.strictEqual(row[1].elements, 0, 'the name is text');
  assert.match(await page.$eval('#hall-said', (e) => e.textContent), /place 1/);
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('quindel-board')));
  assert.strictEqual(kept.name, 'Ann');
  assert.match(kept.tokens.ann, /^[0-9a-f]{64}$/);

  // "watch" plays the board's copy of the run in the page's replay.
  await page.$eval('#quit', (b) => b.click());
  await page.waitForFunction(() => !window.quindel.state.running, { timeout: 20000 });
  await page.$eval('#hall-records a.watch', (a) => a.click());
  const replayed = await resultsLook(page);
  let differ = 0;
  for (let i = 0; i < played.rgb.length; ++i) if (played.rgb[i] !== replayed.rgb[i]) ++differ;
  assert.strictEqual(differ, 0, `${differ} colour values of the results screen differ`);
  await page.waitForFunction(() => window.quindel.state.ended !== null, { timeout: 30000 });
  assert.match(await page.$eval('#replay-note', (e) => e.textContent), /the replay proves the claim/);
  // The one refusal asked for above, and nothing else.
  assert.deepStrictEqual(page.errors, [`400: ${boardUrl}api/runs`]);
});
