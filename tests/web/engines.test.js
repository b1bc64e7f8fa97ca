// SPDX-License-Identifier: MIT
// What the page does in every browser engine (KESTRUNE_BROWSER, engines.js): a game played and
// saved, a reload that keeps it, Load save, the offline copy, a tap on a choice, a whole game by
// taps in a phone-sized window, and recordings replayed both ways between the page and the native
// game. Only the page's own controls and
// standard web APIs are used here, so that each engine runs the same tests.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { engine, lacks, openBrowser } from './engines.js';
import { transcriptScreens } from '../../web/screen.js';
import {
  answer,
  answerQuestionsYes,
  chooseFile,
  chooseOnScreen,
  downloaded,
  gameOver,
  keepDownloads,
  nativeGame,
  openGame,
  pressKey,
  reload,
  replayOnPage,
  root,
  runNative,
  scratchDirectory,
  screen,
  screenText,
  startServer,
  statsBlock,
  viewFaults,
} from './support.js';
import { playByTaps } from './tap_session.js';

let address;
let server;
before(async () => ({ server, address } = await startServer()));
after(() => server.close());

// The stats screen's first lines after the weapon's upgrade (2, 1) and Save and quit.
const upgraded = statsBlock({ attack: 3, gold: 0 });

// The save that the native game writes for `answers`, as latin1.
function nativeSave(t, answers) {
  const folder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, [], folder, answers).status, 0);
  return fs.readFileSync(path.join(folder, 'Kestrune.sav'), 'latin1');
}

// On the page's game: the weapon's upgrade, then Save and quit up to the end of the game.
async function upgradeAndSave(page) {
  await answer(page, '2');
  await answer(page, '1');
  assert.equal(await answer(page, '7'), 'key');
  await page.keyboard.press('x');
  return gameOver(page);
}

test(`${engine}: a game played and saved, Download save gives the native game's file, a reload keeps it`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  assert.equal(await openGame(page, address), 'key');
  assert.equal((await screen(page))[0], 'Save file checksum incorrect, or no save file found. Character reset.');
  await pressKey(page);
  assert.match(await upgradeAndSave(page), /saved in this browser/);
  await keepDownloads(page);
  await page.click('#saves-toggle');
  await page.click('#download');
  assert.equal(await downloaded(page, 'Kestrune.sav'), nativeSave(t, '2\n1\n7\n'));

  assert.equal(await reload(page), 'line');
  assert.equal((await screen(page))[0], 'Kestrune v0.9');
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(upgraded));
});

test(`${engine}: Load save plays the native game's save after asking`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, address);
  await pressKey(page);
  await answerQuestionsYes(page);
  // "Load save" opens the browser's file picker on this input; the file is given to it directly.
  await chooseFile(page, '#load-file', 'Kestrune.sav', nativeSave(t, '2\n1\n7\n'));
  await page.waitForFunction(() => document.getElementById('screen').textContent.startsWith('Kestrune v0.9'));
  assert.deepEqual(await page.evaluate(() => globalThis.questions), [
    'Replace the character saved in this browser with the one in Kestrune.sav (level 1, 0 gold)? ' +
      'The game on the screen ends without saving.',
  ]);
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'line');
  // The new game's village: its prompt and choices in view.
  assert.deepEqual(await viewFaults(page), []);
  await answer(page, '6');
  assert.ok((await screenText(page)).startsWith(upgraded));
});

test(
  `${engine}: a whole game by taps in a phone-sized window: every screen shows what it asks`,
  { skip: engine === 'chromium' && 'phone.test.js plays it on a phone with the largest text' },
  async (t) => {
    const page = await (await openBrowser(t)).newPage();
    // WebKit's window is at its smallest already (engines.js).
    if (engine === 'firefox') await page.setViewport({ width: 320, height: 568 });
    const size = await page.evaluate(() => `${innerWidth}×${innerHeight}`);
    await playByTaps(page, address, `${engine} at ${size}`);
  },
);

test(`${engine}: after one visit the page plays offline, the server gone`, async (t) => {
  const own = await startServer();
  t.after(() => own.server.close());
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, own.address);
  const ready = () =>
    Promise.race([navigator.serviceWorker.ready.then(() => true), new Promise((resolve) => setTimeout(resolve, 10000, false))]);
  assert.equal(await page.evaluate(ready), true, 'the offline copy is ready');
  // The page asks to keep its storage where the browser can be asked.
  assert.equal(await page.evaluate(() => 'storage' in navigator), !lacks.storageManager);

  own.server.close();
  own.server.closeAllConnections();
  assert.equal(await reload(page), 'key');
  assert.equal(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), true);
  await pressKey(page);
  assert.match(await upgradeAndSave(page), /saved in this browser/);
});

