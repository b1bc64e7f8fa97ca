// SPDX-License-Identifier: MIT
// The browser version in a real Chromium, one scripted game per behaviour: the first game and the
// character kept between visits, save files shared with the native game and checked before they
// are loaded, the same screens as the native game for the same seed, one tab per profile, saves
// the browser would not keep, a stored save that did not load, and the page's largest save and
// copies' names against the native game's. Chromium's alone: its protocol downloads files, picks
// files, clears a site's storage and stands in for the page's storage (engines.test.js runs what
// every engine must do).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  afterAction,
  answer,
  gameOver,
  launchBrowser,
  nativeGame,
  openGame,
  pressKey,
  rawScreen,
  refuseStorageWhenAsked,
  reload,
  runNative,
  scratchDirectory,
  screen,
  screenText,
  seededGame,
  setRefusal,
  startServer,
  statsBlock,
  storeFile,
  storedFile,
  downloadSave,
  loadSave,
} from './support.js';

const resetMessage = 'Save file checksum incorrect, or no save file found. Character reset.';
const pausePrompt = 'Press any key to continue . . .';
const clear = '\x1b[H\x1b[2J\x1b[3J';
const storageAdvice = [
  'Your character is still in play. Use Download save to keep it as a file, or',
  'let this site store data (free some space in the browser, or allow storage in',
  'its settings), then choose 7 again.',
];

let address;
let server;
before(async () => ({ server, address } = await startServer()));
after(() => server.close());

// Village 2, then 1: the weapons store's upgrade for 100 gold.
async function buyWeaponUpgrade(page) {
  await answer(page, '2');
  assert.match(await screenText(page), /Do it\? 1=yes 2=no\nYour choice:$/);
  await answer(page, '1');
  assert.match(await screenText(page), /^You decide to upgrade your weapon\. You place it and 100 gold\n/);
}

// Village 7: the credits, the pause, the save, and the end of the game.
async function saveAndQuit(page) {
  assert.equal(await answer(page, '7'), 'key');
  await page.keyboard.press('x');
  return gameOver(page);
}

test('a new player: first start, stats, a forest fight, a purchase, Save and quit; a reload continues', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  assert.equal(await openGame(page, address, { clock: 1700000000 }), 'key');
  let shown = await screen(page);
  assert.equal(shown[0], resetMessage);
  assert.equal(shown[2], 'Welcome to Kestrune.');
  assert.equal(shown[shown.length - 1], pausePrompt);

  // The pause takes one key without echo; the title and the village follow under the credits.
  assert.equal(await pressKey(page, 'x'), 'line');
  shown = await screen(page);
  const title = shown.indexOf('Kestrune v0.9');
  assert.equal(shown[title - 1], pausePrompt);
  assert.equal(shown[shown.length - 1], 'Your choice:');

  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(statsBlock({ attack: 2, hp: '20/20', experience: 0, gold: 100 })));

  await answer(page, '1');
  assert.match(await screenText(page), /1\. Look for something to kill\n/);
  assert.equal(await answer(page, '1'), 'key');
  assert.match(await screenText(page), /< - Battle! - >/);
  await pressKey(page);
  assert.match(await screenText(page), /Enemy hp: 15\/15\n\nWhat do you do\?\n1\. Attack\n3\. Run\nYour choice:$/);
  const blows = [];
  for (let turn = 0; turn < 40 && (await screenText(page)).includes('What do you do?'); turn++) {
    await answer(page, '1');
    blows.push((await screen(page))[1]);
  }
  assert.match(blows[0], /^You (hit the monster dealing \d+ points of damage|miss the monster)\.$/);
  assert.match(
    await screenText(page),
    /Congratulations! You defeated the monster\.\nYou got 12 experience and found 72 gold pieces\./,
  );
  await answer(page, '3');

  await buyWeaponUpgrade(page);
  await answer(page, '6');
  const afterPurchase = statsBlock({ attack: 3, hp: '15/20', experience: 12, gold: 72 });
  assert.ok((await screenText(page)).startsWith(afterPurchase));
  assert.match(await saveAndQuit(page), /saved in this browser/);

  assert.equal(await reload(page), 'line');
  assert.equal((await screen(page))[0], 'Kestrune v0.9');
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(afterPurchase));
});

