// SPDX-License-Identifier: MIT
// The browser version in a real Chromium, one scripted game per behaviour: the first game and the
// character kept between visits, save files shared with the native game, the same screens as the
// native game for the same seed, the page's line editing and keys, one tab per profile, saves the
// browser would not keep, and a stored save that did not load.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  afterAction,
  answer,
  clickKeyAnswering,
  clickKeys,
  gameOver,
  launchBrowser,
  nativeGame,
  openGame,
  pressKey,
  refuseStorageWhenAsked,
  reload,
  runNative,
  scratchDirectory,
  screen,
  screenText,
  seededGame,
  setRefusal,
  startServer,
  storedFile,
  untilLastRow,
  downloadSave,
} from './support.js';

const resetMessage = 'Save file checksum incorrect, or no save file found. Character reset.';
const pausePrompt = 'Press any key to continue . . .';
const clear = '\x1b[H\x1b[2J\x1b[3J';

let address;
let server;
before(async () => ({ server, address } = await startServer()));
after(() => server.close());

// The stats block of a character, as the stats screen prints it.
function stats({ attack, hp, experience, gold }) {
  return (
    `Current level: 1\nAttack: ${attack}\nDefense: 2\nMp: 0/0\nHp: ${hp}\n` +
    `Experience: ${experience}/100\nGold: ${gold}\n`
  );
}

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
  assert.ok((await screenText(page)).startsWith(stats({ attack: 2, hp: '20/20', experience: 0, gold: 100 })));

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
  const afterPurchase = stats({ attack: 3, hp: '15/20', experience: 12, gold: 72 });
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
  assert.ok(run.out.includes(`\f${stats({ attack: 3, hp: '20/20', experience: 0, gold: 0 })}`));

  // Play again continues the saved character in the page.
  await page.click('#play-again');
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'line');
  assert.equal((await screen(page))[0], 'Kestrune v0.9');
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

  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load')]);
  await chooser.accept([path.join(nativeFolder, 'Kestrune.sav')]);
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'line');
  assert.deepEqual(questions, ['Replace the character saved in this browser with the one in Kestrune.sav?']);
  assert.equal((await screen(page))[0], 'Kestrune v0.9');
  await answer(page, '6');
  const loaded = stats({ attack: 3, hp: '20/20', experience: 0, gold: 0 });
  assert.ok((await screenText(page)).startsWith(loaded));

  // The loaded character is the one kept in storage now.
  await reload(page);
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(loaded));
});

// The screen a terminal shows at the end of `transcript`: the text after the last clear, rows of
// 80 columns with tabs at every eighth, the last 24 of them.
function terminalScreen(transcript) {
  const rows = [];
  for (const line of transcript.split(clear).pop().split('\n')) {
    let row = '';
    for (const character of line) row += character === '\t' ? ' '.repeat(8 - (row.length % 8)) : character;
    do {
      rows.push(row.slice(0, 80).trimEnd());
      row = row.slice(80);
    } while (row.length > 0);
  }
  const shown = rows.slice(-24);
  while (shown.length > 0 && shown[shown.length - 1] === '') shown.pop();
  return shown;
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
    assert.deepEqual(await screen(page), terminalScreen(native.out), `before answer ${lines.length + 1}`);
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

test('line editing: Backspace, an empty line, letters and the page\'s keys', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address);
  // A key button ends the pause as a key press does, without echo.
  assert.equal(await clickKeyAnswering(page, '5'), 'line');
  assert.equal((await screen(page)).at(-1), 'Your choice:');
  await page.click('.xterm');

  // Backspace takes back the 7 (Save and quit) before Enter sends the line.
  await page.keyboard.type('7');
  await untilLastRow(page, 'Your choice: 7');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('6');
  await untilLastRow(page, 'Your choice: 6');
  await answer(page, '');
  assert.ok((await screenText(page)).startsWith(stats({ attack: 2, hp: '20/20', experience: 0, gold: 100 })));

  // An empty line does not answer: the game prints nothing and keeps waiting for a line.
  const stats6 = await screen(page);
  assert.equal(await answer(page, ''), 'line');
  assert.deepEqual(await screen(page), stats6);

  // Letters echo (on the row the empty line moved to); the game drops the line and its last
  // choice (6) stands, as in the native game.
  await page.keyboard.type('abc');
  await untilLastRow(page, 'abc');
  await answer(page, '');
  assert.ok((await screenText(page)).startsWith('Current level: 1\n'));

  // The key buttons type, take back and send as the keyboard does: 96 is refused.
  await clickKeys(page, '9', '7', 'Backspace', '6');
  await untilLastRow(page, 'Your choice: 96');
  await clickKeyAnswering(page, 'Enter');
  assert.equal((await screen(page))[0], 'Not a valid choice.');

  // Screen-reader mode gives the terminal's rows to the accessibility tree, which xterm.js fills
  // a moment after it makes it.
  await page.click('#screen-reader');
  await page.waitForFunction(
    () => /Not a valid choice\./.test(document.querySelector('.xterm-accessibility-tree')?.textContent),
    { timeout: 5000 },
  );
});

