// SPDX-License-Identifier: MIT
// The JavaScript half of the browser platform (console_web.cpp, store_web.cpp), run inside the
// game's module: standard output and error go to the page's screen, typed lines and keys come from
// the page, and the folder that holds Kestrune.sav is kept in the browser's storage (IndexedDB).
//
// The page creates the module with:
//   screen             { write(bytes, isError), readLine(), readKey(), paced() }: write() gets standard
//                      output and standard error in the order the game wrote them; readLine()
//                      resolves to the next typed line with its newline, readKey() when one key
//                      has been pressed; neither resolves once the page has dropped the game
//   oneTab             true when the page holds its one-tab lock, false where the browser has none
//   onSaveKept         called when a save is in the browser's storage
//   onSaveNotKept      called with the browser's reason when the storage would not keep a save;
//                      the game goes on, and the storage and the game's folder are as before
//   checkOnly          true for a module that only checks save files (checkSave) or replays
//                      recordings (replay): it plays no game and never opens the browser's
//                      storage, so it cannot disturb one
// The module gives the page:
//   readSave()         the bytes of the game's last save (kept in storage or not), or of the
//                      Kestrune.sav it started with, or null
//   savedInStorage()   whether readSave() is what the browser's storage holds
//   keptCopies()       [{ name, bytes }]: the files that did not load, kept beside the save
//   replaceSave(bytes) puts those bytes in storage as Kestrune.sav; resolves to '' or the reason
//                      it could not be kept
//   storageFailure     '' or why the stored folder could not be read (the game then starts anew)
//   checkSave(bytes)   (checkOnly) { loads, level, gold }: whether the game's own loader accepts
//                      the file, and the character it holds
//   playRecorded(path) runs one game, recording it in the file at path of the module's memory
//                      (outside the stored folder), which must not exist yet; resolves to its
//                      exit status
//   readRecording(path) the bytes recorded so far at path, or null: during the game and after it
//   replay(bytes)      replays a recording: the transcript goes to write() as standard output,
//                      the verdict as standard error; resolves to 0, 1 (it departs) or 2 (not one,
//                      or beyond a recording's limits). The page runs meanwhile, and screen.paced(),
//                      when the page gives it, may return a promise that holds the replay until
//                      the page has shown what it wrote
//   cast(bytes)        writes the replay of a recording as a cast for asciinema, at the pace of
//                      a terminal's replay at speed 1: resolves to { status, cast }, the status
//                      as replay() gives it and the cast's bytes, or null when none was made; the
//                      verdict goes to write() as standard error. The page runs meanwhile
//   refusedSize(size)  '' for a recording of `size` bytes that replay() may be given, else the
//                      verdict that refuses it
//   shownName(name)    a file's name as the game's messages show one
//   addCatalog(code, bytes) adds the catalog of a language from the bytes of its .mo file: false
//                      when they are no catalog
//   useLanguage(code)  puts a language into use ('' is English): false when it has no catalog;
//                      a game records it, and a replay's verdict speaks it
//   translate(english) and translatePlural(singular, plural, count): a text in the language in
//                      use, or in English; a counted one in the form for `count`, unfilled
//   recordingLanguage(bytes) the code of the language a recording was made in, '' for English

const kestruneFolder = '/kestrune';
const kestruneSaveFile = kestruneFolder + '/Kestrune.sav';

// The bytes that the game writes reach the page together, once it stops to wait or ends, in the
// order written, standard error among standard output as on a terminal. Queuing them cannot
// fail, so a write never fails on the page. The console hands over whole pieces (kestrunePass);
// the C library's standard streams, a byte at a time, are for anything else.
let kestrunePending = [];
function kestrunePass(bytes, isError) {
  if (kestrunePending.length === 0) {
    queueMicrotask(() => {
      const pending = kestrunePending;
      kestrunePending = [];
      let start = 0;
      for (let end = 1; end <= pending.length; end++) {
        if (end === pending.length || pending[end][1] !== pending[start][1]) {
          const pieces = pending.slice(start, end).map(([piece]) => piece);
          const joined = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
          pieces.reduce((at, piece) => (joined.set(piece, at), at + piece.length), 0);
          Module.screen.write(joined, pending[start][1]);
          start = end;
        }
      }
    });
  }
  kestrunePending.push([bytes, isError]);
}
function kestrunePassFromHeap(at, size, isError) {
  kestrunePass(HEAPU8.slice(at, at + size), Boolean(isError));
}
function kestruneDevice(isError) {
  return (byte) => kestrunePass(Uint8Array.of(byte), isError);
}