test('Download save gives the file the native game writes, and the native game plays it', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address);
  await pressKey(page);
  await buyWeaponUpgrade(page);
  await saveAndQuit(page);
  const bytes = await downloadSave(t, page);

  // The native game, given the same answers, writes the same bytes.
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '2\n1\n7\n').status, 0);
  assert.equal(bytes, fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1'));

  // And the native game loads the downloaded file without a reset.
  const playFolder = scratchDirectory(t);
  fs.writeFileSync(path.join(playFolder, 'Kestrune.sav'), bytes, 'latin1');
  const run = runNative(nativeGame, [], playFolder, '6\n7\n');
  assert.equal(run.status, 0);
  assert.ok(run.out.startsWith('Kestrune v0.9\n'));
  assert.ok(run.out.includes(`\f${statsBlock({ attack: 3, hp: '20/20', experience: 0, gold: 0 })}`));

  // Play again continues the saved character in the page.
  await page.click('#play-again');
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'line');
  assert.equal((await screen(page))[0], 'Kestrune v0.9');
});

test('choosing 7 saves before the goodbye screen: Download save there gives the save, and a reload keeps it', async (t) => {
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '2\n1\n7\n').status, 0);
  const nativeSave = fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1');

  const page = await (await launchBrowser(t)).newPage();
  page.on('dialog', (dialog) => assert.fail(`asked ${dialog.message()}`));
  await openGame(page, address);
  await pressKey(page);
  await buyWeaponUpgrade(page);
  // The goodbye credits wait for a key; the character is saved already.
  assert.equal(await answer(page, '7'), 'key');
  assert.equal(await storedFile(page, 'Kestrune.sav'), nativeSave);
  assert.equal(await downloadSave(t, page), nativeSave);
  assert.match(
    await page.$eval('#save-info', (info) => info.textContent),
    /^Download save gives your character as last saved: level 1, 0 gold\./,
  );
  // Leaving there asks nothing and loses nothing.
  assert.equal(await reload(page), 'line');
  assert.equal((await screen(page))[0], 'Kestrune v0.9');
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(statsBlock({ attack: 3, hp: '20/20', experience: 0, gold: 0 })));
});

test('Load save asks before replacing the stored character, then plays the native game\'s save', async (t) => {
  const nativeFolder = scratchDirectory(t);
  // Attack 3 and no gold, saved by the native game.
  assert.equal(runNative(nativeGame, [], nativeFolder, '2\n1\n7\n').status, 0);

  const page = await (await launchBrowser(t)).newPage();
  const questions = [];
  page.on('dialog', (dialog) => {
    questions.push(dialog.message());
    dialog.accept();
  });
  await openGame(page, address);
  await pressKey(page);
  await saveAndQuit(page);

  await afterAction(page, () => loadSave(page, path.join(nativeFolder, 'Kestrune.sav')));
  assert.deepEqual(questions, [
    'Replace the character saved in this browser with the one in Kestrune.sav (level 1, 0 gold)?',
  ]);
  assert.equal((await screen(page))[0], 'Kestrune v0.9');
  await answer(page, '6');
  const loaded = statsBlock({ attack: 3, hp: '20/20', experience: 0, gold: 0 });
  assert.ok((await screenText(page)).startsWith(loaded));

  // The loaded character is the one kept in storage now.
  await reload(page);
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(loaded));

  // A save as large as a save may be, 64 KiB (blank lines after its numbers), loads too.
  const armored = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], armored, '3\n1\n7\n').status, 0);
  const padded = path.join(armored, 'Kestrune.sav');
  fs.writeFileSync(padded, fs.readFileSync(padded, 'latin1').padEnd(65536, '\n'), 'latin1');
  assert.equal(fs.statSync(padded).size, 65536);
  await afterAction(page, () => loadSave(page, padded));
  assert.equal(
    questions.at(-1),
    'Replace the character saved in this browser with the one in Kestrune.sav (level 1, 0 gold)? ' +
      'The game on the screen ends without saving.',
  );
  await answer(page, '6');
  assert.match(await screenText(page), /^Current level: 1\nAttack: 2\nDefense: 3\n/);
});