test(`${engine}: one tap on a choice answers it`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, address);
  await pressKey(page);
  await page.evaluate(() => {
    globalThis.pointers = [];
    document.addEventListener('pointerdown', (event) => globalThis.pointers.push(event.pointerType), true);
  });
  assert.equal(await chooseOnScreen(page, '6', { tap: true }), 'line');
  assert.ok((await screenText(page)).startsWith('Current level: 1\n'));
  // A finger's, except where the engine has no touch (lacks.touch): there the mouse's click.
  assert.deepEqual(await page.evaluate(() => globalThis.pointers), [lacks.touch ? 'mouse' : 'touch']);
});

// The native game's verdict on a recording, with the name of its file as the page's replay says it.
const pageVerdict = (verdict, name) => verdict.replace(`kestrune: ${name} cannot`, 'kestrune: this recording cannot').trimEnd();

// The screens of a native replay's transcript, as texts.
const screensOf = (transcript) =>
  transcriptScreens(transcript).map((lines) => lines.map((pieces) => pieces.map((piece) => piece.text).join('')).join('\n'));

// The recordings that the page replays as the native game does: those of tests/recordings (each
// *.rec file, and each NAME.rec named by a line of its recordings.list), else recordings that the
// native game makes here of a few kinds of game. Each is [name, bytes as latin1].
function recordingsToReplay(t) {
  const folder = path.join(root, 'tests/recordings');
  if (fs.existsSync(folder)) {
    const names = new Set(fs.readdirSync(folder).filter((name) => name.endsWith('.rec')));
    for (const list of fs.readdirSync(folder).filter((name) => name.endsWith('.list'))) {
      const lines = fs.readFileSync(path.join(folder, list), 'utf8').split('\n').map((line) => line.trim());
      for (const line of lines) if (line !== '' && !line.startsWith('#')) names.add(`${line}.rec`);
    }
    return [...names].sort().map((name) => [name, fs.readFileSync(path.join(folder, name), 'latin1')]);
  }
  const games = [
    ['upgrade-and-save.rec', '2\n1\n7\n'],
    ['forest-and-pub.rec', '6\n1\n1\n1\n1\n1\n1\n3\n4\n1\n4\n5\n7\n'],
    ['input-ends.rec', '0\n5\n3\n5\n'],
  ];
  const made = scratchDirectory(t);
  return games.map(([name, answers]) => {
    runNative(nativeGame, ['--record', name], made, answers);
    return [name, fs.readFileSync(path.join(made, name), 'latin1')];
  });
}

test(`${engine}: recordings of the native game replay in the page as they replay natively`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, address);
  const folder = scratchDirectory(t);
  const recordings = recordingsToReplay(t);
  assert.ok(recordings.length > 0);
  for (const [name, bytes] of recordings) {
    const file = path.basename(name);
    fs.writeFileSync(path.join(folder, file), bytes, 'latin1');
    const native = runNative(nativeGame, ['--replay', file], folder, '');
    const replayed = await replayOnPage(page, file, bytes);
    assert.equal(replayed.status, native.status, name);
    assert.equal(replayed.verdict, pageVerdict(native.err, file), name);
    assert.deepEqual(replayed.screens, screensOf(native.out), name);
  }
  // The game on the screen was not touched.
  assert.equal(await page.$eval('main', (main) => main.dataset.waiting), 'key');
  assert.equal((await screen(page))[0], 'Save file checksum incorrect, or no save file found. Character reset.');
});

