// The records: the program's record folder kept in the browser's storage (IndexedDB), shared by the site's tabs.
import { state, status, observers } from './state.js';
import { storeCheck } from './records_store.js';

export const kRecordsFolder = '/records';  // the web host saves the records here
// Every save or look at the stored records, in any tab of the site, holds
// this lock: from a copy of the folder fresh from the storage until what
// was saved is back in the storage.
const kLock = 'quindel.records';
const syncfs = (m, populate) => new Promise((resolve, reject) => m.FS.syncfs(populate, (e) => (e ? reject(e) : resolve())));

let program = null;  // the instance whose folder is kept

// Resolves, once the lock is granted, to its release.
function lockTake() {
  if (!navigator.locks) return Promise.resolve(() => {});
  return new Promise((granted, refused) => {
    navigator.locks.request(kLock, () => new Promise((release) => granted(release))).catch(refused);
  });
}

function fileBytes(m, path) {
  try {
    return { bytes: m.FS.readFile(path), time: m.FS.stat(path).mtime.getTime() };
  } catch (e) {
    return null;  // no such file yet
  }
}

// The program's hold (web_host.cpp): the lock, the instance, the file it
// reads and what it read there.
let hold = null;

export async function recordsHold(path) {
  const instance = program;
  const release = await lockTake();
  hold = { release, instance, path, fresh: false, read: null };
  try {
    await syncfs(instance, true);
    hold.fresh = true;
    ++state.recordRefreshes;
  } catch (error) {
    status('The records kept in this browser could not be read: ' + error);
  }
  hold.read = fileBytes(instance, hold.path);
}

const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

// The storage takes a file whose time differs from its own: a save within
// the millisecond of the copy it read is given a later time.
function timeAfterRead(h) {
  const now = fileBytes(h.instance, h.path);
  if (!now || !h.read || now.time > h.read.time || sameBytes(now.bytes, h.read.bytes)) return;
  h.instance.FS.utime(h.path, h.read.time + 1, h.read.time + 1);
}

export async function recordsRelease(saved) {
  const h = hold;
  if (!h) return;
  try {
    // A copy that is not what is stored would undo the others' saves.
    if (saved && !h.fresh) throw new Error('the stored records could not be read first');
    if (saved) {
      timeAfterRead(h);
      await syncfs(h.instance, false);
      ++state.recordSyncs;
    }
  } catch (error) {
    status('Your records could not be kept in this browser: ' + error);
  } finally {
    hold = null;
    h.release();
  }
  if (saved && observers.saved) observers.saved();
}

// A program that ended while holding the stored records lets them go.
export function recordsLetGo() {
  const h = hold;
  hold = null;
  if (h) h.release();
}

// True when no save or look holds the stored records.
export const recordsSettled = () => hold === null;

// Until the last game's records have reached the storage.
export async function recordsSettle() {
  while (!recordsSettled()) await new Promise((r) => setTimeout(r, 10));
}

// Before `m` runs: its record folder mounted from the storage and read.
export function recordsMount(m) {
  program = m;
  m.FS.mkdir(kRecordsFolder);
  m.FS.mount(m.FS.filesystems.IDBFS, {}, kRecordsFolder);
  m.addRunDependency('records');
  // A stored entry the storage cannot give back as a file is set aside
  // first: nothing stored can keep the game from starting.
  storeCheck(kRecordsFolder).then((line) => {
    if (line) status(line);
  }, () => {}).then(() => lockTake()).then((release) => syncfs(m, true).finally(release)).catch((error) => {
    status('Your stored records could not be read (' + error + '); the game starts without them.');
  }).finally(() => m.removeRunDependency('records'));
}
