// Loading: the program fetched and compiled while the page waits for the
// click, its data kept for every game; what keeps it from starting said
// in a plain line before the click, in Chromium and Firefox.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const {
  browserStart, firefoxStart, firefoxAbsent, pageOpen, gameStart, waitText, freshFolder, hooked, kSite,
} = require('./support.js');

const kBrowsers = [
  { name: 'Chromium', start: browserStart, skip: false },
  { name: 'Firefox', start: firefoxStart, skip: firefoxAbsent() },
];

// The page's files fetched, by name, counted from the page's opening.
function fetchesCount(page) {
  const counts = {};
  page.on('request', (r) => {
    // Under its plain name: the site serves content-hashed ones.
    const name = new URL(r.url()).pathname.replace(/^.*\//, '').replace(/\.[0-9a-f]{10}\./, '.');
    counts[name] = (counts[name] || 0) + 1;
  });
  return counts;
}

const loadingLine = (page) => page.$eval('#loading', (e) => e.textContent);

test('the program is fetched before the click, and its code and data once for every game after', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await browser.newPage();
  const counts = fetchesCount(page);
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(hooked(url));
  await page.waitForFunction(() => window.quindel, { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 1000));
  assert.strictEqual(counts['quindel.wasm'], 1, JSON.stringify(counts));
  assert.strictEqual(counts['quindel.data'], 1, JSON.stringify(counts));
  for (let game = 0; game < 3; ++game) {
    await gameStart(page, { button: game === 0 ? '#start' : '#again' });
    await page.evaluate(() => document.exitPointerLock());
    await page.click('#quit');
    await page.waitForFunction(() => window.quindel.state.ended !== null, { timeout: 20000 });
  }
  assert.strictEqual(counts['quindel.wasm'], 1, JSON.stringify(counts));
  assert.strictEqual(counts['quindel.data'], 1, JSON.stringify(counts));
});

for (const b of kBrowsers) {
  test(`${b.name}: a .wasm served with the wrong type is said before the click, and the game starts all the same`, { skip: b.skip }, async (t) => {
    const { browser, url } = await b.start(t, { types: { '.wasm': 'application/octet-stream' } });
    const page = await pageOpen(browser, url);
    await page.waitForFunction(() => document.getElementById('loading').textContent !== '', { timeout: 10000 });
    assert.match(await loadingLine(page), /must send \.wasm files as application\/wasm/);
    await gameStart(page);
  });

  test(`${b.name}: a missing data file is said before the click`, { skip: b.skip }, async (t) => {
    const site = freshFolder('site');
    for (const f of fs.readdirSync(kSite)) if (!/^quindel(\.[0-9a-f]{10})?\.data/.test(f)) fs.copyFileSync(path.join(kSite, f), path.join(site, f));
    const { browser, url } = await b.start(t, { site });
    const page = await pageOpen(browser, url);
    await page.waitForFunction(() => document.getElementById('loading').textContent !== '', { timeout: 10000 });
    assert.match(await loadingLine(page), /quindel\.data is missing on the server \(404/);
  });

  test(`${b.name}: the page opened as a file says to open it from a web server`, { skip: b.skip }, async (t) => {
    const { browser } = await b.start(t);
    const page = await browser.newPage();
    await page.goto('file://' + path.join(kSite, 'index.html'));
    assert.match(await loadingLine(page), /must be opened from a web server, for example the one scripts\/web\.sh starts/);
    assert.ok(await page.$eval('#start', (e) => e.disabled), 'nothing to click');
  });
}

test('a click before the program has come shows how much of it has, and the game starts once it is in', async (t) => {
  const { browser, url } = await browserStart(t);
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  // 1.6 Mbit/s.
  await page.emulateNetworkConditions({ download: 200000, upload: 200000, latency: 20 });
  await page.goto(hooked(url), { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.quindel, { timeout: 20000 });
  await page.click('#start');
  await page.waitForFunction(() => /^Loading the game: \d+ % of \d+ KB$/.test(document.getElementById('status').textContent),
    { timeout: 5000, polling: 10 });
  await page.waitForFunction(() => window.quindel.state.running && document.getElementById('status').textContent === '',
    { timeout: 30000 });
});
