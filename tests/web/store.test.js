// The records' storage: two tabs keep the better record of both, and a
// damaged store is kept aside with a line, never in the game's way.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const {
  browserStart, firefoxStart, firefoxAbsent, pageOpen, gameStart, waitText, retracesPass, mouseAttempt, screenText,
} = require('./support.js');

async function row(page, label) {
  const rows = (await screenText(page)).split('\n');
  return rows.find((r) => r.trimStart().startsWith(label)) || '';
}
const times = (r) => r.replace(/^\s*\S+/, '').trim();

// An attempt from READY! with a rest after every step: slower than
// mouseAttempt's.
const slowAttempt = (page) => mouseAttempt(page, 4);

// The attempt's results: the message, the NOW row it made, once the
// storage holds what the tab saved.
async function attemptKept(page, attempt, message) {
  await attempt(page);
  await waitText(page, message);
  const made = await row(page, 'NOW');
  await page.waitForFunction(() => window.quindel.recordsSettled(), { timeout: 5000 });
  return made;
}

// The tab that took the mouse last holds it: a click gives it back to
// `page`.
async function mouseBack(page) {
  await page.bringToFront();
  if (await page.evaluate(() => window.quindel.state.pointerLocked)) return;
  await page.mouse.click(700, 500);
  await page.waitForFunction(() => window.quindel.state.pointerLocked, { timeout: 5000 });
  await retracesPass(page, 2);
}

// Clicks until the results give way to the next "READY!".
async function resultsEnd(page) {
  for (let i = 0; i < 40 && !(await screenText(page)).includes('READY!'); ++i) {
    await page.mouse.down();
    await retracesPass(page, 2);
    await page.mouse.up();
    await retracesPass(page, 4);
  }
  await waitText(page, 'READY!', 1000);
}

// The game ended from the page's Quit, its records stored.
async function quitKept(page) {
  await page.bringToFront();
  await page.evaluate(() => document.exitPointerLock());
  await page.click('#quit');
  await page.waitForFunction(() => window.quindel.state.ended !== null && window.quindel.recordsSettled(), { timeout: 20000 });
}

// A tab that hears nothing of the other tabs: whatever word of a save the
// page might send, it arrives after this tab's own save.
const unwarned = (page) => page.evaluateOnNewDocument(() => { delete window.BroadcastChannel; });

test("two tabs at READY!: the slower attempt after the other tab's record is no record, and the record stays", async (t) => {
  const { browser, url } = await browserStart(t);
  const first = await pageOpen(browser, url);
  await gameStart(first);
  const second = await pageOpen(browser, url);
  await gameStart(second);

  await mouseBack(first);
  const fast = await attemptKept(first, mouseAttempt, 'YOU UPDATE THE RECORD!');
  await mouseBack(second);
  assert.strictEqual(times(await row(second, 'RECORD')), '00:00       00:00       00:00       00:00');
  const slow = await attemptKept(second, slowAttempt, 'CAN NOT UPDATE THE RECORD');
  assert.notStrictEqual(times(slow), times(fast));
  assert.strictEqual(times(await row(second, 'RECORD')), times(fast), 'the other tab\'s record, shown at the results');
  await quitKept(second);

  const third = await pageOpen(browser, url);
  await gameStart(third);
  assert.strictEqual(times(await row(third, 'RECORD')), times(fast), 'the better record of the two');
  for (const page of [first, second, third]) assert.deepStrictEqual(page.errors, []);
});

test("a tab that saves right after the other tab's record, before any word of it, keeps the better record", async (t) => {
  const { browser, url } = await browserStart(t);
  const first = await pageOpen(browser, url);
  await gameStart(first);
  const second = await pageOpen(browser, url, undefined, unwarned);
  await gameStart(second);

  await mouseBack(second);
  const slow = await attemptKept(second, slowAttempt, 'YOU UPDATE THE RECORD!');
  await resultsEnd(second);
  await mouseBack(first);
  const fast = await attemptKept(first, mouseAttempt, 'YOU UPDATE THE RECORD!');
  assert.notStrictEqual(times(slow), times(fast));
  // The second tab's records still say its own; it saves them as it ends.
  await quitKept(second);

  const third = await pageOpen(browser, url);
  await gameStart(third);
  assert.strictEqual(times(await row(third, 'RECORD')), times(fast), 'the better record of the two');
  for (const page of [first, second, third]) assert.deepStrictEqual(page.errors, []);
});

// A record file as the game writes it, every value `value`.
const recordText = (value) => Array.from({ length: 12 }, (_, i) => `ENTRY(${i}): ${String(value).padStart(5, '0')} (01'78)\r\n`).join('');
const kFileMode = 0o100644;

const kDamaged = {
  'garbage text': { contents: 'not a record file at all' },
  'binary noise': { contents: [0, 255, 3, 7, 128, 19, 200, 1, 0, 0, 77] },
  'a file cut short': { contents: recordText(100).slice(0, 70) },
  'a number damaged': { contents: recordText(100).replace('00100', '00x00') },
  'a stored string for the entry': { entry: 'quindel' },
  'an entry without contents': { entry: { mode: kFileMode } },
  'a timestamp that is a string': { timestamp: '2024-01-01T00:00:00Z' },
  'a timestamp that is a number': { timestamp: 1700000000000 },
};

for (const b of [{ name: 'Chromium', start: browserStart, skip: false }, { name: 'Firefox', start: firefoxStart, skip: firefoxAbsent() }]) test(`${b.name}: a damaged record entry is kept aside with one line, and the game starts with no records`, { skip: b.skip }, async (t) => {
  const { browser, url } = await b.start(t);
  const page = await pageOpen(browser, url);
  for (const [name, damage] of Object.entries(kDamaged)) {
    // No game holds the storage open while it is made anew.
    await page.reload();
    await page.evaluate(async (d, good, mode) => {
      const done = (request) => new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      for (const db of ['/records', 'quindel.kept-aside']) await done(indexedDB.deleteDatabase(db));
      const bytes = (v) => (typeof v === 'string' ? new TextEncoder().encode(v) : new Uint8Array(v));
      let entry = d.entry;
      if (entry === undefined) {
        entry = { timestamp: new Date(), mode, contents: bytes(d.contents === undefined ? good : d.contents) };
        if (d.timestamp !== undefined) entry.timestamp = d.timestamp;
      }
      const open = indexedDB.open('/records', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      const db = await done(open);
      const write = db.transaction('FILE_DATA', 'readwrite');
      write.objectStore('FILE_DATA').put(entry, '/records/quindel.SCR');
      await new Promise((resolve) => { write.oncomplete = resolve; });
      db.close();
    }, damage, recordText(100), kFileMode);
    await page.reload();
    await gameStart(page);
    assert.strictEqual(times(await row(page, 'RECORD')), '00:00       00:00       00:00       00:00', name);
    assert.match(await page.$eval('#status', (e) => e.textContent), /could not be read; they were kept aside/, name);
    const kept = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('quindel.kept-aside');
      open.onsuccess = () => {
        const all = open.result.transaction('entries').objectStore('entries').getAllKeys();
        all.onsuccess = () => {
          resolve(all.result);
          open.result.close();
        };
      };
    }));
    assert.strictEqual(kept.length, 1, `${name}: kept aside as ${kept}`);
    assert.match(kept[0], /\/records\/quindel\.SCR$/);
    assert.deepStrictEqual(page.errors, [], name);
  }
});
