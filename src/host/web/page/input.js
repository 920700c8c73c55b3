// Mouse and keyboard gathered between retraces, the pointer lock, and each retrace's input taken whole.
import { $, state, status } from './state.js';
import { canvas } from './screen.js';
import { stripCounts } from './touch_strip.js';

// What came since the last retrace. Touch writes its own part
// (touchButtons, stripZone, stripHeld) and calls buttonsChanged.
export const input = {
  dx: 0, dy: 0,        // CSS pixels not yet given (fractions kept)
  buttons: 0, pressed: 0,
  mouseButtons: 0, touchButtons: 0,
  shift: false, shiftPressed: false,
  shiftHeldFor: 0,     // retraces SHIFT stays down for the starting click
  keys: [],
  quit: false,
  sensitivity: 2,      // the game's mouse sensitivity
  stripZone: 0,        // the zone the strip takes the player to, 0: none
  stripHeld: false,    // a finger on the strip
};

export function buttonsChanged() {
  const before = input.buttons;
  input.buttons = input.mouseButtons | input.touchButtons;
  input.pressed |= input.buttons & ~before;
}

// A retrace's input, named as the web host's PageInput names its fields;
// the player stands at `mouseX`.
export function inputTake(mouseX) {
  const wholeX = Math.trunc(input.dx);
  const wholeY = Math.trunc(input.dy);
  input.dx -= wholeX;
  input.dy -= wholeY;
  let shift = input.shift;
  if (input.shiftHeldFor > 0) {
    --input.shiftHeldFor;
    shift = true;
  }
  // A zone chosen on the strip stays chosen until the player is there,
  // however short the tap.
  const touchCounts = stripCounts(input.stripZone, mouseX, input.sensitivity);
  if (touchCounts === 0 && !input.stripHeld) input.stripZone = 0;
  const taken = {
    dx: wholeX, dy: wholeY,
    buttons: input.buttons, pressed: input.pressed,
    shift: shift ? 1 : 0, shift_pressed: input.shiftPressed ? 1 : 0,
    quit: input.quit ? 1 : 0,
    touch_counts: touchCounts,
    screen_width: state.shownWidth,
    screen_height: state.shownHeight,
    keys: input.keys,
  };
  input.pressed = 0;
  input.shiftPressed = false;
  input.keys = [];
  return taken;
}

// For a new game at mouse sensitivity `sensitivity`.
export function inputReset(sensitivity) {
  Object.assign(input, {
    dx: 0, dy: 0, buttons: 0, pressed: 0, mouseButtons: 0, touchButtons: 0,
    shift: false, shiftPressed: false, shiftHeldFor: 0, keys: [], quit: false,
    sensitivity, stripZone: 0, stripHeld: false,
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
// Pointer Lock refused for good (not offered, a touch screen, a frame that
// does not allow it): the mouse then plays while it is over the screen.
// Refused once (a click too soon after leaving it): asked again at the
// next click.
let lockUnavailable = false;
let lockLostAt = -Infinity;  // performance.now() when the lock was left
const mouseInGame = () => state.running && (locked() || lockUnavailable);
// An Esc this soon after the lock was left is the one that left it.
const kLockEscMs = 500;
const kLockRefused = 'Click the screen to capture the mouse.';
const kLockNeverErrors = ['NotSupportedError', 'SecurityError', 'WrongDocumentError'];

function lockRefused(error) {
  if (error && kLockNeverErrors.includes(error.name)) {
    lockUnavailable = true;
    return;
  }
  if (state.running && !locked()) status(kLockRefused);
}

export function lockTake() {
  if (!canvas.requestPointerLock || state.touch) {
    lockUnavailable = true;
    return;
  }
  try {
    const request = canvas.requestPointerLock();
    if (request && request.catch) request.catch(lockRefused);
  } catch (e) {
    lockRefused(e);
  }
}

export function lockLeave() {
  if (document.pointerLockElement) document.exitPointerLock();
}

canvas.addEventListener('mousedown', (e) => {
  e.preventDefault();
  if (!state.running) return;
  if (!locked() && !lockUnavailable && !state.touch) {
    // This click only asks for the mouse back: the game never sees it.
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
  if (state.pointerLocked) {
    if ($('status').textContent === kLockRefused) status('');
  } else {
    // Leaving the lock lets go of the buttons; it is not the game's ESC.
    lockLostAt = performance.now();
    input.mouseButtons = 0;
    buttonsChanged();
  }
});
document.addEventListener('pointerlockerror', () => lockRefused(null));

document.addEventListener('keydown', (e) => {
  if (e.key === 'Shift') {
    input.shift = true;
    input.shiftPressed = true;
    return;
  }
  if (!state.running || e.target.tagName === 'SELECT') return;
  if (e.key === 'Escape') {
    // The browser's Esc that leaves the lock is not the game's; any other
    // Esc is, the mouse held or not.
    if (!locked() && performance.now() - lockLostAt < kLockEscMs) return;
    input.keys.push(kEscape);
    e.preventDefault();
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
