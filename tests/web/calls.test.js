// The page's calls: the input a retrace hands the program goes by the
// names of the web host's PageInput, in its order.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const kWeb = path.resolve(__dirname, '../../src/host/web');
const read = (name) => fs.readFileSync(path.join(kWeb, name), 'utf8');

test('page_calls.js writes PageInput\'s fields by their names, in the order page_calls.h declares them', () => {
  const struct = read('page_calls.h').match(/struct PageInput \{([\s\S]*?)\};/)[1];
  const declared = [...struct.matchAll(/std::int32_t (\w+)(\[\d+\])?;/g)].map((m) => m[1]);
  assert.deepStrictEqual(declared.slice(-2), ['key_count', 'keys'], 'the keys come last');
  const written = JSON.parse(read('page_calls.js').match(/var names = (\[[^\]]*\])/)[1].replace(/'/g, '"'));
  assert.deepStrictEqual(written, declared.slice(0, -2));
  // The page names each of them when it takes a retrace's input.
  const taken = read('page/input.js').match(/const taken = \{([\s\S]*?)\};/)[1];
  for (const name of [...written, 'keys']) assert.match(taken, new RegExp(`\\b${name}:`), name);
});