test('Load save refuses a file that the game would not load, and the stored character stays', async (t) => {
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '2\n1\n7\n').status, 0);
  const good = fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1');
  const notASave = 'it is not a Kestrune save, or it was changed or damaged since it was saved (its checksum does not match)';
  assert.match(good, /^3\n2\n0\n0\n20\n20\n0\n/);
  const files = [
    ['one number changed (the experience)', good.replace(/^((?:.*\n){6})0\n/, '$15\n'), notASave],
    ['an empty file', '', 'it is empty'],
    ['random bytes', Array.from({ length: 300 }, (_, index) => String.fromCharCode((index * 7919) % 256)).join(''), notASave],
    ['the save cut short', good.slice(0, 20), notASave],
    ['a file too large to be a save', '1\n'.repeat(40000), 'it is too large to be a Kestrune save'],
    ['the save padded one byte past 64 KiB', good.padEnd(65537, '\n'), 'it is too large to be a Kestrune save'],
  ];

  const page = await (await launchBrowser(t)).newPage();
  page.on('dialog', (dialog) => assert.fail(`asked ${dialog.message()}`));
  await openGame(page, address);
  // Any file can be chosen (a filter greys files out in some phones' pickers); the check decides.
  assert.equal(await page.$eval('#load-file', (input) => input.hasAttribute('accept')), false);
  await pressKey(page);
  await buyWeaponUpgrade(page);
  await saveAndQuit(page);
  await page.click('#play-again');
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'line');
  const stored = await storedFile(page, 'Kestrune.sav');
  const shown = await rawScreen(page);

  for (const [name, bytes, reason] of files) {
    const file = path.join(scratchDirectory(t), 'Kestrune.sav');
    fs.writeFileSync(file, bytes, 'latin1');
    await page.evaluate(() => (document.getElementById('status').textContent = ''));
    await loadSave(page, file);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.equal(
      await page.$eval('#status', (status) => status.textContent),
      `Kestrune.sav was not loaded: ${reason}. Nothing was changed.`,
      name,
    );
    assert.equal(await storedFile(page, 'Kestrune.sav'), stored, name);
    assert.equal(await rawScreen(page), shown, name);
  }
  // The game on the screen goes on with the stored character.
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(statsBlock({ attack: 3, hp: '20/20', experience: 0, gold: 0 })));
});

// The texts on the page's screen that show as the game's standard error, each line apart.
function errorText(page, where = '#screen') {
  return page.$$eval(`${where} .error`, (errors) => errors.map((error) => error.textContent));
}

// The screen at the end of a transcript: what was written after the last clear.
function lastScreen(transcript) {
  return transcript.split(clear).pop();
}

test('the same answers and the same seed show the same screens as the native game', async (t) => {
  const seed = 1700000000;
  // 'key' answers a pause, 'fight' attacks until the fight is over, and the numbers are typed
  // lines: the stats, the credits, a refused choice, the forest, a fight, the healer, the armor
  // store, the pub, the arena's rules, and Save and quit.
  const steps = ['key', '6', '0', 'key', '9', '1', '1', 'key', 'fight', '2', '1', '3', '3', '2', '1', '3', '4', '1',
    '4', '5', '3', '5', '-1', '7'];
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address, { clock: seed });
  const lines = [];
  // The native game given the lines so far stops where the page's game waits now.
  const sameScreen = async () => {
    const typed = lines.map((line) => `${line}\n`).join('');
    const native = runNative(seededGame, [String(seed)], scratchDirectory(t), typed);
    assert.equal(await rawScreen(page), lastScreen(native.out), `before answer ${lines.length + 1}`);
  };
  for (const step of steps) {
    if (step === 'key') {
      await pressKey(page);
      continue;
    }
    do {
      await sameScreen();
      lines.push(step === 'fight' ? '1' : step);
      await answer(page, lines.at(-1));
    } while (step === 'fight' && (await screenText(page)).includes('What do you do?'));
  }
  assert.ok(lines.length > steps.length, 'the fight took more than one attack');
  await page.keyboard.press('x');
  await gameOver(page);
});

