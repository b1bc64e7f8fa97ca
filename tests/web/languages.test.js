// SPDX-License-Identifier: MIT
// The page in another language, in every browser engine (KESTRUNE_BROWSER, engines.js). The tests
// speak the pseudo-language qps, whose every text is its English in accented letters between ⟦
// and ⟧: a plain letter outside those marks is English that bypassed the catalog, on the page or
// on the game's screens. The player's choice is remembered, the browser's languages are followed,
// a game keeps the language it began in, as its recording says, a chosen language plays offline,
// recordings made in it replay both ways between the page and the native game, and a catalog that
// fails leaves the page in English and says so.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { engine, lacks, openBrowser } from './engines.js';
import { transcriptScreens } from '../../web/screen.js';
import {
  answer,
  chooseFile,
  chooseLanguage,
  chooseOnScreen,
  downloaded,
  gameOver,
  keepDownloads,
  nativeGame,
  openGame,
  openGameIn,
  pressKey,
  reload,
  replayOnPage,
  root,
  runNative,
  scratchDirectory,
  screenText,
  site,
  startServer,
} from './support.js';

// The languages of the game's catalogs but the testers' pseudo-language, in their order on the
// language menu, each with its own name as its catalog gives it.
const languages = fs
  .readdirSync(path.join(root, 'po'))
  .filter((name) => name.endsWith('.po') && name !== 'qps.po')
  .sort()
  .map((name) => {
    const catalog = fs.readFileSync(path.join(root, 'po', name), 'utf8');
    return { code: name.slice(0, -'.po'.length), name: /\nmsgctxt "page"\nmsgid "English"\nmsgstr "(.*)"\n/.exec(catalog)[1] };
  });

let address;
let server;
before(async () => ({ server, address } = await startServer()));
after(() => server.close());

// A page of a fresh browser that answers the page's leave-page question, which a game in progress
// asks, as the Firefox and WebKit drivers of engines.js do.
async function newPage(t) {
  const page = await (await openBrowser(t)).newPage();
  if (engine === 'chromium') page.on('dialog', (dialog) => dialog.accept());
  return page;
}

// The plain letters of `text` that no ⟦…⟧ holds (a translated text may hold another one).
function plainWords(text) {
  let rest = text;
  for (let before = ''; before !== rest; ) [before, rest] = [rest, rest.replace(/\u27e6[^\u27e6\u27e7]*\u27e7/g, ' ')];
  return rest.match(/[A-Za-z]+/g) || [];
}

// The lines of the game's screens on the page (the screen, the earlier ones, a replay's) that show
// English: all but the lines of pictures, which are never translated (padded to 64 columns, ending
// in a space), the marks of a replay's events, written as the recording writes them ("[end 0]"),
// and the boxes of the champions' rows ("[x] ").
async function englishOnScreens(page) {
  const texts = await page.$$eval('#screen, #earlier-screens .screen-text, #replay-screens .screen-text', (screens) =>
    screens.map((screen) => screen.textContent),
  );
  return texts
    .flatMap((text) => text.split('\n'))
    .filter((line) => !(line.endsWith(' ') && [...line].length === 64) && !/^\[[a-z]+ [^\]]*\]$/.test(line))
    .map((line) => line.replace(/^\[[ x]\] /, ''))
    .filter((line) => plainWords(line).length > 0);
}

// The page's own texts as a player sees and hears them: what it shows but the game's screens, the
// commands it names, the game's name and each language's own name in the menu (and what `also`
// selects), and every accessible name and hint it gives.
function pageTexts(page, also = '') {
  return page.evaluate((others) => {
    const games = `#screen, #earlier-screens, #replay-screens, code, #language, h1, noscript, script${others}`;
    const shown = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      if (node.textContent.trim() !== '' && !element.closest(games) && element.getClientRects().length > 0) {
        shown.push(node.textContent.replace(/\s+/g, ' ').trim());
      }
    }
    for (const element of document.querySelectorAll('[aria-label], [placeholder], [title]')) {
      for (const name of ['aria-label', 'placeholder', 'title']) shown.push(element.getAttribute(name) || '');
    }
    return shown;
  }, also && `, ${also}`);
}