// The game's answers come through standard_input(), never from the standard input device.
Module.stdin = () => null;
Module.stdout = kestruneDevice(false);
Module.stderr = kestruneDevice(true);

let kestruneTyped = new Uint8Array(0);

// Lets the page run while the game writes for long without waiting for the player, as a replay
// does: what was written reaches the page first, and the page's screen.paced(), when it has one,
// may hold the game until the page has shown it.
async function kestrunePace() {
  await new Promise((resume) => setTimeout(resume, 0));
  for (let waiting = Module.screen.paced && Module.screen.paced(); waiting; waiting = Module.screen.paced()) {
    await waiting;
  }
}

async function kestruneReadTyped(buffer, capacity) {
  while (kestruneTyped.length === 0) {
    kestruneTyped = new TextEncoder().encode(await Module.screen.readLine());
  }
  const count = Math.min(capacity, kestruneTyped.length);
  HEAPU8.set(kestruneTyped.subarray(0, count), buffer);
  kestruneTyped = kestruneTyped.subarray(count);
  return count;
}

// Waits for one key press on the page and copies the key it names, as UTF-8, into the game's
// buffer; a page that does not say which key counts as Enter. Returns the count of bytes.
async function kestruneReadKey(buffer, capacity) {
  const key = await Module.screen.readKey();
  return stringToUTF8(typeof key === 'string' && key !== '' ? key : '\n', buffer, capacity);
}

// The browser's words for an error, without a final period: the game adds its own. A connection
// to the storage that the browser closed has only a programmer's words, so it gets a player's.
function kestruneDescribe(error) {
  if (error && error.name === 'InvalidStateError') return "the browser closed this site's storage";
  return String((error && (error.message || error.name)) || error).replace(/\.$/, '');
}

// IDBFS copies the folder in one IndexedDB transaction, but it listens only for the
// transaction's errors and its completion, and lets the rest of the transaction go on after an
// error. A transaction that the browser aborts as it commits (over quota) gives neither, so the
// copy would never end; and a failed request would leave a mix of old and new files. Here a copy
// also ends on an abort, and its first error aborts the whole transaction: storage keeps the old
// folder or the new one. This leans on IDBFS's internals (reconcile, the database's transaction
// method), so the build accepts only the Emscripten version it was checked against
// (src/platform/CMakeLists.txt).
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

// IDBFS opens its database once and keeps the connection for every later copy. The browser closes
// that connection when the site's storage is cleared (the database is then gone), and a page that
// deletes the database asks the game to let go of it (versionchange), which it does. A copy that
// then finds the connection closed opens the database again, anew if it was deleted, once: the
// copy that failed on it wrote nothing.
function kestruneReleaseStorageWhenAsked() {
  const getDB = IDBFS.getDB;
  IDBFS.getDB = (name, callback) =>
    getDB(name, (error, database) => {
      if (database) database.onversionchange = () => database.close();
      callback(error, database);
    });
}

// Copies the folder into IndexedDB (populate: out of it); resolves to '' or the browser's reason.
async function kestruneSync(populate) {
  const copy = () => new Promise((resolve) => FS.syncfs(populate, (error) => resolve(error || null)));
  let error = await copy();
  if (error && error.name === 'InvalidStateError') {
    delete IDBFS.dbs[kestruneFolder];
    error = await copy();
  }
  return error ? kestruneDescribe(error) : '';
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
  } else if (Module.onSaveKept) {
    Module.onSaveKept();
  }
  return failure;
}

