// The records' storage checked before the program reads it: an entry it cannot use is kept aside, never in the way.

// How the program's file system keeps a folder in IndexedDB: a database
// named after the folder, one entry per path in this store.
const kStore = 'FILE_DATA';
// Where entries that could not be used are kept, as they were.
const kAsideDatabase = 'quindel.kept-aside';
const kAsideStore = 'entries';
const kFileType = 0o170000;
const kFile = 0o100000;
const kFolder = 0o040000;

const kKeptAside = 'Your stored records could not be read; they were kept aside in this browser, and the game starts without them.';

function requestDone(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// True when `text` (the record file's bytes) is twelve entries of a label,
// a number of at most five digits and a time word, as the game writes it
// (a DOS end-of-file mark may end it).
export function recordTextReadable(bytes) {
  let text = '';
  for (const b of bytes) {
    if (b === 0x1A) break;
    if (b < 0x09 || (b > 0x0D && b < 0x20) || b > 0x7E) return false;
    text += String.fromCharCode(b);
  }
  const words = text.split(/\s+/).filter((w) => w !== '');
  if (words.length !== 36) return false;
  for (let i = 1; i < 36; i += 3) if (!/^\d{1,5}$/.test(words[i])) return false;
  return true;
}

// True when `value`, stored at `key`, can be given back as a file or
// folder, and a file's contents, if it is the record file, read.
export function entryUsable(key, value) {
  if (!value || typeof value !== 'object') return false;
  if (!(value.timestamp instanceof Date) || Number.isNaN(value.timestamp.getTime())) return false;
  if (typeof value.mode !== 'number') return false;
  const type = value.mode & kFileType;
  if (type === kFolder) return true;
  const contents = value.contents;
  if (type !== kFile || !ArrayBuffer.isView(contents)) return false;
  const bytes = new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
  return !/\.SCR$/i.test(String(key)) || recordTextReadable(bytes);
}

function databaseOpen(name, upgrade) {
  const request = indexedDB.open(name);
  if (upgrade) request.onupgradeneeded = () => upgrade(request.result);
  return requestDone(request);
}

// Sets aside what of the folder's storage cannot be used; resolves to the
// line that says so, or ''.
export async function storeCheck(folder) {
  if (typeof indexedDB === 'undefined') return '';
  const known = indexedDB.databases ? await indexedDB.databases() : null;
  if (known && !known.some((d) => d.name === folder)) return '';
  const db = await databaseOpen(folder);
  try {
    if (!db.objectStoreNames.contains(kStore)) return '';
    const store = db.transaction(kStore, 'readonly').objectStore(kStore);
    const [keys, values] = await Promise.all([requestDone(store.getAllKeys()), requestDone(store.getAll())]);
    const bad = [];
    keys.forEach((key, i) => { if (!entryUsable(key, values[i])) bad.push({ key, value: values[i] }); });
    if (bad.length === 0) return '';
    const aside = await databaseOpen(kAsideDatabase, (d) => d.createObjectStore(kAsideStore));
    try {
      const when = new Date().toISOString();
      const keep = aside.transaction(kAsideStore, 'readwrite');
      for (const { key, value } of bad) keep.objectStore(kAsideStore).put(value, `${when} ${key}`);
      await new Promise((resolve, reject) => { keep.oncomplete = resolve; keep.onerror = () => reject(keep.error); });
    } finally {
      aside.close();
    }
    // Kept: now out of the way.
    const drop = db.transaction(kStore, 'readwrite');
    for (const { key } of bad) drop.objectStore(kStore).delete(key);
    await new Promise((resolve, reject) => { drop.oncomplete = resolve; drop.onerror = () => reject(drop.error); });
    return kKeptAside;
  } finally {
    db.close();
  }
}
