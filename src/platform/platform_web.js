// SPDX-License-Identifier: MIT
// The JavaScript half of the browser platform (platform_web.cpp), run inside the game's module:
// standard output and error go to the page's terminal, typed lines and keys come from it, and the
// folder that holds Kestrune.sav is kept in the browser's storage (IndexedDB).
//
// The page creates the module with:
//   terminal           { write(bytes), writeError(bytes), readLine(), readKey() }: readLine()
//                      resolves to the next typed line with its newline, readKey() when one key
//                      has been pressed; neither resolves once the page has dropped the game
//   oneTab             true when the page holds its one-tab lock, false where the browser has none
//   onSaveNotKept      called with the browser's reason when the storage would not keep a save;
//                      the game goes on, and the storage and the game's folder are as before
// The module gives the page:
//   play()             runs one game; resolves to its exit status
//   readSave()         the bytes of the game's last save (kept in storage or not), or of the
//                      Kestrune.sav it started with, or null
//   replaceSave(bytes) puts those bytes in storage as Kestrune.sav; resolves to '' or the reason
//                      it could not be kept
//   storageFailure     '' or why the stored folder could not be read (the game then starts anew)

const kestruneFolder = '/kestrune';
const kestruneSaveFile = kestruneFolder + '/Kestrune.sav';

// The bytes of one write reach the page together, once the game stops to wait or ends. Queuing
// them cannot fail, so a write to standard output never fails on the page.
function kestruneDevice(show) {
  let pending = [];
  return (byte) => {
    if (pending.length === 0) {
      queueMicrotask(() => {
        const bytes = Uint8Array.from(pending);
        pending = [];
        show(bytes);
      });
    }
    pending.push(byte);
  };
}

// The game's answers come through standard_input(), never from the standard input device.
Module.stdin = () => null;
Module.stdout = kestruneDevice((bytes) => Module.terminal.write(bytes));
Module.stderr = kestruneDevice((bytes) => Module.terminal.writeError(bytes));

let kestruneTyped = new Uint8Array(0);

async function kestruneReadTyped(buffer, capacity) {
  while (kestruneTyped.length === 0) {
    kestruneTyped = new TextEncoder().encode(await Module.terminal.readLine());
  }
  const count = Math.min(capacity, kestruneTyped.length);
  HEAPU8.set(kestruneTyped.subarray(0, count), buffer);
  kestruneTyped = kestruneTyped.subarray(count);
  return count;
}

// The browser's words for an error, without a final period: the game adds its own.
function kestruneDescribe(error) {
  return String((error && (error.message || error.name)) || error).replace(/\.$/, '');
}

// IDBFS copies the folder in one IndexedDB transaction, but it listens only for the
// transaction's errors and its completion, and lets the rest of the transaction go on after an
// error. A transaction that the browser aborts as it commits (over quota) gives neither, so the
// copy would never end; and a failed request would leave a mix of old and new files. Here a copy
// also ends on an abort, and its first error aborts the whole transaction: storage keeps the old
// folder or the new one.
function kestruneGuardStorage() {
  const reconcile = IDBFS.reconcile;
  IDBFS.reconcile = (source, destination, callback) => {
    const database = source.type === 'remote' ? source.db : destination.db;
    let transaction = null;
    let failed = false;
    let queuing = true; // IDBFS is still queuing the transaction's requests
    const abort = () => {
      try {
        transaction.abort();
      } catch (finished) {
        // It has ended already: nothing more of it can commit.
      }
    };
    let settled = false;
    const settle = (error) => {
      if (settled) return;
      settled = true;
      failed = Boolean(error);
      // IDBFS queues its later requests without a check, so the abort waits until it is done.
      if (failed && transaction && !queuing) abort();
      callback(error);
    };
    database.transaction = (...args) => {
      transaction = IDBDatabase.prototype.transaction.apply(database, args);
      transaction.addEventListener('abort', () =>
        settle(transaction.error || new Error('the browser cancelled the write')),
      );
      return transaction;
    };
    try {
      reconcile(source, destination, settle);
    } finally {
      delete database.transaction;
      queuing = false;
      if (failed && transaction) abort();
    }
  };
}

// Copies the folder into IndexedDB (populate: out of it); resolves to '' or the browser's reason.
function kestruneSync(populate) {
  return new Promise((resolve) => FS.syncfs(populate, (error) => resolve(error ? kestruneDescribe(error) : '')));
}

// The save that the storage would not keep, for Download save, until a later one is kept.
let kestruneUnkeptSave = null;

// The game's save, once written in memory. When the storage will not keep it, the folder in
// memory is put back as the storage holds it, and the page hears at once. Storage that could not
// be read at the start may hold a character the game never saw: copying the folder would put
// the new save in its place, so it is left alone and the save can only be downloaded.
async function kestruneKeepSave() {
  const failure = Module.storageFailure ? 'it was not readable at the start' : await kestruneSync(false);
  kestruneUnkeptSave = failure ? FS.readFile(kestruneSaveFile) : null;
  if (failure) {
    if (!Module.storageFailure) await kestruneSync(true);
    if (Module.onSaveNotKept) Module.onSaveNotKept(failure);
  }
  return failure;
}

Module.storageFailure = '';
Module.preRun = [].concat(Module.preRun || [], () => {
  kestruneGuardStorage();
  FS.mkdir(kestruneFolder);
  FS.mount(IDBFS, {}, kestruneFolder);
  FS.chdir(kestruneFolder);
  // The game starts only once the stored folder has been read.
  addRunDependency('kestrune-storage');
  kestruneSync(true).then((failure) => {
    Module.storageFailure = failure;
    removeRunDependency('kestrune-storage');
  });
});

Module.play = () => ccall('main', 'number', [], [], { async: true });

Module.readSave = () =>
  kestruneUnkeptSave || (FS.analyzePath(kestruneSaveFile).exists ? FS.readFile(kestruneSaveFile) : null);

// Like a save, a loaded file never replaces a stored folder that could not be read.
Module.replaceSave = async (bytes) => {
  FS.writeFile(kestruneSaveFile, bytes);
  return Module.storageFailure ? 'it was not readable at the start' : kestruneSync(false);
};