// The page's own texts that show English.
const englishOnPage = async (page) => (await pageTexts(page)).filter((text) => plainWords(text).length > 0);

// The page's own texts but those that tell of the game and of the languages: its status line, which
// says what the page did last, what it announces of the screen, and the language menu, which a
// page in English alone leaves out.
const pageWords = (page) => pageTexts(page, '#status, #announce, #language-menu');

const openPanels = (page) =>
  page.evaluate(() => {
    for (const toggle of document.querySelectorAll('#tools button[aria-expanded="false"]')) toggle.click();
  });

const status = (page) => page.$eval('#status', (line) => line.textContent);
const spoken = (page) => page.evaluate(() => document.documentElement.lang);

// The native game's recording of `answers` played in the language `code`, as latin1.
function nativeRecording(t, answers, code) {
  const folder = scratchDirectory(t);
  assert.equal(runNative(nativeGame, ['--record', 'game.rec'], folder, answers, code).status, 0);
  return fs.readFileSync(path.join(folder, 'game.rec'), 'latin1');
}

// What the native game makes of the recording `bytes` (latin1) for a player who speaks `code`:
// { shown: { status, verdict, screens } as the page shows them, cast: its cast for asciinema }.
function nativeReplay(t, bytes, code) {
  const folder = scratchDirectory(t);
  fs.writeFileSync(path.join(folder, 'game.rec'), bytes, 'latin1');
  const run = runNative(nativeGame, ['--replay', 'game.rec'], folder, '', code);
  runNative(nativeGame, ['--replay', 'game.rec', '--cast', 'game.cast'], folder, '', code);
  const utf8 = (text) => Buffer.from(text, 'latin1').toString('utf8');
  const screens = transcriptScreens(utf8(run.out)).map((lines) => lines.map((pieces) => pieces.map((piece) => piece.text).join('')).join('\n'));
  const verdict = utf8(run.err).replace('kestrune: game.rec cannot', 'kestrune: this recording cannot').trimEnd();
  const castFile = path.join(folder, 'game.cast');
  return { shown: { status: run.status, verdict, screens }, cast: fs.existsSync(castFile) ? fs.readFileSync(castFile, 'latin1') : null };
}

// Answers that reach most of the game's places without a fight: the stats, both stores (no), the
// pub, the arena and its rules, the forest and the healer, and the credits, which end at a pause.
const tour = ['6', '2', '2', '3', '2', '4', '4', '5', '3', '5', '1', '2', '3', '3', '0'];

test(`${engine}: in the pseudo-language, no English on the page nor on the game's screens`, async (t) => {
  const page = await newPage(t);
  assert.equal(await openGameIn(page, address, 'qps'), 'key');
  assert.equal(await spoken(page), 'qps');
  await openPanels(page);
  const seen = { page: await englishOnPage(page), screens: await englishOnScreens(page) };
  await pressKey(page);
  for (const line of tour) {
    await answer(page, line);
    seen.screens.push(...(await englishOnScreens(page)));
    seen.page.push(...(await englishOnPage(page)));
  }
  // Save and quit, the end of the game, its panels (the save's, the earlier screens') and a replay
  // on the panel.
  await pressKey(page);
  await answer(page, '7');
  await page.keyboard.press('x');
  await gameOver(page);
  await chooseFile(page, '#replay-file', 'game.rec', nativeRecording(t, '6\n7\n', 'qps'));
  await page.waitForFunction(() => document.getElementById('replay').dataset.status !== undefined, { timeout: 30000 });
  seen.screens.push(...(await englishOnScreens(page)));
  seen.page.push(...(await englishOnPage(page)));
  assert.deepEqual([...new Set(seen.page)], [], 'the page');
  assert.deepEqual([...new Set(seen.screens)], [], "the game's screens");
});

