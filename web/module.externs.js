// SPDX-License-Identifier: MIT
// For the closure compiler, which shortens the names inside the game's module (kestrune.js): the
// names that the module shares with the page and the browser tests, which it must keep.
// src/platform/browser/platform_web.js says what each one is.
/** @externs */

/** @const */
const kestruneShared = {};
// What the page gives the module, and the runtime's own settings that platform_web.js sets.
kestruneShared.screen;
kestruneShared.write;
kestruneShared.readLine;
kestruneShared.readKey;
kestruneShared.paced;
kestruneShared.oneTab;
kestruneShared.onSaveKept;
kestruneShared.onSaveNotKept;
kestruneShared.checkOnly;
kestruneShared.preRun;
kestruneShared.stdin;
kestruneShared.stdout;
kestruneShared.stderr;
// What the module gives the page, and the fields of what it returns.
kestruneShared.storageFailure;
kestruneShared.playRecorded;
kestruneShared.readRecording;
kestruneShared.replay;
kestruneShared.cast;
kestruneShared.status;
kestruneShared.shownName;
kestruneShared.refusedSize;
kestruneShared.readSave;
kestruneShared.savedInStorage;
kestruneShared.keptCopies;
kestruneShared.name;
kestruneShared.bytes;
kestruneShared.replaceSave;
kestruneShared.checkSave;
kestruneShared.loads;
kestruneShared.level;
kestruneShared.gold;
kestruneShared.addCatalog;
kestruneShared.useLanguage;
kestruneShared.translate;
kestruneShared.translatePlural;
kestruneShared.recordingLanguage;
// The seconds that a browser test gives the fixed-clock game (tests/web/fixed_clock.js).
kestruneShared.kestruneClock;
