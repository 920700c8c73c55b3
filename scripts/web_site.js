// Makes the page's site ready to serve from any static host: every file
// the page loads gets a content-hashed name (so a server may let browsers
// keep it for a year), index.html names them (an import map for the
// modules), and each compressible file gets a .gz beside it made once here.
//   node scripts/web_site.js SITE INDEX_HTML
// SITE holds the built page under its plain names; INDEX_HTML is the
// page's source index.html.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const kHashed = /\.[0-9a-f]{10}\.[a-z]+(\.gz)?$/;
const kCompressible = /\.(html|js|css|wasm|data)$/;
// What index.html names directly, and what the scripts fetch by name.
const kNamed = ['page.css', 'icon.png', 'quindel.js', 'quindel.wasm', 'quindel.data', 'sound_worklet.js'];

function hashedName(site, name) {
  const data = fs.readFileSync(path.join(site, name));
  const hash = crypto.createHash('sha256').update(data).digest('hex').slice(0, 10);
  const ext = path.extname(name);
  const hashed = `${name.slice(0, -ext.length)}.${hash}${ext}`;
  fs.writeFileSync(path.join(site, hashed), data);
  return hashed;
}

function main() {
  const [site, source] = process.argv.slice(2);
  if (!site || !source) {
    console.error('usage: node scripts/web_site.js SITE INDEX_HTML');
    process.exit(2);
  }
  // The last build's names go: only this build's are served.
  for (const f of fs.readdirSync(site)) if (kHashed.test(f) || f.endsWith('.gz')) fs.rmSync(path.join(site, f));

  const modules = fs.readdirSync(site).filter((f) => f.endsWith('.js') && !kNamed.includes(f));
  const names = {};
  for (const f of [...kNamed, ...modules]) names[f] = hashedName(site, f);

  let html = fs.readFileSync(source, 'utf8');
  const imports = Object.fromEntries(modules.map((m) => [`./${m}`, `./${names[m]}`]));
  const files = Object.fromEntries(['quindel.wasm', 'quindel.data', 'sound_worklet.js'].map((f) => [f, names[f]]));
  const head = `<script type="importmap">${JSON.stringify({ imports })}</script>\n` +
    `<script type="application/json" id="site-files">${JSON.stringify(files)}</script>\n`;
  html = html.replace('<link rel="stylesheet"', `${head}<link rel="stylesheet"`);
  for (const f of ['page.css', 'icon.png', 'quindel.js', 'main.js']) {
    html = html.split(`"${f}"`).join(`"${names[f]}"`);
  }
  fs.writeFileSync(path.join(site, 'index.html'), html);

  for (const f of fs.readdirSync(site)) {
    if (!kCompressible.test(f) || !(kHashed.test(f) || f === 'index.html')) continue;
    const data = fs.readFileSync(path.join(site, f));
    fs.writeFileSync(path.join(site, f + '.gz'), zlib.gzipSync(data, { level: 9 }));
  }
}

main();
