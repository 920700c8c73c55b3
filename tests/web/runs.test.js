// Runs on the page: a share link made by the page opens into the replay and
// shows the same results screen as the native replay of that run, and again
// after a reload; a dropped run file replays; a record set on the page keeps
// its run, offered for download, and the native program verifies it.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { test } = require('node:test');
const {
  browserStart, firefoxStart, firefoxAbsent, pageOpen, gameStart, waitText, retracesPass, mouseAttempt, canvasRead, canvasEquals, nativeRun,
  pngRead,
} = require('./support.js');

// A record attempt played natively: the folder it ran in, and the run it kept.
function nativeRecordRun() {
  let script = 'shift down\nwait 2\nshift up\nwait-text READY!\nwait 3\npress left\nwait 1\nrelease left\nwait-text GO!\n';
  const zoneX = [0, 40, 150, 270, 370];
  const zones = [1, 2, 3, 2, 4, 3, 2, 3];
  const buttons = ['left', 'right', 'right', 'left', 'right', 'left', 'left', 'right'];
  let x = 208;
  for (let i = 0; i < 40; ++i) {
    const dx = zoneX[zones[i % 8]] - x;
    x += dx;
    script += `move ${dx}\nwait ${Math.abs(dx) > 127 ? 2 : 1}\npress ${buttons[i % 8]}\nwait 1\nrelease all\nwait 1\n`;
  }
  script += 'wait-text UPDATE THE\nwait 300\npress left\nwait 1\nrelease left\nwait 2\n';
  const folder = nativeRun('kept', script, ['--records', 'quindel.SCR']);
  return { folder, run: fs.readFileSync(path.join(folder, 'quindel.run'), 'utf8') };
}