test(`${engine}: the choice is remembered; a game keeps its language, or begins anew in the chosen one before its first answer`, async (t) => {
  const english = await newPage(t);
  await openGame(english, address);
  await pressKey(english);
  await answer(english, '1');
  await openPanels(english);
  const englishWords = await pageWords(english);

  const page = await newPage(t);
  await keepDownloadsOnEachLoad(page, () => openGameIn(page, address, 'qps'));
  const menu = await page.$eval('#language', (select) => [select.value, [...select.options].map((option) => option.value)]);
  assert.deepEqual(menu, ['qps', ['', ...languages.map(({ code }) => code), 'qps']]);
  // Answered, the game goes on in its language while the page speaks English at once.
  await pressKey(page);
  const forest = await answer(page, '1').then(() => page.$eval('#screen', (screen) => screen.textContent));
  assert.match(forest, /\u27e6/);
  await chooseLanguage(page, '');
  assert.equal(await spoken(page), 'en');
  await openPanels(page);
  assert.deepEqual(await pageWords(page), englishWords);
  assert.match(await status(page), /^The page speaks English now\. The game on the screen goes on in \u27e6.*\u27e7, as its recording says; the next game speaks English\.$/);
  await answer(page, '3');
  await answer(page, '1');
  assert.equal(await page.$eval('#screen', (screen) => screen.textContent), forest);
  await page.click('#download-recording');
  assert.match(await downloaded(page, 'Kestrune.rec'), /\nlanguage "qps"\n/);

  // A reload keeps English, which the player chose over the remembered pseudo-language.
  await keepDownloadsOnEachLoad(page, () => reload(page));
  assert.equal(await spoken(page), 'en');
  await pressKey(page);
  assert.doesNotMatch(await answer(page, '1').then(() => page.$eval('#screen', (screen) => screen.textContent)), /\u27e6/);

  // Chosen before the game's first answer, a language begins the game anew in it.
  await keepDownloadsOnEachLoad(page, () => openGameIn(page, address, 'qps'));
  await chooseLanguage(page, '');
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'key');
  await pressKey(page);
  await answer(page, '1');
  assert.doesNotMatch(await page.$eval('#screen', (screen) => screen.textContent), /\u27e6/);
  assert.equal(await status(page), '');
  await page.click('#recordings-toggle');
  await page.click('#download-recording');
  assert.doesNotMatch(await downloaded(page, 'Kestrune.rec'), /\nlanguage /);
});

// Runs `load` (which loads the page) and makes the page keep its downloads (keepDownloads).
async function keepDownloadsOnEachLoad(page, load) {
  await load();
  await keepDownloads(page);
}

test(
  `${engine}: the first of the browser's languages that the site has`,
  { skip: lacks.preloadScript && 'the engine runs no script before the page' },
  async (t) => {
    const cases = [
      [['de-AT', 'qps-ploc', 'en'], 'de'],
      [['pt-BR', 'fr-CA', 'pl'], 'fr'],
      [['zz', 'qps-ploc', 'es'], 'qps'],
      [['en-GB', 'qps'], 'en'],
      [['zz'], 'en'],
    ];
    for (const [languages, expected] of cases) {
      const page = await newPage(t);
      await page.evaluateOnNewDocument((list) => Object.defineProperty(navigator, 'languages', { get: () => list }), languages);
      await openGame(page, address);
      assert.equal(await spoken(page), expected, languages.join(', '));
    }
  },
);

test(`${engine}: each language of the site: the menu names it in itself, the page and the game speak it, its choices answer`, async (t) => {
  const page = await newPage(t);
  await openGame(page, address);
  await openPanels(page);
  const englishWords = await pageWords(page);
  const names = await page.$$eval('#language option', (options) => options.map((option) => [option.value, option.textContent]));
  assert.deepEqual(names.slice(1, 1 + languages.length), languages.map(({ code, name }) => [code, name]));
  for (const { code } of languages) {
    assert.equal(await openGameIn(page, address, code), 'key', code);
    assert.equal(await spoken(page), code);
    await openPanels(page);
    const words = await pageWords(page);
    assert.equal(words.length, englishWords.length, code);
    const untranslated = words.filter((text, index) => text === englishWords[index] && plainWords(text).length > 1);
    assert.deepEqual(untranslated, [], code);
    // The stats by their button, and back to the village's menu by its own.
    await pressKey(page);
    const village = await screenText(page);
    await chooseOnScreen(page, 6);
    assert.notEqual(await screenText(page), village, code);
    assert.equal(await page.$$eval('#screen .choice', (choices) => choices.length), 8, code);
  }
});

