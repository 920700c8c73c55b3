// The records: the program's record folder kept in the browser's storage (IndexedDB).
import { state } from './state.js';
import { status } from './controls.js';

export const kRecordsFolder = '/records';  // the web host saves the records here

let program = null;  // the instance whose folder is kept

// The record file is replaced whole (a new file renamed over it) or
// written in place: either way a rename or a close after writing under the
// storage's folder marks it for copying at the next retrace.
let recordsDirty = false;
const inRecords = (p) => typeof p === 'string' && p.startsWith(kRecordsFolder + '/');
function recordsWatch(fs) {
  const rename = fs.rename;
  fs.rename = (from, to) => {
    rename(from, to);
    if (inRecords(to)) recordsDirty = true;
  };
  const close = fs.close;
  fs.close = (stream) => {
    const written = inRecords(stream.path) && (stream.flags & 3) !== 0;
    close(stream);
    if (written) recordsDirty = true;
  };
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
  recordsWatch(m.FS);
  m.addRunDependency('records');
  m.FS.syncfs(true, (error) => {
    if (error) status('Your stored records could not be read: ' + error);
    m.removeRunDependency('records');
  });
}