// Characters that a terminal or a page would obey rather than show: C0 but the line feed, DEL, the
// C1 range and the marks that reorder a line.
const isControlCharacter = (code) =>
  (code < 0x20 && code !== 0x0a) || (code >= 0x7f && code <= 0x9f) || [0x61c, 0x200e, 0x200f].includes(code) ||
  (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
const controlCharactersIn = (text) => [...text].filter((character) => isControlCharacter(character.codePointAt(0)));

test(`${engine}: a stranger's recordings are shown as text on the page, as natively`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, address);
  const folder = scratchDirectory(t);
  const hostile = path.join(root, 'tests/recordings/hostile');
  const listed = fs
    .readFileSync(path.join(hostile, 'hostile.list'), 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => line.split(' '));
  assert.ok(listed.length > 0);
  for (const [name, status] of listed) {
    const file = `${name}.rec`;
    const bytes = fs.readFileSync(path.join(hostile, file), 'latin1');
    fs.writeFileSync(path.join(folder, file), bytes, 'latin1');
    const native = runNative(nativeGame, ['--replay', file], folder, '');
    assert.equal(native.status, Number(status), name);
    const replayed = await replayOnPage(page, file, bytes);
    assert.equal(replayed.status, native.status, name);
    assert.equal(replayed.verdict, pageVerdict(native.err, file), name);
    assert.deepEqual(replayed.screens, screensOf(native.out), name);
    const shown = await page.$eval('#replay', (panel) => panel.textContent);
    assert.deepEqual(controlCharactersIn(shown), [], name);
  }
  // A file named to confuse is named as the game names a file.
  await replayOnPage(page, '\u202ecer.rec\u001b[2J', fs.readFileSync(path.join(hostile, 'terminal-escapes.rec'), 'latin1'));
  assert.equal(await page.$eval('#replay-heading', (heading) => heading.textContent), 'Replay of \\u202ecer.rec\\e[2J');
});

// A long recording replays while the page goes on: the panel shows its first screens while the
// replay waits for them to be seen, and shows the rest at once on demand. One over the largest a
// recording can be is refused before it is read, as natively.
test(`${engine}: a long replay leaves the page responsive; one too large is refused unread`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, address);
  const folder = scratchDirectory(t);
  const answers = `${'6\n'.repeat(1500)}7\n`;
  assert.equal(runNative(nativeGame, ['--record', 'long.rec'], folder, answers).status, 0);
  const long = fs.readFileSync(path.join(folder, 'long.rec'), 'latin1');
  await page.click('#recordings-toggle');
  await chooseFile(page, '#replay-file', 'long.rec', long);
  await page.waitForFunction(() => document.getElementById('replay-screens').childElementCount === 1);
  // The replay runs a little ahead of the panel (as far as it goes between two looks at the page)
  // and waits there: it has not run to its end.
  await new Promise((resume) => setTimeout(resume, 500));
  assert.equal(await page.$eval('#replay', (panel) => 'status' in panel.dataset), false);
  const waiting = Number(await page.$eval("#replay", (panel) => panel.dataset.waiting));
  assert.ok(waiting < 500, `${waiting} screens waiting`);
  await page.click('#replay-rest');
  await page.waitForFunction(() => document.getElementById('replay').dataset.status !== undefined, { timeout: 60000 });
  const native = runNative(nativeGame, ['--replay', 'long.rec'], folder, '');
  assert.equal(await page.$eval('#replay', (panel) => panel.dataset.status), '0');
  assert.equal(await page.$eval('#replay-verdict', (verdict) => verdict.textContent), native.err.trimEnd());
  // The panel keeps the last 500 screens.
  const nativeScreens = screensOf(native.out);
  const kept = await page.$$eval('#replay-screens .screen-text', (screens) => screens.map((screen) => screen.textContent));
  assert.equal(kept.length, Math.min(nativeScreens.length, 500));
  assert.deepEqual(kept, nativeScreens.slice(-kept.length));

  // Nine mebibytes of comments: never read on the page.
  await page.evaluate(() => {
    const input = document.getElementById('replay-file');
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(9 * 1024 * 1024).fill(35)], 'huge.rec'));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await page.waitForFunction(() => document.getElementById('replay').dataset.status === '2');
  assert.equal(
    await page.$eval('#replay-verdict', (verdict) => verdict.textContent),
    'kestrune: this recording cannot be replayed:\nit is over the limit of 8 MiB for a recording.',
  );
  assert.equal(await page.$eval('#replay-screens', (screens) => screens.childElementCount), 0);
});