Module.storageFailure = '';
Module.preRun = [].concat(Module.preRun || [], () => {
  if (Module.checkOnly) return;
  kestruneGuardStorage();
  kestruneReleaseStorageWhenAsked();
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

Module.playRecorded = (path) => ccall('kestrune_play_recorded', 'number', ['string'], [path], { async: true });

Module.readRecording = (path) => (FS.analyzePath(path).exists ? FS.readFile(path) : null);

// Runs action(at) with `bytes` copied to `at` in the module's heap, and frees them once it is done
// (a promise that it returns has settled). The heap, not the stack: a recording may be megabytes
// long.
function kestruneOnHeap(bytes, action) {
  const at = _malloc(bytes.length);
  HEAPU8.set(bytes, at);
  let result;
  try {
    result = action(at);
  } finally {
    if (!(result instanceof Promise)) _free(at);
  }
  return result instanceof Promise ? result.finally(() => _free(at)) : result;
}

Module.replay = (bytes) =>
  kestruneOnHeap(bytes, (at) =>
    ccall('kestrune_replay', 'number', ['number', 'number'], [at, bytes.length], { async: true }),
  );

// The cast is made in a file of the module's memory, which the page is then given.
Module.cast = (bytes) =>
  kestruneOnHeap(bytes, async (at) => {
    const path = '/tmp/Kestrune.cast';
    const args = [at, bytes.length, path];
    const status = await ccall('kestrune_cast', 'number', ['number', 'number', 'string'], args, { async: true });
    const cast = FS.analyzePath(path).exists ? FS.readFile(path) : null;
    if (cast) FS.unlink(path);
    return { status, cast };
  });

Module.addCatalog = (code, bytes) =>
  kestruneOnHeap(bytes, (at) =>
    ccall('kestrune_add_catalog', 'number', ['string', 'number', 'number'], [code, at, bytes.length]) === 1,
  );

Module.useLanguage = (code) => ccall('kestrune_use_language', 'number', ['string'], [code]) === 1;

Module.translate = (english) => ccall('kestrune_translate', 'string', ['string'], [english]);

Module.translatePlural = (singular, plural, count) =>
  ccall('kestrune_translate_plural', 'string', ['string', 'string', 'number'], [singular, plural, count]);

Module.recordingLanguage = (bytes) =>
  kestruneOnHeap(bytes, (at) =>
    ccall('kestrune_recording_language', 'string', ['number', 'number'], [at, bytes.length]),
  );

Module.refusedSize = (size) => ccall('kestrune_refused_size', 'string', ['number'], [size]);

Module.shownName = (name) => ccall('kestrune_shown_name', 'string', ['string'], [name]);

Module.readSave = () =>
  kestruneUnkeptSave || (FS.analyzePath(kestruneSaveFile).exists ? FS.readFile(kestruneSaveFile) : null);

Module.savedInStorage = () => !kestruneUnkeptSave && !Module.storageFailure;

// Kestrune.sav.bad, Kestrune.sav.bad.2, ... in the order they were kept.
Module.keptCopies = () =>
  FS.readdir(kestruneFolder)
    .filter((name) => /^Kestrune\.sav\.bad(\.\d+)?$/.test(name))
    .map((name) => ({ name, order: Number(name.split('.')[3] || 1) }))
    .sort((a, b) => a.order - b.order)
    .map(({ name }) => ({ name, bytes: FS.readFile(kestruneFolder + '/' + name) }));

// Like a save, a loaded file never replaces a stored folder that could not be read.
Module.replaceSave = async (bytes) => {
  FS.writeFile(kestruneSaveFile, bytes);
  return Module.storageFailure ? 'it was not readable at the start' : kestruneSync(false);
};

// Bytes given to the game's own loader (web_save_check.cpp), which touches no game.
Module.checkSave = (bytes) => {
  const stack = stackSave();
  try {
    const values = stackAlloc(8);
    const loads = ccall(
      'kestrune_check_save',
      'number',
      ['array', 'number', 'number', 'number'],
      [bytes, bytes.length, values, values + 4],
    );
    return { loads: loads === 1, level: HEAP32[values >> 2], gold: HEAP32[(values >> 2) + 1] };
  } finally {
    stackRestore(stack);
  }
};
