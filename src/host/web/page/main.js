// The page around the game, the script it loads: starts a game at the click, or the usage screen.
import { $, state, params, usageOnly } from './state.js';
import { layout } from './screen.js';
import { lockTake } from './input.js';
import { touchStart } from './touch.js';
import { soundWake } from './sound.js';
import { coversHide, sensitivity, usageLayout } from './controls.js';
import { programLoad, programStart } from './calls.js';
import { linkedRunOffer } from './replay.js';
import './hall_of_fame.js';

async function play(e) {
  if (state.running) return;
  $('run-share').hidden = true;
  if (e && e.pointerType === 'touch') touchStart();
  const shift = !!(e && e.shiftKey);
  coversHide();
  if (!state.touch) lockTake();
  await soundWake();
  await programStart([sensitivity()], shift);
}

$('start').addEventListener('click', play);
$('overlay').addEventListener('click', (e) => { if (e.target === $('overlay')) play(e); });
$('again').addEventListener('click', play);
// What SHIFT held at the start does, for a screen without SHIFT.
$('skip').addEventListener('click', (e) => {
  e.stopPropagation();
  play({ pointerType: e.pointerType, shiftKey: true });
});

// ?hooks: what tests and benchmarks read and drive, loaded only for them.
if (params.has('hooks')) {
  const { hooksInstall } = await import('./hooks.js');
  hooksInstall({ play });
}

// Over file:// the page says so itself (index.html) and fetches nothing.
if (location.protocol !== 'file:') programLoad();

if (usageOnly) {
  // The usage screen needs no gesture: no sound, no screen.
  usageLayout();
  programStart(['/?'], false);
}
layout();
// A #run= link opens into its replay (after a click, for the sound).
if (!usageOnly) linkedRunOffer();
