// Mouse and keyboard gathered between retraces, the pointer lock, and each retrace's input taken whole.
import { state } from './state.js';
import { canvas } from './screen.js';

// What came since the last retrace. Touch writes its own part
// (touchButtons, touchZone) and calls buttonsChanged.
export const input = {
  dx: 0, dy: 0,        // CSS pixels not yet given (fractions kept)
  buttons: 0, pressed: 0,
  mouseButtons: 0, touchButtons: 0,
  shift: false, shiftPressed: false,
  shiftHeldFor: 0,     // retraces SHIFT stays down for the starting click
  keys: [],
  quit: false,
  touchZone: 0,
};

export function buttonsChanged() {
  const before = input.buttons;
  input.buttons = input.mouseButtons | input.touchButtons;
  input.pressed |= input.buttons & ~before;
}

// A retrace's input, named as the web host's PageInput names its fields.
export function inputTake() {
  const wholeX = Math.trunc(input.dx);
  const wholeY = Math.trunc(input.dy);
  input.dx -= wholeX;
  input.dy -= wholeY;
  let shift = input.shift;
  if (input.shiftHeldFor > 0) {
    --input.shiftHeldFor;
    shift = true;
  }
  const taken = {
    dx: wholeX, dy: wholeY,
    buttons: input.buttons, pressed: input.pressed,
    shift: shift ? 1 : 0, shift_pressed: input.shiftPressed ? 1 : 0,
    quit: input.quit ? 1 : 0,
    touch_zone: input.touchZone,
    screen_width: state.shownWidth,
    screen_height: state.shownHeight,
    keys: input.keys,
  };
  input.pressed = 0;
  input.shiftPressed = false;
  input.keys = [];
  return taken;
}

export function inputReset() {
  Object.assign(input, {
    dx: 0, dy: 0, buttons: 0, pressed: 0, mouseButtons: 0, touchButtons: 0,
    shift: false, shiftPressed: false, shiftHeldFor: 0, keys: [], quit: false, touchZone: 0,
  });
}

// The game's key codes, by the browser's key name: the only key table of
// the browser edition (the web host passes the codes on as they are).
export const kEscape = 0x1B;
const kKeys = {
  Enter: 0x0D, Backspace: 0x08, Tab: 0x09, ' ': 0x20,
  ArrowUp: 0x110, ArrowDown: 0x111, ArrowLeft: 0x112, ArrowRight: 0x113,
  Insert: 0x114, Delete: 0x115, Home: 0x116, PageUp: 0x118, PageDown: 0x119,
};
for (let n = 1; n <= 10; ++n) kKeys['F' + n] = 0x100 + n - 1;

// The game's code for a key the browser names `key`, or undefined.
export function keyCode(key) {
  const code = kKeys[key];
  if (code !== undefined) return code;
  if (key.length === 1 && key > ' ' && key <= '~') return key.charCodeAt(0);
  return undefined;
}

const buttonBit = (button) => (button === 0 ? 1 : button === 2 ? 2 : 0);
const locked = () => document.pointerLockElement === canvas;
// Without Pointer Lock (refused, or not offered) the mouse still plays
// while it is over the screen.
let lockRefused = false;
const mouseInGame = () => state.running && (locked() || lockRefused);

export function lockTake() {
  if (!canvas.requestPointerLock || state.touch) {
    lockRefused = true;
    return;
  }
  try {
    const request = canvas.requestPointerLock();
    if (request && request.catch) request.catch(() => { lockRefused = true; });
  } catch (e) {
    lockRefused = true;
  }
}

export function lockLeave() {
  if (document.pointerLockElement) document.exitPointerLock();
}

canvas.addEventListener('mousedown', (e) => {
  e.preventDefault();
  if (!state.running) return;
  if (!locked() && !lockRefused) {
    // This click only hands the mouse back to the game.
    lockTake();
    return;
  }
  input.mouseButtons |= buttonBit(e.button);
  buttonsChanged();
});
document.addEventListener('mouseup', (e) => {
  input.mouseButtons &= ~buttonBit(e.button);
  buttonsChanged();
});
document.addEventListener('mousemove', (e) => {
  if (!mouseInGame()) return;
  if (!locked() && e.target !== canvas) return;
  input.dx += e.movementX;
  input.dy += e.movementY;
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
document.addEventListener('pointerlockchange', () => {
  state.pointerLocked = locked();
  if (!state.pointerLocked) {
    // Leaving the lock lets go of the buttons; it is not the game's ESC.
    input.mouseButtons = 0;
    buttonsChanged();
  }
});
document.addEventListener('pointerlockerror', () => { lockRefused = true; });

document.addEventListener('keydown', (e) => {
  if (e.key === 'Shift') {
    input.shift = true;
    input.shiftPressed = true;
    return;
  }
  if (!state.running || e.target.tagName === 'SELECT') return;
  if (e.key === 'Escape') {
    // The browser's Esc leaves the lock; only an Esc it passes on while
    // the game holds the mouse is the game's.
    if (locked()) {
      input.keys.push(kEscape);
      e.preventDefault();
    }
    return;
  }
  if (e.ctrlKey || e.altKey || e.metaKey) return;
  const code = keyCode(e.key);
  if (code === undefined) return;
  input.keys.push(code);
  e.preventDefault();
});
document.addEventListener('keyup', (e) => {
  if (e.key === 'Shift') input.shift = false;
});
window.addEventListener('blur', () => {
  input.shift = false;
  input.mouseButtons = 0;
  buttonsChanged();
});