test('one tab at a time: a second tab waits and says so; without Web Locks a tab plays and warns', async (t) => {
  const browser = await launchBrowser(t);
  const first = await browser.newPage();
  await openGame(first, address);
  const second = await browser.newPage();
  await second.goto(`${address}/`);
  await second.waitForFunction(() => /already open/.test(document.getElementById('screen').textContent));
  assert.equal(
    await screenText(second),
    'Kestrune is already open in another tab. It starts here when that tab is closed.',
  );
  // Nothing on the page takes an answer meanwhile.
  for (const control of ['#load', '#download', '#answer', '#send']) {
    assert.equal(await second.$eval(control, (element) => element.disabled), true, control);
  }

  await first.close();
  await second.waitForFunction(() => document.querySelector('main').dataset.waiting === 'key');
  assert.equal((await screen(second))[0], resetMessage);

  // A browser without Web Locks (a page from another address than localhost, without https):
  // the game plays beside the other tab and says that nothing keeps a second game away.
  const third = await browser.newPage();
  await third.evaluateOnNewDocument(() => delete Navigator.prototype.locks);
  assert.equal(await openGame(third, address), 'key');
  const warning = [
    'Kestrune: cannot lock this folder (this browser cannot keep it to one tab);',
    'a second game started here would not be stopped.',
  ];
  assert.deepEqual((await screen(third)).slice(0, 3), [...warning, resetMessage]);
  // The warning is the game's standard error, written with its standard output: only it shows as an error.
  assert.deepEqual(await errorText(third), warning);
  const status = await third.$eval('#status', (element) => element.textContent);
  assert.match(status, /^To keep Kestrune to one tab, open it from localhost or over https/);
});

test('a game that cannot be loaded says so', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => (request.url().endsWith('.wasm') ? request.abort() : request.continue()));
  await page.goto(`${address}/`);
  assert.match(await gameOver(page), /^Kestrune could not start in this browser: /);
});

test('a save the browser will not keep: the game goes on, the page says so, and the next save is kept', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await refuseStorageWhenAsked(page);
  await openGame(page, address);
  await pressKey(page);
  await buyWeaponUpgrade(page);
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '2\n1\n7\n').status, 0);
  const nativeSave = fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1');

  // A write that fails at once, then a transaction that the browser aborts as it commits: each
  // time the game says why and plays on from the village, and the page says what to do.
  const refusals = [
    [{ how: 'throw' }, 'The quota has been exceeded'],
    [{ how: 'abort' }, 'the browser cancelled the write'],
  ];
  for (const [refusal, reason] of refusals) {
    await setRefusal(page, refusal);
    assert.equal(await answer(page, '7'), 'line');
    const shown = await screen(page);
    // The game's message shows once: standard error goes to the screen, which the game then clears.
    assert.deepEqual(shown.slice(0, 6), [
      'Kestrune: could not save Kestrune.sav:',
      `cannot keep it in the browser's storage: ${reason}.`,
      ...storageAdvice,
      '',
    ]);
    assert.equal((await rawScreen(page)).split('could not save').length, 2);
    assert.equal(shown.at(-1), 'Your choice:');
    // On the screen it is standard output, after the clear; the game wrote it to standard error
    // first, at the end of the screen before, where only it is an error.
    assert.deepEqual(await errorText(page), []);
    await page.click('#earlier-toggle');
    assert.deepEqual(await errorText(page, '#earlier-screens .earlier-screen:last-child'), shown.slice(0, 2));
    await page.click('#earlier-toggle');
    assert.equal(
      await page.$eval('#save-info', (info) => info.textContent),
      'Download save gives your character as last saved: level 1, 0 gold, which this browser would not keep.',
    );
  }
  assert.equal(await storedFile(page, 'Kestrune.sav'), null);
  // Download save gives the character that the storage would not keep.
  assert.equal(await downloadSave(t, page), nativeSave);

  await setRefusal(page, null);
  assert.match(await saveAndQuit(page), /saved in this browser/);
  assert.equal(await storedFile(page, 'Kestrune.sav'), nativeSave);
  assert.equal(await reload(page), 'line');
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(statsBlock({ attack: 3, hp: '20/20', experience: 0, gold: 0 })));
});

