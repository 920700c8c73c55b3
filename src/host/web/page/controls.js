// The overlay and the controls around the screen: status line, program's console, closing lines, buttons, sensitivity.
import { $, state, status } from './state.js';
import { input, kEscape } from './input.js';
import { layout, view } from './screen.js';
import { soundLevelSet } from './sound.js';

const kSensitivityKey = 'quindel.sensitivity';
const kFitKey = 'quindel.fit';
const kVolumeKey = 'quindel.volume';  // 0..100
const kMuteKey = 'quindel.mute';      // '1': muted

// The page's settings, in the browser's storage when it lets us.
const setting = (key) => { try { return localStorage.getItem(key); } catch (e) { return null; } };
const settingKeep = (key, value) => { try { localStorage.setItem(key, value); } catch (e) { /* not kept */ } };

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

export { status };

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
  for (const id of ['esc', 'quit', 'fullscreen', 'fit', 'mute', 'volume', 'sensitivity']) {
    const e = $(id);
    (e.closest('label') || e).hidden = true;
  }
  $('game-link').hidden = false;
  $('usage-note').hidden = false;
  // Where the screen would stand.
  $('play').append($('usage-note'), $('console'));
}

// The mouse sensitivity chosen (the program's argument), remembered.
export function sensitivity() {
  const value = $('sensitivity').value;
  return ['1', '2', '3', '4'].includes(value) ? value : '2';
}

const sensitivitySelect = $('sensitivity');
if (['1', '2', '3', '4'].includes(setting(kSensitivityKey))) sensitivitySelect.value = setting(kSensitivityKey);
sensitivitySelect.addEventListener('change', () => settingKeep(kSensitivityKey, sensitivitySelect.value));

const fitSelect = $('fit');
if (setting(kFitKey) === 'fit') fitSelect.value = 'fit';
view.fit = fitSelect.value === 'fit';
fitSelect.addEventListener('change', () => {
  settingKeep(kFitKey, fitSelect.value);
  view.fit = fitSelect.value === 'fit';
  layout();
});

// Mute and volume, as the window's --volume: the gain of what the game
// sends, remembered.
const volumeInput = $('volume');
const muteButton = $('mute');
const savedVolume = Number(setting(kVolumeKey));
if (setting(kVolumeKey) !== null && savedVolume >= 0 && savedVolume <= 100) volumeInput.value = String(savedVolume);
let muted = setting(kMuteKey) === '1';
function levelShow() {
  muteButton.textContent = muted ? 'Sound off' : 'Sound on';
  muteButton.setAttribute('aria-pressed', String(muted));
  soundLevelSet(muted ? 0 : Number(volumeInput.value) / 100);
}
volumeInput.addEventListener('input', () => {
  settingKeep(kVolumeKey, volumeInput.value);
  levelShow();
});
muteButton.addEventListener('click', () => {
  muted = !muted;
  settingKeep(kMuteKey, muted ? '1' : '0');
  levelShow();
});
levelShow();

$('esc').addEventListener('click', () => { if (state.running) input.keys.push(kEscape); });
$('quit').addEventListener('click', () => { if (state.running) input.quit = true; });
// Fullscreen is the whole play area: the screen, the touch controls and
// this button, which leaves it again.
$('fullscreen').addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else $('play').requestFullscreen().catch((err) => status('Fullscreen was refused: ' + err.message));
});
document.addEventListener('fullscreenchange', () => {
  $('fullscreen').textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
});
