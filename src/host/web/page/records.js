// The records: the program's record folder kept in the browser's storage (IndexedDB), shared by the site's tabs.
import { state, status } from './state.js';
import { storeCheck } from './records_store.js';

export const kRecordsFolder = '/records';  // the web host saves the records here
// Tabs of the site tell each other of a save through this channel, and
// copy between the program's folder and the storage under this lock.
const kChannel = 'quindel.records';
const kLock = 'quindel.records';
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kChannel) : null;
const locked = (work) => (navigator.locks ? navigator.locks.request(kLock, work) : work());
const syncfs = (m, populate) => new Promise((resolve, reject) => m.FS.syncfs(populate, (e) => (e ? reject(e) : resolve())));

let program = null;  // the instance whose folder is kept

// The program says when it has saved the record file (page_records_saved);
// the storage copies it at the next retrace.
let recordsDirty = false;
export function recordsSaved() {
  recordsDirty = true;
}

export function recordsSyncIfDirty() {
  if (!recordsDirty) return;
  recordsDirty = false;
  recordsSync();
}

function recordsSync() {
  if (!program) return;
  if (state.recordSyncing) {
    state.recordSyncAgain = true;
    return;
  }
  state.recordSyncing = true;
  const instance = program;
  locked(() => syncfs(instance, false)).then(() => {
    ++state.recordSyncs;
    if (channel) channel.postMessage('saved');
  }, (error) => {
    status('Your records could not be kept in this browser: ' + error);
  }).finally(() => {
    state.recordSyncing = false;
    if (state.recordSyncAgain) {
      state.recordSyncAgain = false;
      recordsSync();
    }
  });
}

// Another tab saved: this tab's copy of the folder is brought up to date,
// so that its next save merges with what is stored now (the game merges
// with the file it saves over) and its next game shows it.
let refreshing = false;
async function recordsRefresh() {
  if (!program || refreshing) return;
  refreshing = true;
  const instance = program;
  try {
    await locked(async () => {
      if (recordsDirty || state.recordSyncing || instance !== program) return;
      await syncfs(instance, true);
    });
    ++state.recordRefreshes;
  } catch (error) {
    status('The records another tab kept could not be read: ' + error);
  } finally {
    refreshing = false;
  }
}
if (channel) channel.onmessage = () => recordsRefresh();

// True once every write of the record file has reached the storage.
export const recordsSettled = () => !recordsDirty && !state.recordSyncing;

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
  }, () => {}).then(() => locked(() => syncfs(m, true))).catch((error) => {
    status('Your stored records could not be read (' + error + '); the game starts without them.');
  }).finally(() => m.removeRunDependency('records'));
}