test(`${engine}: the page's recording replays natively, during the game and after it; a malformed one is refused`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, address);
  await keepDownloads(page);
  await page.click('#recordings-toggle');
  const folder = scratchDirectory(t);
  // Downloads the recording so far and replays it natively: status 0, and the verdict.
  const replayNatively = async (pass) => {
    await page.evaluate(() => delete globalThis.downloads['Kestrune.rec']);
    await page.click('#download-recording');
    const file = `page-${pass}.rec`;
    fs.writeFileSync(path.join(folder, file), await downloaded(page, 'Kestrune.rec'), 'latin1');
    const native = runNative(nativeGame, ['--replay', file], folder, '');
    assert.equal(native.status, 0, native.err);
    return native.err;
  };
  await pressKey(page);
  await answer(page, '6');
  assert.match(await replayNatively(1), /^kestrune: the replay matched the recording up to its end after answer 2 "6",/);
  assert.match(await upgradeAndSave(page), /saved in this browser/);
  assert.match(await replayNatively(2), /^kestrune: the replay matched all 6 answers and keys of the recording/);

  // The page's replay of its own recording, paced: one screen at a time, the verdict at the end.
  const recording = fs.readFileSync(path.join(folder, 'page-2.rec'), 'latin1');
  await chooseFile(page, '#replay-file', 'page-2.rec', recording);
  await page.waitForFunction(() => document.getElementById('replay-screens').childElementCount === 1);
  assert.equal(await page.$eval('#replay-verdict', (verdict) => verdict.textContent), '');
  assert.equal(await page.$eval('#replay-screens', (screens) => screens.textContent.slice(0, 8)), 'Screen 1');
  await page.waitForFunction(() => /^Screen 2/.test(document.getElementById('replay-screens').textContent), {
    timeout: 10000,
  });
  assert.equal((await replayOnPage(page, 'page-2.rec', recording)).status, 0);

  const malformed = [
    ['not-a-recording.rec', 'hello\n'],
    ['no-header.rec', 'kestrune-recording 1\ngame "0.9"\nbogus\n'],
    ['newer.rec', 'kestrune-recording 99\n'],
  ];
  for (const [name, bytes] of malformed) {
    fs.writeFileSync(path.join(folder, name), bytes, 'latin1');
    const native = runNative(nativeGame, ['--replay', name], folder, '');
    assert.equal(native.status, 2, name);
    const replayed = await replayOnPage(page, name, bytes);
    assert.deepEqual(replayed, { status: 2, verdict: pageVerdict(native.err, name), screens: [] }, name);
  }
});

const pause = (milliseconds) => new Promise((resume) => setTimeout(resume, milliseconds));

// The number of the replayed screen that the panel shows.
const replayedScreen = (page) =>
  page.$eval('#replay-screens', (screens) => Number((/^Screen (\d+)/.exec(screens.textContent) || [])[1]));

// Resolves once the panel shows replayed screen `number` or a later one.
const untilReplayedScreen = (page, number) =>
  page.waitForFunction(
    (least) => Number((/^Screen (\d+)/.exec(document.getElementById('replay-screens').textContent) || [])[1]) >= least,
    { timeout: 10000 },
    number,
  );

// What the page's game and the replay's panel say. The game waits for a key throughout, so a key
// that reached it would end that wait.
const pageState = (page) =>
  page.evaluate(() => ({
    game: [document.querySelector('main').dataset.waits, document.querySelector('main').dataset.waiting],
    field: document.getElementById('answer').value,
    speed: document.getElementById('replay-speed').textContent,
    pause: document.getElementById('replay-pause').textContent,
    focusInPanel: document.getElementById('replay').contains(document.activeElement),
  }));

const scrolled = (page) => page.evaluate(() => Math.round(window.scrollY));

