// The hall of fame, when a board serves the page (it answers api/health): its top 20 by RECORD(20) and
// the best laps beside the game, each with a link that watches the run in the page's replay, and after a
// record a form that submits the record run under a name, kept with its token in the browser's storage.
// Everything from the board is put on the page as text. A board says it serves the page with a cookie
// (quindel-board=1) on it, so a plain static host is asked nothing, and nothing shows.
import { $, observers } from './state.js';
import { playRun } from './replay.js';

const kShown = 20;
const kKept = 'quindel-board';  // localStorage: {"name": ..., "token": ...}

let recordRun = null;  // the record run set on this page, not yet submitted

function kept() {
  try {
    const found = JSON.parse(localStorage.getItem(kKept) || '{}');
    return typeof found === 'object' && found ? found : {};
  } catch (e) {
    return {};
  }
}

function keep(name, token) {
  const before = kept();
  const tokens = typeof before.tokens === 'object' && before.tokens ? before.tokens : {};
  if (token) tokens[name.toLowerCase()] = token;
  try {
    localStorage.setItem(kKept, JSON.stringify({ name, tokens }));
  } catch (e) { /* storage refused: the name is asked for again next time */ }
}

function cell(row, text) {
  const td = document.createElement('td');
  td.textContent = text;
  row.append(td);
  return td;
}

function watchCell(row, id) {
  const link = document.createElement('a');
  link.href = `api/runs/${encodeURIComponent(id)}`;
  link.textContent = 'watch';
  link.className = 'watch';
  link.addEventListener('click', async (e) => {
    e.preventDefault();
    const got = await fetch(link.href);
    if (got.ok) playRun(await got.text());
  });
  cell(row, '').append(link);
}

function boardShow(board) {
  const records = $('hall-records');
  records.replaceChildren();
  for (const entry of (board.records || []).slice(0, kShown)) {
    const row = document.createElement('tr');
    cell(row, String(entry.place));
    cell(row, String(entry.name)).className = 'name';
    cell(row, String(entry.shown));
    watchCell(row, entry.id);
    records.append(row);
  }
  const laps = $('hall-laps');
  laps.replaceChildren();
  for (const entry of board.laps || []) {
    const row = document.createElement('tr');
    cell(row, `lap ${entry.lap}`);
    cell(row, String(entry.name)).className = 'name';
    cell(row, String(entry.shown));
    watchCell(row, entry.id);
    laps.append(row);
  }
  $('hall-empty').hidden = (board.records || []).length + (board.laps || []).length > 0;
}

async function boardLoad() {
  try {
    const got = await fetch('api/board', { cache: 'no-store' });
    if (got.ok) boardShow(await got.json());
  } catch (e) { /* the board is away for now: the table stays as it was */ }
}

function said(text) {
  $('hall-said').textContent = text;
}

async function submit(e) {
  e.preventDefault();
  const name = $('hall-name').value.trim();
  if (!recordRun || !name) return;
  const token = (kept().tokens || {})[name.toLowerCase()];
  $('hall-send').disabled = true;
  try {
    const got = await fetch('api/runs', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(token ? { name, token, run: recordRun } : { name, run: recordRun }),
    });
    const answer = await got.json().catch(() => ({}));
    if (got.status === 201) {
      keep(answer.name || name, answer.token);
      recordRun = null;
      $('hall-submit').hidden = true;
      said(answer.place ? `On the board at place ${answer.place}.` : 'On the board.');
      await boardLoad();
    } else {
      said(String(answer.error || `The board refused it (${got.status}).`));
    }
  } catch (err) {
    said('The board could not be reached.');
  } finally {
    $('hall-send').disabled = false;
  }
}

// A record set on this page: offer it to the board.
function recordOffer(text) {
  recordRun = text;
  $('hall-name').value = kept().name || '';
  said('');
  $('hall-submit').hidden = false;
}

async function hallStart() {
  if (!document.cookie.split(/;\s*/).includes('quindel-board=1')) return;
  try {
    const health = await fetch('api/health', { cache: 'no-store' });
    if (!health.ok || !(await health.json()).status) return;
  } catch (e) {
    return;
  }
  $('hall').hidden = false;
  $('hall-submit').addEventListener('submit', submit);
  observers.recordRun = recordOffer;
  await boardLoad();
}

if (location.protocol !== 'file:') hallStart();
