// Runs on the page: playing one (the kept record run, a file opened or dropped, a #run= link) with
// its claim and what the replay proved side by side, and the record run shared as a link or a file.
// playRun(text) is the one call other pages' links use (#run= opens straight into it).
import { $, state, observers } from './state.js';
import { programStart, program } from './calls.js';
import { coversHide, status } from './controls.js';
import { soundWake } from './sound.js';
import { kRecordsFolder } from './records.js';

const kMaxRun = 64 * 1024;            // what the program reads of a run at most
const kRunFile = '/replay.run';       // where the replayed run goes in the program's files
const kKeptRun = kRecordsFolder + '/quindel.run';  // the web host keeps the record run there
const kMagic = '#@ quindel-run ';

// Ticks as the game shows them: seconds and hundredths.
export function tickShown(ticks) {
  const two = (n) => String(n % 100).padStart(2, '0');
  return `${two(Math.floor(ticks / 56))}:${two(Math.floor((ticks % 56) * 100 / 56))}`;
}

// The RECORD(20) a run's header claims (0: none), or null when the text is no run.
export function runClaim(text) {
  if (typeof text !== 'string' || text.length > kMaxRun || !text.startsWith(kMagic)) return null;
  const m = /^#@ record (\d+|none)\r?$/m.exec(text);
  if (!m) return null;
  return m[1] === 'none' ? 0 : Number(m[1]);
}

const shown = (ticks) => (ticks ? tickShown(ticks) : 'none');

function note(text) {
  $('replay-note').textContent = text;
  $('replay-note').hidden = !text;
}

// Checks the run in `text` (replayed unseen, as fast as the page goes), shows its claimed and
// proved RECORD(20) side by side, then plays it on the page's screen in real time, with its sound;
// the player's mouse and keys do not reach the game (ESC stops it). Resolves once the replay has
// started; false when the text is no run.
export async function playRun(text) {
  const claimed = runClaim(text);
  if (claimed === null) {
    status('This is not a run of quindel.');
    return false;
  }
  if (state.running) return false;
  coversHide();
  $('replay-cover').hidden = true;
  const prepare = (m) => m.FS.writeFile(kRunFile, text);
  note(`Checking the run: it claims RECORD(20) ${shown(claimed)}...`);
  const checked = new Promise((resolve) => { state.replay = { claimed, replayed: null, checked: resolve }; });
  await soundWake();
  await programStart(['--verify', kRunFile], false, prepare);
  const replayed = await checked;
  if (replayed === null) return false;  // the program refused it (said on the status line)
  note(`Claimed RECORD(20) ${shown(claimed)}, replayed ${shown(replayed)}: ` +
    (replayed === claimed ? 'the replay proves the claim.' : 'the replay does NOT prove the claim.'));
  state.replay = { claimed, replayed, checked: null };
  await programStart(['--replay', kRunFile], false, prepare);
  return true;
}

// The check has ended: what it proved (the replay follows, without the closing lines between);
// the replay has ended: nothing more.
function replayEnded() {
  const replay = state.replay;
  if (!replay || !program) return false;
  if (!replay.checked) {
    state.replay = null;
    return false;
  }
  const report = program.UTF8ToString(program._web_replay_report()).split(' ').map(Number);
  const ok = state.ended && state.ended.status === 0 && report.length === 2;
  replay.checked(ok ? report[0] : null);
  return ok;
}
observers.ended = replayEnded;
observers.saved = keptRunLook;

// --- sharing the record run ---

function base64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function bytesOf(code) {
  const binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export async function runCompress(text) {
  const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return base64url(new Uint8Array(await new Response(stream).arrayBuffer()));
}

// The run a link carries, read no further than a run may be long; null when it is none.
export async function runDecompress(code) {
  try {
    const reader = new Blob([bytesOf(code)]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > kMaxRun) {
        reader.cancel();
        return null;
      }
      chunks.push(value);
    }
    return new TextDecoder().decode(await new Blob(chunks).arrayBuffer());
  } catch (e) {
    return null;
  }
}

// The page's address with the run in its fragment.
export async function runLink(text) {
  return `${location.origin}${location.pathname}#run=${await runCompress(text)}`;
}

let keptRun = null;  // the record run's text, as last seen

function keptRunShow(text, fresh) {
  keptRun = text;
  $('watch-record').hidden = false;
  if (!fresh) return;
  // Offered on the results screen of a record.
  const download = $('download-run');
  if (download.href) URL.revokeObjectURL(download.href);
  download.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  $('run-share').hidden = false;
  if (observers.recordRun) observers.recordRun(text);
}

// The program saved its records, or the record run beside them.
function keptRunLook() {
  if (!program) return;
  try {
    const text = new TextDecoder().decode(program.FS.readFile(kKeptRun));
    if (text !== keptRun && runClaim(text) !== null) keptRunShow(text, true);
  } catch (e) { /* no record run yet */ }
}

// The record run kept in the browser's storage by an earlier game (the record folder's IndexedDB).
function keptRunLoad() {
  let open;
  try { open = indexedDB.open(kRecordsFolder); } catch (e) { return; }
  open.onupgradeneeded = () => open.transaction.abort();  // nothing stored yet: make nothing
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) return db.close();
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(kKeptRun);
    get.onsuccess = () => {
      const entry = get.result;
      if (entry && entry.contents) {
        const text = new TextDecoder().decode(entry.contents);
        if (runClaim(text) !== null && keptRun === null) keptRunShow(text, false);
      }
      db.close();
    };
  };
}

async function runFileOpen(file) {
  if (!file) return;
  if (file.size > kMaxRun) {
    status('That file is too large to be a run of quindel (at most 64 KB).');
    return;
  }
  await playRun(await file.text());
}

$('watch-record').addEventListener('click', () => { if (keptRun) playRun(keptRun); });
$('run-file').addEventListener('change', (e) => runFileOpen(e.target.files[0]));
$('stage').addEventListener('dragover', (e) => e.preventDefault());
$('stage').addEventListener('drop', (e) => {
  e.preventDefault();
  runFileOpen(e.dataTransfer.files[0]);
});
$('copy-link').addEventListener('click', async () => {
  if (!keptRun) return;
  const link = await runLink(keptRun);
  $('run-link').value = link;
  $('run-link').hidden = false;
  try {
    await navigator.clipboard.writeText(link);
    status('The link to this run is copied.');
  } catch (e) {
    status('Copy the link to this run from the field beside the button.');
  }
});

// A link with #run=: the run waits behind a click (sound needs one); the fragment stays, so a
// reload opens it again.
export async function linkedRunOffer() {
  if (!location.hash.startsWith('#run=')) return false;
  const text = await runDecompress(location.hash.slice(5));
  const claimed = runClaim(text);
  if (claimed === null) {
    status('The run in this link could not be read.');
    return false;
  }
  $('overlay').hidden = true;
  $('replay-claim').textContent = `It claims RECORD(20) ${shown(claimed)}.`;
  $('replay-cover').hidden = false;
  $('watch-link').onclick = () => playRun(text);
  return true;
}

keptRunLoad();