// A replay on the page as on a terminal: paused and resumed, stepped, sped up, slowed and stopped,
// by the terminal's keys while the focus is in its panel and by its buttons. No key pressed there
// reaches the game or scrolls the page; outside it, keys answer the game again.
test(`${engine}: a replay is paused, stepped, sped up, slowed and stopped by its keys and its buttons`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  assert.equal(await openGame(page, address), 'key');
  const folder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, ['--record', 'game.rec'], folder, `${'6\n'.repeat(40)}7\n`).status, 0);
  const recording = fs.readFileSync(path.join(folder, 'game.rec'), 'latin1');
  await page.click('#recordings-toggle');
  await chooseFile(page, '#replay-file', 'game.rec', recording);
  await untilReplayedScreen(page, 1);
  const before = await pageState(page);
  assert.equal(before.focusInPanel, true);
  assert.equal(before.speed, 'Speed 1\u00d7');
  const scroll = await scrolled(page);

  // The keys: + up to the fastest, - once; p pauses, and the screen stays; Space and Enter step.
  for (let press = 0; press < 7; press++) await page.keyboard.press('+');
  assert.equal((await pageState(page)).speed, 'Speed 64\u00d7');
  await page.keyboard.press('-');
  await page.keyboard.press('p');
  const paused = await replayedScreen(page);
  await pause(600);
  assert.equal(await replayedScreen(page), paused, 'paused at 32 times the speed, where a screen stays < 200 ms');
  await page.keyboard.press(' ');
  await untilReplayedScreen(page, paused + 1);
  for (const key of ['5', 'Enter', 'x']) await page.keyboard.press(key);
  await untilReplayedScreen(page, paused + 2);
  await pause(400);
  assert.equal(await replayedScreen(page), paused + 2, 'still paused');
  assert.deepEqual(await pageState(page), { ...before, speed: 'Speed 32\u00d7', pause: 'Resume' });
  assert.equal(await scrolled(page), scroll);
  await page.keyboard.press('p');
  await untilReplayedScreen(page, paused + 4);

  // The buttons, clicked: the focus stays in the panel, so that its keys go on acting.
  await page.click('#replay-pause');
  const stepped = (await replayedScreen(page)) + 1;
  await page.click('#replay-next');
  await page.click('#replay-slower');
  await page.click('#replay-slower');
  await page.click('#replay-faster');
  assert.equal(await replayedScreen(page), stepped);
  assert.deepEqual(await pageState(page), { ...before, speed: 'Speed 16\u00d7', pause: 'Resume' });
  await page.click('#replay-stop');
  assert.equal(await page.$eval('#replay', (panel) => panel.dataset.status), 'stopped');
  assert.equal(
    await page.$eval('#replay-verdict', (verdict) => verdict.textContent),
    `The replay was stopped at screen ${stepped}.`,
  );
  assert.equal(await page.$eval('#replay-controls', (controls) => controls.hidden), true);
  await page.keyboard.press(' ');
  await pause(300);
  assert.equal(await replayedScreen(page), stepped);
  assert.deepEqual((await pageState(page)).game, before.game);

  // q and Escape stop a replay too.
  for (const key of ['q', 'Escape']) {
    await chooseFile(page, '#replay-file', 'game.rec', recording);
    await page.waitForFunction(() => document.getElementById('replay').dataset.status === undefined);
    await untilReplayedScreen(page, 1);
    await page.keyboard.press(key);
    assert.equal(await page.$eval('#replay', (panel) => panel.dataset.status), 'stopped', key);
  }
  // With the focus out of the panel, a key answers the game.
  await page.evaluate(() => document.getElementById('screen').focus());
  assert.equal(await pressKey(page), 'line');
});

// Download for asciinema gives, for the game on the page and for a replayed recording, the very
// cast that the native game writes of the same recording; a file that is no recording gives none.
test(`${engine}: Download for asciinema gives the native game's cast`, async (t) => {
  const page = await (await openBrowser(t)).newPage();
  await openGame(page, address);
  await keepDownloads(page);
  await page.click('#recordings-toggle');
  const folder = scratchDirectory(t);
  const nativeCast = (name) => {
    const run = runNative(nativeGame, ['--replay', name, '--cast', `${name}.cast`], folder, '');
    assert.equal(run.status, 0, run.err);
    return fs.readFileSync(path.join(folder, `${name}.cast`), 'latin1');
  };
  await pressKey(page);
  await answer(page, '6');
  await page.click('#download-recording');
  fs.writeFileSync(path.join(folder, 'page.rec'), await downloaded(page, 'Kestrune.rec'), 'latin1');
  await page.click('#download-cast');
  assert.equal(await downloaded(page, 'Kestrune.cast'), nativeCast('page.rec'));

  assert.equal(runNative(nativeGame, ['--record', 'game.rec'], folder, '6\n2\n1\n7\n').status, 0);
  await chooseFile(page, '#replay-file', 'game.rec', fs.readFileSync(path.join(folder, 'game.rec'), 'latin1'));
  await page.waitForFunction(() => !document.getElementById('replay').hidden);
  await page.click('#replay-cast');
  assert.equal(await downloaded(page, 'game.cast'), nativeCast('game.rec'));

  await chooseFile(page, '#replay-file', 'hello.rec', 'hello\n');
  await page.waitForFunction(() => document.getElementById('replay').dataset.status === '2');
  await page.click('#replay-cast');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  assert.equal(
    await page.$eval('#status', (status) => status.textContent),
    'Download for asciinema: kestrune: this recording cannot be replayed:\nline 1: not a Kestrune recording.',
  );
  assert.equal(await page.evaluate(() => 'hello.cast' in globalThis.downloads), false);
});
