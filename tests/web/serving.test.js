// Serving: the site's files compressed, named by their content and kept by
// the browser, so a second visit moves only index.html's revalidation.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const fs = require('node:fs');
const path = require('node:path');
const { browserStart, hooked, kSite } = require('./support.js');

// Every response a visit to `url` got, until the page's program is loaded.
async function visit(browser, url) {
  const page = await browser.newPage();
  const seen = [];
  page.on('response', (r) => seen.push({
    name: new URL(r.url()).pathname.replace(/^.*\//, '') || 'index.html',
    status: r.status(), cached: r.fromCache(), encoding: r.headers()['content-encoding'] || '',
    bytes: Number(r.headers()['content-length'] || 0),
  }));
  await page.goto(hooked(url));
  await page.waitForFunction(() => window.quindel, { timeout: 10000 });
  // The program's code and data come while the page waits for the click.
  await page.waitForFunction(() => document.getElementById('loading').textContent === '' &&
    performance.getEntriesByType('resource').some((e) => /quindel\.[0-9a-f]{10}\.data/.test(e.name)), { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 500));
  await page.close();
  return seen;
}

test('the first visit moves the files compressed; a second moves only index.html\'s revalidation', async (t) => {
  const { browser, url } = await browserStart(t);
  const first = await visit(browser, url);
  const names = first.map((r) => r.name);
  for (const kind of [/^quindel\.[0-9a-f]{10}\.wasm$/, /^quindel\.[0-9a-f]{10}\.data$/, /^main\.[0-9a-f]{10}\.js$/])
    assert.ok(names.some((n) => kind.test(n)), `${kind} in ${names}`);
  for (const r of first) {
    if (/\.(wasm|data|js|css|html)$/.test(r.name)) assert.strictEqual(r.encoding, 'gzip', `${r.name} compressed`);
  }
  const weight = first.reduce((sum, r) => sum + r.bytes, 0);
  const raw = first.reduce((sum, r) => sum + fs.statSync(path.join(kSite, r.name)).size, 0);
  assert.ok(weight < 0.6 * raw, `the first visit moves ${weight} bytes of ${raw}`);
  t.diagnostic(`first visit: ${first.length} files, ${weight} bytes of bodies for ${raw} bytes of files`);

  const second = await visit(browser, url);
  const moved = second.filter((r) => !r.cached);
  assert.deepStrictEqual(moved.map((r) => [r.name, r.status]), [['index.html', 304]], JSON.stringify(second));
});