test('storage that could not be read at the start is never replaced by a save or a loaded file', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address);
  await pressKey(page);
  await buyWeaponUpgrade(page);
  assert.match(await saveAndQuit(page), /saved in this browser/);
  const stored = await storedFile(page, 'Kestrune.sav');
  assert.match(stored, /^3\n/);

  // While the tab's flag is up, opening the storage fails, as a browser's can.
  await page.evaluateOnNewDocument(() => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (...args) {
      if (sessionStorage.getItem('refuseStorage') !== 'yes') return open.apply(this, args);
      throw new DOMException('The storage is unavailable.', 'UnknownError');
    };
  });
  const refuseStorage = (refuse) =>
    page.evaluate((value) => (value ? sessionStorage.setItem('refuseStorage', 'yes') : sessionStorage.clear()), refuse);
  await refuseStorage(true);
  assert.equal(await reload(page), 'key');
  assert.equal((await screen(page))[0], resetMessage);
  assert.match(
    await page.$eval('#status', (status) => status.textContent),
    /^This browser would not let the page read its storage \(The storage is unavailable\): .*leaves the storage alone/,
  );
  await pressKey(page);
  // Save and quit leaves the stored character alone and says why; the new one can be downloaded.
  assert.equal(await answer(page, '7'), 'line');
  // A retry cannot work before a reload, and the advice says so.
  assert.deepEqual((await screen(page)).slice(0, 5), [
    'Kestrune: could not save Kestrune.sav:',
    "cannot keep it in the browser's storage: it was not readable at the start.",
    'Your character is still in play. Use Download save to keep it as a file;',
    'this page can save in the browser again only after a reload, and Load save',
    'then brings the file back.',
  ]);
  assert.match(await downloadSave(t, page), /^2\n2\n0\n0\n20\n20\n0\n100\n1\n100\n/);

  // A file loaded now plays, and is not put in the storage either.
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '3\n1\n7\n').status, 0);
  page.once('dialog', (dialog) => dialog.accept());
  await afterAction(page, () => loadSave(page, path.join(nativeFolder, 'Kestrune.sav')));
  assert.match(await page.$eval('#status', (status) => status.textContent), /would not keep it \(it was not readable/);
  await page.waitForFunction(() => /level 1/.test(document.getElementById('save-info').textContent));
  assert.equal(
    await page.$eval('#save-info', (info) => info.textContent),
    'Download save gives your character as last saved: level 1, 0 gold, which this browser would not keep.',
  );

  await refuseStorage(false);
  assert.equal(await storedFile(page, 'Kestrune.sav'), stored);
});

test('a stored save that did not load is kept as Kestrune.sav.bad, and a refused save changes nothing', async (t) => {
  const damagedBytes = '\u00ef\u00bb\u00bf2\n2\n0';
  // A new character saved at once.
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '7\n').status, 0);
  const newSave = fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1');

  const page = await (await launchBrowser(t)).newPage();
  await refuseStorageWhenAsked(page);
  await openGame(page, address);
  // A file that does not load, put in the browser's storage as a hand edit or a damaged disk would.
  await storeFile(page, 'Kestrune.sav', damagedBytes);
  assert.equal(await reload(page), 'key');
  assert.equal((await screen(page))[0], resetMessage);
  assert.match(await page.$eval('#save-info', (info) => info.textContent), /^The file kept in this browser does not load/);
  await pressKey(page);

  // Storage refuses only the copy: neither file changes there, nor in the game's folder.
  await setRefusal(page, { how: 'throw', suffix: '.bad' });
  assert.equal(await answer(page, '7'), 'line');
  assert.deepEqual((await screen(page)).slice(0, 2), [
    'Kestrune: could not save Kestrune.sav (the previous save is unchanged):',
    "cannot keep it in the browser's storage: The quota has been exceeded.",
  ]);
  assert.equal(await storedFile(page, 'Kestrune.sav'), damagedBytes);
  assert.equal(await storedFile(page, 'Kestrune.sav.bad'), null);
  assert.equal(await page.$('#kept button'), null);

  await setRefusal(page, null);
  await saveAndQuit(page);
  assert.equal(await storedFile(page, 'Kestrune.sav.bad'), damagedBytes);
  assert.equal(await storedFile(page, 'Kestrune.sav'), newSave);

  // A second file that does not load is kept beside the first, which stays; each can be
  // downloaded from the page.
  const secondDamaged = '1\n2\n3\n';
  await storeFile(page, 'Kestrune.sav', secondDamaged);
  assert.equal(await reload(page), 'key');
  await pressKey(page);
  await saveAndQuit(page);
  assert.equal(await storedFile(page, 'Kestrune.sav.bad'), damagedBytes);
  assert.equal(await storedFile(page, 'Kestrune.sav.bad.2'), secondDamaged);
  const kept = await page.$$eval('#kept button', (buttons) => buttons.map((button) => button.textContent));
  assert.deepEqual(kept, ['Download Kestrune.sav.bad', 'Download Kestrune.sav.bad.2']);
  const copy = (name, index) => downloadSave(t, page, { button: `#kept button:nth-of-type(${index})`, name });
  assert.equal(await copy('Kestrune.sav.bad', 1), damagedBytes);
  assert.equal(await copy('Kestrune.sav.bad.2', 2), secondDamaged);
});

