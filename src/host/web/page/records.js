// The records: the program's record folder kept in the browser's storage (IndexedDB).
import { state } from './state.js';
import { status } from './controls.js';

export const kRecordsFolder = '/records';  // the web host saves the records here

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
  instance.FS.syncfs(false, (error) => {
    state.recordSyncing = false;
    if (error) status('Your records could not be kept in this browser: ' + error);
    else ++state.recordSyncs;
    if (state.recordSyncAgain) {
      state.recordSyncAgain = false;
      recordsSync();
    }
  });
}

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
  m.FS.syncfs(true, (error) => {
    if (error) status('Your stored records could not be read: ' + error);
    m.removeRunDependency('records');
  });
}
