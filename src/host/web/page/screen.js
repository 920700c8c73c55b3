// The canvas: the game's pictures drawn on it, and its size on the page.
import { W, H, $, state } from './state.js';

export const canvas = $('screen');
// Desynchronized: each picture goes from the canvas to the browser's
// compositor as it is drawn, not with a paint and commit of the whole page
// at the next frame; the same picture, shown sooner and for less work.
const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
const picture = context.createImageData(W, H);
// Smoothed, the picture is first drawn at a whole factor, each game pixel
// a block of whole device pixels, from this copy of it; the browser then
// smooths only the last step to the size shown.
let factor = 1;  // the canvas's pixels per game pixel
let source = null;

// Rows [first, end) of the picture changed: `rows` holds just them, RGBA.
export function present(rows, first, end) {
  picture.data.set(rows, first * W * 4);
  if (factor === 1) {
    context.putImageData(picture, 0, 0, 0, first, W, end - first);
    return;
  }
  source.getContext('2d').putImageData(picture, 0, 0, 0, first, W, end - first);
  context.drawImage(source, 0, first, W, end - first, 0, first * factor, W * factor, (end - first) * factor);
}

// The canvas holds `n` of its pixels per game pixel, the picture redrawn.
function factorSet(n) {
  if (n === factor) return;
  factor = n;
  canvas.width = W * n;
  canvas.height = H * n;
  context.imageSmoothingEnabled = false;
  if (n > 1 && !source) {
    source = document.createElement('canvas');
    source.width = W;
    source.height = H;
  }
  if (n === 1) context.putImageData(picture, 0, 0);
  else present(picture.data.subarray(0, 0), 0, H);
}

// "sharp": a whole number of device pixels per game pixel; "fit": as
// large as the room allows, smoothed.
export const view = { fit: false };

const kFootColumn = 96;  // CSS px: the feet's least width beside the screen (page.css)
const kAsideWidth = 320;  // CSS px: the words beside the screen (page.css, 20rem)

// The room for the screen, in CSS pixels, with the page's words beside
// it (`beside`) or below.
function room(beside) {
  const play = $('play');
  const fullscreen = document.fullscreenElement === play;
  const vw = fullscreen ? window.innerWidth : document.documentElement.clientWidth;
  const vh = window.innerHeight;
  const touchShown = state.touch && !$('touch').hidden;
  const controls = $('controls').offsetHeight + $('status').offsetHeight + 12;
  if (touchShown && vw > vh) {
    // Held across: between the two feet, above the strip.
    return { width: vw - 2 * kFootColumn - 24, height: vh - $('strip').offsetHeight - controls - 20 };
  }
  const below = touchShown ? $('touch').offsetHeight + 8 : 0;
  const aside = beside && !fullscreen ? kAsideWidth : 0;
  return { width: vw - aside - 20, height: vh - controls - below - 16 };
}

// Device pixels per game pixel (whole) for `r`, and CSS pixels (fit).
function scales(r) {
  const dpr = window.devicePixelRatio || 1;
  const fit = Math.min(r.width / W, r.height / H);
  return { whole: Math.floor(fit * dpr + 1e-9), fit, dpr };
}

// The screen's size on the page: sharp, the largest whole number of device
// pixels per game pixel that fits, the words beside the screen when that
// costs no size; where not even one CSS pixel a game pixel fits, or with
// "fit", as large as fits, smoothed.
export function layout() {
  const wide = $('page');
  const besideFits = scales(room(true));
  const belowFits = scales(room(false));
  const size = (f) => (view.fit ? f.fit : f.whole);
  const beside = window.innerWidth >= 1000 && !state.touch && size(besideFits) >= size(belowFits);
  wide.classList.toggle('beside', beside);
  const s = beside ? besideFits : belowFits;
  const sharp = !view.fit && s.whole >= 1 && s.whole / s.dpr >= Math.min(1, s.fit);
  let shownW;
  let shownH;
  if (sharp) {
    shownW = (W * s.whole) / s.dpr;
    shownH = (H * s.whole) / s.dpr;
  } else {
    shownW = Math.max(W / 4, Math.floor(W * s.fit));
    shownH = (shownW * H) / W;
  }
  state.scale = shownW / W;
  state.deviceScale = sharp ? s.whole : null;
  state.shownWidth = Math.round(shownW);
  state.shownHeight = Math.round(shownH);
  canvas.classList.toggle('smooth', !sharp);
  factorSet(sharp ? 1 : Math.max(1, Math.floor(s.fit * s.dpr)));
  canvas.style.width = shownW + 'px';
  canvas.style.height = shownH + 'px';
  // Whole device pixels: the screen's corner on a device pixel too.
  canvas.style.transform = '';
  if (sharp) {
    const r = canvas.getBoundingClientRect();
    const off = (v) => (Math.round(v * s.dpr) - v * s.dpr) / s.dpr;
    const dx = off(r.left);
    const dy = off(r.top);
    if (dx !== 0 || dy !== 0) canvas.style.transform = `translate(${dx}px, ${dy}px)`;
  }
}

// Again when the window, the fullscreen or the device pixel ratio change
// (a window moved to another monitor, a zoom).
let ratioQuery = null;
function ratioWatch() {
  if (ratioQuery) ratioQuery.removeEventListener('change', ratioChanged);
  ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  ratioQuery.addEventListener('change', ratioChanged);
}
function ratioChanged() {
  ratioWatch();
  layout();
}
ratioWatch();
window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