test('storage cleared or closed during a game: the next save opens it again, or says plainly what to do', async (t) => {
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '2\n1\n7\n').status, 0);
  const nativeSave = fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1');
  const page = await (await launchBrowser(t)).newPage();
  // The next globalThis.closedStorage transactions of the page fail as on a connection that the
  // browser has closed.
  await page.evaluateOnNewDocument(() => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      if (!(globalThis.closedStorage > 0)) return transaction.apply(this, args);
      globalThis.closedStorage--;
      throw new DOMException(
        "Failed to execute 'transaction' on 'IDBDatabase': The database connection is closing.",
        'InvalidStateError',
      );
    };
  });
  await openGame(page, address);
  await pressKey(page);
  await buyWeaponUpgrade(page);

  // The player clears the site's data in the browser's settings in the middle of the game.
  const session = await page.createCDPSession();
  await session.send('Storage.clearDataForOrigin', { origin: address, storageTypes: 'indexeddb' });
  assert.match(await saveAndQuit(page), /saved in this browser/);
  assert.equal(await storedFile(page, 'Kestrune.sav'), nativeSave);

  // Another page deletes the site's database while the game holds it open: the game lets go of it
  // at once, and its next save makes it anew.
  await afterAction(page, () => page.click('#play-again'));
  const deleted = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.deleteDatabase('/kestrune');
        request.onsuccess = () => resolve('deleted');
        request.onblocked = () => resolve('blocked by the game');
      }),
  );
  assert.equal(deleted, 'deleted');
  assert.equal(await answer(page, '7'), 'key');
  assert.equal(await storedFile(page, 'Kestrune.sav'), nativeSave);

  // A connection found closed before the browser said so: the save opens it again.
  const nextGame = async (closed) => {
    await page.keyboard.press('x');
    await gameOver(page);
    await afterAction(page, () => page.click('#play-again'));
    await page.evaluate((count) => (globalThis.closedStorage = count), closed);
  };
  await nextGame(1);
  assert.equal(await answer(page, '7'), 'key');
  assert.equal(await storedFile(page, 'Kestrune.sav'), nativeSave);

  // A connection that stays closed: the game says so in a player's words, and what to do.
  await nextGame(1000);
  assert.equal(await answer(page, '7'), 'line');
  assert.deepEqual((await screen(page)).slice(0, 6), [
    'Kestrune: could not save Kestrune.sav (the previous save is unchanged):',
    "cannot keep it in the browser's storage: the browser closed this site's storage.",
    ...storageAdvice,
    '',
  ]);
});

test('a typed line longer than the game\'s input buffer reaches the game whole, a piece at a time', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address, { clock: 1700000000 });
  await pressKey(page);
  await answer(page, '6');
  // As long as the field allows, in characters of three bytes: 12,285 bytes, three times the game's
  // buffer of 4,096. A line without a number repeats the last answer, 6.
  await page.$eval('#answer', (field, value) => (field.value = value), '\u20ac'.repeat(4095));
  await answer(page, '');
  assert.match(await screenText(page), /^Current level: 1\n/);
  // The game took it as one line: the page's recording of the game holds it whole. (The game's
  // memory holds it whole too, in the recording and the heap blocks left as it grew, so a search
  // of the memory for pieces no longer tells how the page handed the line over.)
  await page.click('#recordings-toggle');
  const recording = await downloadSave(t, page, { button: '#download-recording', name: 'Kestrune.rec' });
  assert.ok(recording.includes(`\nanswer 3 "${'\u00e2\u0082\u00ac'.repeat(4095)}"\n`), 'the whole line recorded as answer 3');
  // A number that straddles two pieces is read whole: 26 is not a choice of the village.
  await page.$eval('#answer', (field, value) => (field.value = value), `${' '.repeat(4095)}26`);
  await answer(page, '');
  assert.match(await screenText(page), /^Not a valid choice\./);
});