test(`${engine}: a chosen language plays offline; an English first visit fetches no catalog`, async (t) => {
  const own = await startServer();
  t.after(() => own.server.close());
  const page = await newPage(t);
  await openGame(page, own.address);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepEqual([...own.bytes.files.keys()].filter((file) => file.endsWith('.mo')), []);

  await page.evaluate(() => localStorage.setItem('kestrune.language', 'qps'));
  await reload(page);
  await page.waitForFunction(() => caches.match('qps.mo').then(Boolean), { timeout: 10000 });
  own.server.close();
  own.server.closeAllConnections();
  assert.equal(await reload(page), 'key');
  assert.equal(await spoken(page), 'qps');
  await pressKey(page);
  await answer(page, '1');
  assert.match(await page.$eval('#screen', (screen) => screen.textContent), /\u27e6/);
});

test(`${engine}: recordings in the pseudo-language replay on the page as natively, and the page's natively`, async (t) => {
  const recording = nativeRecording(t, '6\n1\n3\n7\n', 'qps');
  assert.match(recording, /\nlanguage "qps"\n/);
  const page = await newPage(t);
  await openGame(page, address);
  await keepDownloads(page);
  await page.click('#recordings-toggle');
  // On an English page: the replay speaks the recording's language, the verdict the player's.
  const native = nativeReplay(t, recording, '');
  assert.deepEqual(await replayOnPage(page, 'game.rec', recording), native.shown);
  assert.ok(native.shown.screens.some((screen) => screen.includes('\u27e6')));
  await page.click('#replay-cast');
  assert.equal(await downloaded(page, 'game.cast'), native.cast);
  // A language the site does not have is refused, as a native game without it refuses it.
  const unknown = recording.replace('\nlanguage "qps"\n', '\nlanguage "zz"\n');
  const refused = nativeReplay(t, unknown, '').shown;
  assert.equal(refused.status, 2);
  assert.deepEqual(await replayOnPage(page, 'game.rec', unknown), refused);

  // On a page in the pseudo-language: the verdict in it too; its own recording replays natively.
  await openGameIn(page, address, 'qps');
  await keepDownloads(page);
  await pressKey(page);
  await answer(page, '6');
  await page.click('#recordings-toggle');
  const pseudo = nativeReplay(t, recording, 'qps').shown;
  assert.deepEqual(await replayOnPage(page, 'game.rec', recording), pseudo);
  await page.click('#download-recording');
  const made = await downloaded(page, 'Kestrune.rec');
  assert.match(made, /\nlanguage "qps"\n/);
  assert.equal(nativeReplay(t, made, '').shown.status, 0);
});

test(`${engine}: a catalog that fails to load leaves the page in English, and says why`, async (t) => {
  const own = await startServer();
  t.after(() => own.server.close());
  const catalog = fs.readFileSync(path.join(site, 'qps.mo'), 'latin1');
  const cases = [
    [null, 'the site answered with HTTP status 404'],
    [catalog.slice(0, catalog.length / 2), 'the game does not read it as a catalog'],
  ];
  const page = await newPage(t);
  for (const [served, reason] of cases) {
    own.replace('/qps.mo', served);
    assert.equal(await openGameIn(page, own.address, 'qps'), 'key');
    assert.equal(await spoken(page), 'en');
    assert.equal(await page.$eval('#text-size-label', (label) => label.textContent), 'Text size');
    assert.match(await status(page), new RegExp(`^The texts of \u27e6.*\u27e7 could not be loaded \\(${reason}\\): the page speaks English\\.$`));
    // The game speaks English, and a recording in the language is refused, the page saying why.
    await pressKey(page);
    await answer(page, '1');
    assert.doesNotMatch(await page.$eval('#screen', (screen) => screen.textContent), /\u27e6/);
    const replayed = await replayOnPage(page, 'game.rec', nativeRecording(t, '7\n', 'qps'));
    assert.equal(replayed.status, 2);
    assert.match(replayed.verdict, /\(qps\)/);
    assert.match(await status(page), new RegExp(`^The texts of \u27e6.*\u27e7 could not be loaded \\(${reason}\\)\\.$`));
  }
});
