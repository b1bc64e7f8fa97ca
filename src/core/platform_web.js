// SPDX-License-Identifier: MIT
// The JavaScript half of the browser platform (platform_web.cpp), run inside the game's module:
// standard output and error go to the page's terminal, typed lines and keys come from it, and the
// folder that holds Kestrune.sav is kept in the browser's storage (IndexedDB).
//
// The page creates the module with `terminal`: { write(bytes), writeError(bytes), readLine(),
// readKey() }. readLine() resolves to the next typed line with its newline, readKey() when one key
// has been pressed; neither resolves once the page has dropped the game. The module gives the page:
//   play()             runs one game; resolves to its exit status
//   readSave()         the bytes of Kestrune.sav in storage, or null
//   replaceSave(bytes) puts those bytes in storage as Kestrune.sav; resolves to '' or the reason
//                      it could not be kept
//   storageFailure     '' or why the stored folder could not be read (the game then starts anew)
//   persistFailure     '' or why the game's last save could not be kept in storage

const kestruneFolder = '/kestrune';
const kestruneSaveFile = kestruneFolder + '/Kestrune.sav';

// The bytes of one write reach the page together, once the game stops to wait or ends.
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

function kestruneDescribe(error) {
  return String((error && (error.message || error.name)) || error);
}

// Resolves to '' once the folder is in IndexedDB, or to the browser's reason.
function kestrunePersist() {
  return new Promise((resolve) => FS.syncfs(false, (error) => resolve(error ? kestruneDescribe(error) : '')));
}

// The game's save: the page learns why a save could not be kept.
Module.persistFailure = '';
async function kestruneKeepSave() {
  Module.persistFailure = await kestrunePersist();
  return Module.persistFailure;
}

Module.storageFailure = '';
Module.preRun = [].concat(Module.preRun || [], () => {
  FS.mkdir(kestruneFolder);
  FS.mount(IDBFS, {}, kestruneFolder);
  FS.chdir(kestruneFolder);
  // The game starts only once the stored folder has been read.
  addRunDependency('kestrune-storage');
  FS.syncfs(true, (error) => {
    if (error) Module.storageFailure = kestruneDescribe(error);
    removeRunDependency('kestrune-storage');
  });
});

Module.play = () => ccall('main', 'number', [], [], { async: true });

Module.readSave = () => (FS.analyzePath(kestruneSaveFile).exists ? FS.readFile(kestruneSaveFile) : null);

Module.replaceSave = (bytes) => {
  FS.writeFile(kestruneSaveFile, bytes);
  return kestrunePersist();
};