// The native replay's results screen: the run's input, then a look at the
// screen ten retraces after the record's message (it stands still then).
function nativeResults(run) {
  const folder = nativeRun('replayed', '');
  fs.writeFileSync(path.join(folder, 'r.run'), run);
  const lines = run.split('\n').filter((l) => !l.startsWith('#@ '));
  fs.writeFileSync(path.join(folder, 'look.script'),
    lines.join('\n') + '\nwait-text YOU UPDATE THE RECORD!\nwait 10\nscreenshot results.png\n');
  const records = run.match(/^#@ records (.*)$/m)[1].split(' ').map(Number);
  const labels = ['RECORD(05):', 'RECORD(10):', 'RECORD(15):', 'RECORD(20):', 'LAP(00~05):', 'LAP(05~10):',
    'LAP(10~15):', 'LAP(15~20):', 'BEST-LAP(00~05):', 'BEST-LAP(05~10):', 'BEST-LAP(10~15):', 'BEST-LAP(15~20):'];
  fs.writeFileSync(path.join(folder, 'start.SCR'), labels.map((l, i) => `${l} ${String(records[i]).padStart(5, '0')} (00'00)\r\n`).join(''));
  const env = { ...process.env, HOME: folder, XDG_DATA_HOME: folder, XDG_CONFIG_HOME: folder };
  const r = spawnSync(path.join(folder, 'quindel'), ['--headless', '--script', 'look.script', '--records', 'start.SCR'],
    { cwd: folder, env, encoding: 'utf8', timeout: 60000 });
  assert.strictEqual(r.status, 0, r.stderr);
  return pngRead(path.join(folder, 'results.png'));
}

async function replayedResults(page) {
  await waitText(page, 'YOU UPDATE THE RECORD!');
  await retracesPass(page, 10);
  return canvasRead(page);
}

// A share link the page makes opens into the replay, which shows the
// native replay's results screen, and does so again after a reload.
async function shareLinkReplays(browser, url) {
  const { run } = nativeRecordRun();
  const expected = nativeResults(run);
  const maker = await pageOpen(browser, url);
  const link = await maker.evaluate(async (text) => (await import('./replay.js')).runLink(text), run);
  assert.match(link, /#run=[A-Za-z0-9_-]+$/);
  assert.ok(link.length < 4096 + url.length, `the link is ${link.length} characters`);

  const page = await pageOpen(browser, link);
  await page.waitForSelector('#replay-cover:not([hidden])');
  const claim = run.match(/^#@ record (\d+)$/m)[1];
  assert.match(await page.$eval('#replay-claim', (e) => e.textContent), /RECORD\(20\) \d\d:\d\d/);
  await page.click('#watch-link');
  canvasEquals(await replayedResults(page), expected);
  // Checked before it is watched: claimed and replayed side by side.
  const note = await page.$eval('#replay-note', (e) => e.textContent);
  const time = (t) => `${String(Math.floor(t / 56)).padStart(2, '0')}:${String(Math.floor((t % 56) * 100 / 56)).padStart(2, '0')}`;
  assert.strictEqual(note, `Claimed RECORD(20) ${time(claim)}, replayed ${time(claim)}: the replay proves the claim.`);
  await page.waitForFunction(() => window.quindel.state.ended !== null, { timeout: 30000 });

  await page.reload();
  await page.waitForSelector('#replay-cover:not([hidden])');
  await page.click('#watch-link');
  canvasEquals(await replayedResults(page), expected);
  assert.deepStrictEqual(page.errors, []);
}

test('a share link made by the page replays to the native replay\'s results screen, after a reload too', async (t) => {
  const { browser, url } = await browserStart(t);
  await shareLinkReplays(browser, url);
});

test('in Firefox a share link replays to the native replay\'s results screen too', { skip: firefoxAbsent() },
  async (t) => {
    const { browser, url } = await firefoxStart(t);
    await shareLinkReplays(browser, url);
  });

const drop = (page, text) => page.evaluate((t) => {
  const data = new DataTransfer();
  data.items.add(new File([t], 'mine.run', { type: 'text/plain' }));
  document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
}, text);

test('a run file dropped on the screen replays; one whose claim is false is said to be so', async (t) => {
  const { run } = nativeRecordRun();
  const expected = nativeResults(run);
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);
  await drop(page, run);
  canvasEquals(await replayedResults(page), expected);

  const faster = await pageOpen(browser, url);
  const claim = Number(run.match(/^#@ record (\d+)$/m)[1]);
  await drop(faster, run.replace(`#@ record ${claim}\n`, `#@ record ${claim - 1}\n`));
  await faster.waitForFunction(() => document.getElementById('replay-note').textContent.includes('replayed'),
    { timeout: 20000 });
  assert.match(await faster.$eval('#replay-note', (e) => e.textContent), /the replay does NOT prove the claim/);
});

test('a record set on the page keeps its run, offered for download, and it verifies natively', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await pageOpen(browser, url);
  await gameStart(page);
  await mouseAttempt(page);
  await waitText(page, 'YOU UPDATE THE RECORD!');
  await page.waitForSelector('#run-share:not([hidden])', { timeout: 10000 });
  const run = await page.$eval('#download-run', async (a) => (await fetch(a.href)).text());
  assert.match(run, /^#@ quindel-run 1\n/);
  const folder = nativeRun('verify', '');
  fs.writeFileSync(path.join(folder, 'page.run'), run);
  const env = { ...process.env, HOME: folder, XDG_DATA_HOME: folder, XDG_CONFIG_HOME: folder };
  const r = spawnSync(path.join(folder, 'quindel'), ['--verify', 'page.run', '--json'],
    { cwd: folder, env, encoding: 'utf8', timeout: 60000 });
  assert.strictEqual(r.status, 0, r.stdout + r.stderr);
  const report = JSON.parse(r.stdout);
  assert.strictEqual(report.record.ticks, Number(run.match(/^#@ record (\d+)$/m)[1]));
  assert.strictEqual(await page.$eval('#watch-record', (b) => b.hidden), false);
});