test('lines sent while the game runs are kept, in order, for its next reads', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address, { clock: 1700000000 });
  await pressKey(page);
  // Two answers in one task: the first ends the village's wait, the second comes while the game
  // runs on it, and waits for the stats screen's prompt. Then Save and quit.
  await afterAction(page, () =>
    page.evaluate(() => {
      const field = document.getElementById('answer');
      const bar = document.getElementById('answer-bar');
      for (const line of ['6', '7']) {
        field.value = line;
        bar.requestSubmit();
      }
    }),
  );
  // The stats came, then the 7 ended the game at the goodbye's pause.
  assert.equal(await page.$eval('main', (main) => main.dataset.waiting), 'key');
  assert.match(await screenText(page), /\nPress any key to continue \. \. \.$/);
  await page.click('#earlier-toggle');
  const earlier = await page.$$eval('#earlier-screens .screen-text', (screens) => screens.map((screen) => screen.textContent));
  assert.match(earlier.at(-1), /^Current level: 1\n/);
});

// The largest save file that the native game loads: a save padded with blank lines, searched for.
function largestNativeSave(t, save) {
  const folder = scratchDirectory(t);
  const loads = (size) => {
    fs.writeFileSync(path.join(folder, 'Kestrune.sav'), save.padEnd(size, '\n'), 'latin1');
    return runNative(nativeGame, [], folder, '').out.startsWith('Kestrune v0.9\n');
  };
  let [low, high] = [save.length, 16 * 1024 * 1024];
  assert.ok(loads(low) && !loads(high));
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (loads(middle)) low = middle;
    else high = middle;
  }
  return low;
}

test("the page's largest save and the names of its kept copies are the native game's", async (t) => {
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '2\n1\n7\n').status, 0);
  const good = fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1');
  const largest = largestNativeSave(t, good);

  const page = await (await launchBrowser(t)).newPage();
  page.on('dialog', (dialog) => dialog.accept());
  await openGame(page, address);
  await pressKey(page);
  await saveAndQuit(page);
  // Load save takes the largest file the game loads, and refuses one byte more.
  for (const [size, loads] of [
    [largest, true],
    [largest + 1, false],
  ]) {
    const file = path.join(scratchDirectory(t), 'Kestrune.sav');
    fs.writeFileSync(file, good.padEnd(size, '\n'), 'latin1');
    await page.evaluate(() => (document.getElementById('status').textContent = ''));
    if (loads) {
      await afterAction(page, () => loadSave(page, file));
      await answer(page, '6');
      assert.ok((await screenText(page)).startsWith(statsBlock({ attack: 3, hp: '20/20', experience: 0, gold: 0 })), `${size}`);
    } else {
      await loadSave(page, file);
      await page.waitForFunction(() => document.getElementById('status').textContent !== '');
      assert.match(await page.$eval('#status', (status) => status.textContent), /too large/, `${size}`);
    }
  }

  // Saves over three files that do not load: the page lists the copies the native game makes.
  const damaged = ['1\n', '2\n', '3\n'];
  const copiesFolder = scratchDirectory(t);
  for (const bytes of damaged) {
    fs.writeFileSync(path.join(copiesFolder, 'Kestrune.sav'), bytes, 'latin1');
    assert.equal(runNative(nativeGame, [], copiesFolder, '7\n').status, 0);
  }
  // The native game's copies, in the order it kept them: each holds the file it replaced.
  const copies = fs.readdirSync(copiesFolder).filter((name) => name !== 'Kestrune.sav');
  const ordered = damaged.map((bytes) => copies.find((name) => fs.readFileSync(path.join(copiesFolder, name), 'latin1') === bytes));
  assert.equal(new Set(ordered).size, damaged.length);
  for (const bytes of damaged) {
    await storeFile(page, 'Kestrune.sav', bytes);
    assert.equal(await reload(page), 'key');
    await pressKey(page);
    await saveAndQuit(page);
  }
  const listed = await page.$$eval('#kept button', (buttons) => buttons.map((button) => button.textContent));
  assert.deepEqual(listed, ordered.map((name) => `Download ${name}`));
});
