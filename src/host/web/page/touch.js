// Touch: the two foot buttons for the thumbs and the zone strip between them.
import { $, state } from './state.js';
import { input, buttonsChanged } from './input.js';
import { layout } from './screen.js';

export function touchStart() {
  if (state.touch) return;
  state.touch = true;
  document.body.classList.add('touch');
  $('touch').hidden = false;
  layout();
}

function footTouch(element, bit) {
  const held = new Set();
  const update = () => {
    if (held.size > 0) input.touchButtons |= bit;
    else input.touchButtons &= ~bit;
    element.classList.toggle('held', held.size > 0);
    buttonsChanged();
  };
  element.addEventListener('touchstart', (e) => {
    e.preventDefault();
    for (const t of e.changedTouches) held.add(t.identifier);
    update();
  }, { passive: false });
  const end = (e) => {
    e.preventDefault();
    for (const t of e.changedTouches) held.delete(t.identifier);
    update();
  };
  element.addEventListener('touchend', end, { passive: false });
  element.addEventListener('touchcancel', end, { passive: false });
}
footTouch($('foot-left'), 1);
footTouch($('foot-right'), 2);

const strip = $('strip');
let stripFinger = null;
function stripZone(touch) {
  const r = strip.getBoundingClientRect();
  const at = (touch.clientX - r.left) / r.width;
  const zone = Math.min(4, Math.max(1, 1 + Math.floor(at * 4)));
  input.stripZone = zone;
  input.stripHeld = true;
  strip.querySelectorAll('span').forEach((s, i) => s.classList.toggle('on', i + 1 === zone));
}
strip.addEventListener('touchstart', (e) => {
  e.preventDefault();
  const t = e.changedTouches[0];
  stripFinger = t.identifier;
  stripZone(t);
}, { passive: false });
strip.addEventListener('touchmove', (e) => {
  e.preventDefault();
  for (const t of e.changedTouches) if (t.identifier === stripFinger) stripZone(t);
}, { passive: false });
const stripEnd = (e) => {
  e.preventDefault();
  for (const t of e.changedTouches) {
    if (t.identifier !== stripFinger) continue;
    // The zone stays chosen (and lit) after the finger lifts.
    stripFinger = null;
    input.stripHeld = false;
  }
};
strip.addEventListener('touchend', stripEnd, { passive: false });
strip.addEventListener('touchcancel', stripEnd, { passive: false });

// The pointer type of the click that starts the game tells a touch screen.
$('overlay').addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') touchStart(); });
document.addEventListener('touchstart', touchStart, { passive: true, once: true });
// A screen whose main pointer is a finger is a touch screen from the start,
// so the page is laid out for it before the first tap.
if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) touchStart();
