// The overlay and the controls around the screen: status line, program's console, closing lines, buttons, sensitivity.
import { $, state } from './state.js';
import { input, kEscape } from './input.js';

const kSensitivityKey = 'quindel.sensitivity';

const kAnsiColours = { 31: '#f55', 32: '#5f5', 33: '#ff5', 34: '#66f', 35: '#f5f', 36: '#5ff', 37: '#fff' };
// The program's console text as HTML, its colour escapes as colours.
function consoleHtml(text) {
  const escaped = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  let html = '';
  let colour = null;
  const parts = text.split(/\x1b\[([0-9;?]*)([A-Za-z])/);
  for (let i = 0; i < parts.length; i += 3) {
    if (parts[i]) html += colour ? `<span style="color:${colour}">${escaped(parts[i])}</span>` : escaped(parts[i]);
    if (i + 2 < parts.length && parts[i + 2] === 'm') {
      const codes = parts[i + 1].split(';').map(Number);
      for (const c of codes) colour = kAnsiColours[c] || (c === 0 ? null : colour);
    }
  }
  return html;
}

// A line the program printed.
export function print(line) {
  state.consoleText += line.replace(/\r$/, '') + '\n';
  const pre = $('console');
  pre.hidden = false;
  pre.innerHTML = consoleHtml(state.consoleText);
}

export function status(text) {
  $('status').textContent = text;
}

export function consoleClear() {
  state.consoleText = '';
  $('console').hidden = true;
  $('console').textContent = '';
}

// The program's closing lines over the screen, with "play again".
export function closingShow() {
  $('closing').innerHTML = consoleHtml(state.consoleText.trim());
  $('console').hidden = true;
  $('ended').hidden = false;
}

// The game's start covers gone.
export function coversHide() {
  $('overlay').hidden = true;
  $('ended').hidden = true;
}

// The page for the usage screen: no screen, no game's controls.
export function usageLayout() {
  $('overlay').hidden = true;
  $('stage').hidden = true;
  for (const id of ['usage-link', 'esc', 'quit', 'fullscreen']) $(id).hidden = true;
  $('game-link').hidden = false;
}

// The mouse sensitivity chosen (the program's argument), remembered.
export function sensitivity() {
  const value = $('sensitivity').value;
  return ['1', '2', '3', '4'].includes(value) ? value : '2';
}

const sensitivitySelect = $('sensitivity');
try {
  const saved = localStorage.getItem(kSensitivityKey);
  if (['1', '2', '3', '4'].includes(saved)) sensitivitySelect.value = saved;
} catch (e) { /* storage refused: the default stays */ }
sensitivitySelect.addEventListener('change', () => {
  try { localStorage.setItem(kSensitivityKey, sensitivitySelect.value); } catch (e) { /* not kept */ }
});

$('esc').addEventListener('click', () => { if (state.running) input.keys.push(kEscape); });
$('quit').addEventListener('click', () => { if (state.running) input.quit = true; });
$('fullscreen').addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else $('stage').requestFullscreen().catch((err) => status('Fullscreen was refused: ' + err.message));
});