test('one tab at a time: a second tab waits and says so; without Web Locks a tab plays and warns', async (t) => {
  const browser = await launchBrowser(t);
  const first = await browser.newPage();
  await openGame(first, address);
  const second = await browser.newPage();
  await second.goto(`${address}/`);
  await second.waitForFunction(() => document.getElementById('status').textContent !== '');
  assert.equal(
    await second.$eval('#status', (status) => status.textContent),
    'Kestrune is already open in another tab. It starts here when that tab is closed.',
  );
  assert.deepEqual(await screen(second), []);
  assert.equal(await second.$eval('#load', (button) => button.disabled), true);

  await first.close();
  await second.waitForFunction(() => document.querySelector('main').dataset.waiting === 'key');
  assert.equal((await screen(second))[0], resetMessage);

  // A browser without Web Locks (a page from another address than localhost, without https):
  // the game plays beside the other tab and says that nothing keeps a second game away.
  const third = await browser.newPage();
  await third.evaluateOnNewDocument(() => delete Navigator.prototype.locks);
  assert.equal(await openGame(third, address), 'key');
  assert.deepEqual((await screen(third)).slice(0, 3), [
    'Kestrune: cannot lock this folder (this browser cannot keep it to one tab);',
    'a second game started here would not be stopped.',
    resetMessage,
  ]);
  const status = await third.$eval('#status', (element) => element.textContent);
  assert.match(status, /^This browser cannot keep Kestrune to one tab/);
});

test('a game that cannot be loaded says so', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => (request.url().endsWith('.wasm') ? request.abort() : request.continue()));
  await page.goto(`${address}/`);
  await gameOver(page);
  const status = await page.$eval('#status', (element) => element.textContent);
  assert.match(status, /^Kestrune could not start in this browser: /);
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
    assert.deepEqual(shown.slice(0, 5), [
      'Kestrune: could not save Kestrune.sav:',
      `cannot keep it in the browser's storage: ${reason}.`,
      'Your character is still in play: free some space or fix the folder,',
      'then choose 7 again.',
      '',
    ]);
    assert.equal(shown.at(-1), 'Your choice:');
    assert.equal(
      await page.$eval('#status', (status) => status.textContent),
      `This browser would not keep your character (${reason}). It is still in play: choose 7 ` +
        '(Save and quit) again to try once more, or Download save to keep it as a file.',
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
  assert.ok((await screenText(page)).startsWith(stats({ attack: 3, hp: '20/20', experience: 0, gold: 0 })));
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
  assert.deepEqual((await screen(page)).slice(0, 2), [
    'Kestrune: could not save Kestrune.sav:',
    "cannot keep it in the browser's storage: it was not readable at the start.",
  ]);
  assert.match(await downloadSave(t, page), /^2\n2\n0\n0\n20\n20\n0\n100\n1\n100\n/);

  // A file loaded now plays, and is not put in the storage either.
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '3\n1\n7\n').status, 0);
  page.once('dialog', (dialog) => dialog.accept());
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load')]);
  await chooser.accept([path.join(nativeFolder, 'Kestrune.sav')]);
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'line');
  assert.match(await page.$eval('#status', (status) => status.textContent), /would not keep it \(it was not readable/);

  await refuseStorage(false);
  assert.equal(await storedFile(page, 'Kestrune.sav'), stored);
});

test('a stored save that did not load is kept as Kestrune.sav.bad, and a refused save changes nothing', async (t) => {
  const folder = scratchDirectory(t);
  const damaged = path.join(folder, 'Kestrune.sav');
  fs.writeFileSync(damaged, '\ufeff2\n2\n0', 'utf8');
  const damagedBytes = fs.readFileSync(damaged, 'latin1');
  // A new character saved at once.
  const nativeFolder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], nativeFolder, '7\n').status, 0);
  const newSave = fs.readFileSync(path.join(nativeFolder, 'Kestrune.sav'), 'latin1');

  const page = await (await launchBrowser(t)).newPage();
  await refuseStorageWhenAsked(page);
  page.on('dialog', (dialog) => dialog.accept());
  await openGame(page, address);
  assert.equal(
    await afterAction(page, async () => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load')]);
      await chooser.accept([damaged]);
    }),
    'key',
  );
  assert.equal((await screen(page))[0], resetMessage);
  assert.equal(await storedFile(page, 'Kestrune.sav'), damagedBytes);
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

  await setRefusal(page, null);
  await saveAndQuit(page);
  assert.equal(await storedFile(page, 'Kestrune.sav.bad'), damagedBytes);
  assert.equal(await storedFile(page, 'Kestrune.sav'), newSave);
});
