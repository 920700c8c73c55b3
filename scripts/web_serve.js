// Serves a folder of static files on 127.0.0.1 (the page of the browser
// edition): `node scripts/web_serve.js FOLDER [PORT]`; port 0 takes a free
// one. Only files inside the folder are served, read-only.
//
// The page is served cross-origin isolated (the two headers below), which
// lets it share its sound with the audio worklet instead of sending it as a
// message every retrace; on a static host that cannot send them, the page
// falls back to the messages.
//
// Files with a content-hashed name (scripts/web_site.js) may be kept by the
// browser for a year; the others (index.html) are asked after each time
// and answered "not modified" when their ETag still holds. Where a .gz of
// a file lies beside it and the browser takes gzip, the .gz is sent.
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');

// A name scripts/web_site.js gave: its content never changes.
const kHashed = /\.[0-9a-f]{10}\.[a-z]+$/;

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// `isolated`: send the headers that make the page cross-origin isolated;
// `types`: content types by extension in place of those above (for tests
// of a server that sends the wrong one).
function serve(folder, port = 0, { isolated = true, types = {} } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz');
    fs.readFile(gzip ? file + '.gz' : file, (error, data) => {
      if (error) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const etag = `"${crypto.createHash('sha1').update(data).digest('base64url').slice(0, 20)}${gzip ? '-gz' : ''}"`;
      const headers = {
        'Cache-Control': kHashed.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: etag,
        Vary: 'Accept-Encoding',
        ...(isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {}),
      };
      if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(etag)) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, {
        ...headers,
        'Content-Type': types[path.extname(file)] || kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': data.length,
        ...(gzip ? { 'Content-Encoding': 'gzip' } : {}),
      });
      res.end(req.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] || 8000);
  if (!folder) {
    console.error('usage: node scripts/web_serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, port).then((server) => {
    console.log(`quindel: the page is at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  }, (error) => {
    console.error(`quindel: cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  });
}
