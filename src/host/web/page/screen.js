// The canvas: the game's pictures drawn on it, and its size on the page.
import { W, H, $, state } from './state.js';

export const canvas = $('screen');
// Desynchronized: each picture goes from the canvas to the browser's
// compositor as it is drawn, not with a paint and commit of the whole page
// at the next frame; the same picture, shown sooner and for less work.
const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
const picture = context.createImageData(W, H);

// Rows [first, end) of the picture changed: `rows` holds just them, RGBA.
export function present(rows, first, end) {
  picture.data.set(rows, first * W * 4);
  context.putImageData(picture, 0, 0, 0, first, W, end - first);
}

// The largest whole scale that fits, pixelated.
export function layout() {
  const fullscreen = document.fullscreenElement === $('stage');
  const width = fullscreen ? window.innerWidth : document.documentElement.clientWidth - 16;
  let height = window.innerHeight;
  if (!fullscreen) {
    const above = $('stage').getBoundingClientRect().top + window.scrollY;
    const below = $('controls').offsetHeight + (state.touch ? $('touch').offsetHeight : 0) + 24;
    height = Math.max(200, height - Math.min(above, 120) - below);
  }
  const whole = Math.floor(Math.min(width / W, height / H));
  let shownW;
  let shownH;
  if (whole >= 1) {
    shownW = W * whole;
    shownH = H * whole;
  } else {
    // Smaller than the screen itself (a phone): the right shape, as large as fits.
    shownW = Math.floor(Math.min(width, height * W / H));
    shownH = Math.floor(shownW * H / W);
  }
  state.scale = whole >= 1 ? whole : shownW / W;
  state.shownWidth = shownW;
  state.shownHeight = shownH;
  canvas.style.width = shownW + 'px';
  canvas.style.height = shownH + 'px';
}
window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
