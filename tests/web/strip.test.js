// The zone strip's counts (page/touch_strip.js), without a browser: from
// anywhere the player may stand, at every strip speed, they take the
// player into the chosen zone within a few retraces and then stop.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const kSource = path.resolve(__dirname, '../../src/host/web/page/touch_strip.js');
const strip = () => import('data:text/javascript,' + encodeURIComponent(fs.readFileSync(kSource, 'utf8')));

// The game's zones of x, and the range the attempt holds the mouse to.
const zoneOf = (x) => (x < 80 ? 1 : x < 208 ? 2 : x < 336 ? 3 : 4);
const kMinX = 17;
const kMaxX = 399;

// The mouse's rule for one axis: eight times the counts and the carried
// remainder over the ratio (4 x sensitivity), clamped into the range.
function mouseMove(m, counts, sensitivity) {
  if (counts === 0) return;
  const v = 8 * counts + m.remainder;
  const q = Math.trunc(v / (4 * sensitivity));
  m.remainder = v - q * 4 * sensitivity;
  m.x += q;
  if (m.x < kMinX || m.x > kMaxX) {
    m.x = Math.min(kMaxX, Math.max(kMinX, m.x));
    m.remainder = 0;
  }
}

test('the strip\'s counts for a retrace: none without a zone or once there, at most 127, toward the zone\'s middle', async () => {
  const { stripCounts, kZoneX } = await strip();
  const cases = [
    // zone, mouse x, sensitivity, counts
    [0, 208, 2, 0],
    [3, kZoneX[3], 4, 0],
    [2, 208, 2, -64],     // 64 pixels left at a count a pixel
    [2, 208, 1, -32],     // two pixels a count
    [4, 208, 3, 127],     // 160 pixels at 2/3 pixel a count: 240, cut to 127
    [1, 399, 4, -127],
    [3, 271, 1, 0],       // one pixel short at two pixels a count: there
    [3, 271, 3, 1],
  ];
  for (const [zone, x, sensitivity, counts] of cases) {
    assert.strictEqual(stripCounts(zone, x, sensitivity), counts, JSON.stringify({ zone, x, sensitivity }));
  }
});

test('from every place the player may stand, the counts reach each zone within six retraces and stay there', async () => {
  const { stripCounts } = await strip();
  for (let sensitivity = 1; sensitivity <= 4; ++sensitivity) {
    for (let zone = 1; zone <= 4; ++zone) {
      for (let x = kMinX; x <= kMaxX; ++x) {
        const m = { x, remainder: 0 };
        let arrived = -1;
        for (let retrace = 0; retrace < 12; ++retrace) {
          mouseMove(m, stripCounts(zone, m.x, sensitivity), sensitivity);
          if (arrived < 0 && zoneOf(m.x) === zone) arrived = retrace;
          if (arrived >= 0) assert.strictEqual(zoneOf(m.x), zone, `left zone ${zone} from ${x} at ${sensitivity}`);
        }
        assert.ok(arrived >= 0 && arrived < 6, `zone ${zone} from ${x} at speed ${sensitivity}: retrace ${arrived}`);
        assert.strictEqual(stripCounts(zone, m.x, sensitivity), 0, `still moving in zone ${zone} from ${x} at ${sensitivity}`);
      }
    }
  }
});
