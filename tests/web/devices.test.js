// SPDX-License-Identifier: MIT
// The page on every device, in a real Chromium: phone screens with touch, the keyboard alone,
// screen readers (the accessibility tree and axe-core), the page's settings, leaving with unsaved
// progress, the offline copy and a new build, and the page opened from disk. Chromium's alone:
// they use its protocol (touch and phone emulation, the accessibility tree, installability);
// engines.test.js runs what every engine must do.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  afterAction,
  answer,
  chooseOnScreen,
  gameOver,
  launchBrowser,
  nativeGame,
  openGame,
  phonePage,
  pressKey,
  rawScreen,
  reload,
  replayOnPage,
  root,
  runNative,
  scratchDirectory,
  screen,
  screenText,
  site,
  startServer,
  untilField,
  viewFaults,
  waitOutDoubleTap,
} from './support.js';

const axeSource = fs.readFileSync(path.join(root, 'tests/web/node_modules/axe-core/axe.min.js'), 'utf8');

let address;
let server;
before(async () => ({ server, address } = await startServer()));
after(() => server.close());

const phones = [
  ['390×844 portrait', { width: 390, height: 844 }],
  ['360×640 portrait', { width: 360, height: 640 }],
  ['360×640 landscape', { width: 640, height: 360 }],
];

// What of the page a player cannot see without scrolling sideways, and the screen's text size.
function layout(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const cut = [...screen.querySelectorAll('.drawing, .choice')]
      .filter((element) => element.scrollWidth > element.clientWidth + 1 || element.getBoundingClientRect().right > innerWidth)
      .map((element) => element.textContent.trim().slice(0, 30));
    return {
      pageWidth: document.documentElement.scrollWidth,
      viewportWidth: innerWidth,
      cut,
      textSize: parseFloat(getComputedStyle(screen).fontSize),
    };
  });
}

test('a phone: the screen wraps and fits, drawings scale, the view shows what each screen asks', async (t) => {
  for (const [name, viewport] of phones) {
    const page = await phonePage(t, viewport);
    await openGame(page, address, { clock: 1700000000 });
    const check = async (where) => {
      const shown = await layout(page);
      assert.ok(shown.pageWidth <= shown.viewportWidth, `${name}, ${where}: the page scrolls sideways`);
      assert.deepEqual(shown.cut, [], `${name}, ${where}: cut off`);
      assert.ok(shown.textSize >= 14, `${name}, ${where}: text of ${shown.textSize} px`);
    };
    await check('the credits');
    await pressKey(page);
    await check('the village');
    assert.deepEqual(await viewFaults(page), [], `${name}: the village's menu`);
    // The rules board, its frame drawn by the page on a narrow screen.
    await answer(page, '5');
    await answer(page, '3');
    assert.match(await screenText(page), /Arena Rules/);
    await check('the rules board');
    assert.deepEqual(await viewFaults(page), [], `${name}: the arena's menu`);
    await answer(page, '5');
    await answer(page, '1');
    await answer(page, '1');
    // The fight's first screen: the battle banner and the monster, scaled to fit.
    assert.ok((await page.$$('#screen .drawing')).length > 0, `${name}: no drawing`);
    await check('a drawing');
    await pressKey(page);
    assert.deepEqual(await viewFaults(page), [], `${name}: the fight's menu`);
    await page.close();
  }
});

test('touch: a tap answers a menu, a tap on the screen ends a pause, and the field keeps the keyboard away', async (t) => {
  const page = await phonePage(t, { width: 390, height: 844 });
  assert.equal(await openGame(page, address), 'key');
  // A tap on the screen ends the pause, but not one that ends a selection of text.
  const box = await (await page.$('#screen')).boundingBox();
  await page.mouse.move(box.x + 20, box.y + 100);
  await page.mouse.down();
  await page.mouse.move(box.x + 200, box.y + 100, { steps: 5 });
  await page.mouse.up();
  assert.notEqual(await page.evaluate(() => String(document.getSelection())), '');
  assert.equal(await page.$eval('main', (main) => main.dataset.waiting), 'key');
  await page.evaluate(() => document.getSelection().removeAllRanges());
  assert.equal(await afterAction(page, () => page.touchscreen.tap(box.x + 100, box.y + 40)), 'line');

  // One tap on a menu line answers it; the focus rests on the screen, not the number field (a phone
  // would open its keyboard over the choices).
  assert.equal(await chooseOnScreen(page, '6', { tap: true }), 'line');
  assert.ok((await screenText(page)).startsWith('Current level: 1\n'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.equal(await page.$eval('#answer', (field) => field.getAttribute('inputmode')), 'numeric');

  // The pairs of a prompt answer it too.
  await chooseOnScreen(page, '2', { tap: true });
  assert.match(await screenText(page), /Do it\? 1=yes 2=no\nYour choice:$/);
  assert.deepEqual(await page.$$eval('#screen .choice', (choices) => choices.map((choice) => choice.textContent)), [
    '1=yes',
    '2=no',
  ]);
  await chooseOnScreen(page, '2', { tap: true });
  assert.match(await screenText(page), /^Though you have enough money, you decide to save it/);

  // The champion list: each row answers with its number, and "(0 to return)" with 0.
  await chooseOnScreen(page, '5', { tap: true });
  await chooseOnScreen(page, '1', { tap: true });
  const champions = await page.$$eval('#screen .choice', (choices) => choices.map((choice) => choice.dataset.answer));
  assert.deepEqual(champions, [...Array.from({ length: 20 }, (_, index) => String(index + 1)), '0']);
  await chooseOnScreen(page, '0', { tap: true });
  assert.match(await screenText(page), /^You decide you don't want to fight anyway\./);
  // The rules board's own numbered lines answer nothing; the arena's menu under it does.
  await chooseOnScreen(page, '3', { tap: true });
  assert.deepEqual(await page.$$eval('#screen .board .choice', (choices) => choices.length), 0);
  assert.deepEqual(await page.$$eval('#screen .choice', (choices) => choices.map((choice) => choice.textContent)), [
    '1. Fight a duel',
    "2. Put some gold in Silas' tip-jar",
    '3. Read dueling rules',
    '4. Fight a creature (100 gold)',
    '5. Return to town',
  ]);
  // An amount is typed in the field (the creature's level, attack, defense and max hp).
  await chooseOnScreen(page, '4', { tap: true });
  for (const value of ['1', '1', '1', '1']) {
    await page.tap('#answer');
    await page.type('#answer', value);
    await waitOutDoubleTap(page);
    await afterAction(page, () => page.tap('#send'));
  }
  assert.match(await screenText(page), /^You entered:\nLevel: {3}1\nAttack: {2}1\n/);
});

test('the keyboard alone: typing anywhere answers, Tab reaches every control and comes back', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await openGame(page, address);
  // Keys that move the focus or scroll never end a pause; any other does.
  for (const key of ['Tab', 'Shift', 'ArrowDown', 'PageDown']) await page.keyboard.press(key);
  assert.equal(await page.$eval('main', (main) => main.dataset.waiting), 'key');
  await page.evaluate(() => document.activeElement.blur());
  assert.equal(await pressKey(page, 'x'), 'line');

  // Typed with no field focused, a number goes to the answer field, Backspace takes it back, and
  // Enter sends it: 7 (Save and quit) taken back, 6 sent.
  await page.keyboard.type('7');
  await untilField(page, '7');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('6');
  await untilField(page, '6');
  await answer(page, '');
  assert.ok((await screenText(page)).startsWith('Current level: 1\n'));
  // An empty line does not answer: the game prints nothing and keeps waiting for a line.
  const stats = await screen(page);
  assert.equal(await answer(page, ''), 'line');
  assert.deepEqual(await screen(page), stats);
  // Letters are echoed as typed; the game drops the line and its last choice (6) stands.
  await answer(page, 'abc');
  assert.ok((await screenText(page)).startsWith('Current level: 1\n'));

  // A typed answer leaves the focus on the screen, where the choices are, not on the page's body.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

  // Tab goes through the page's controls in their order on the page (the manual page states it) and
  // out of the page; Shift+Tab comes back. The save file's panel, once open, follows the header.
  const focused = () => page.evaluate(() => (document.activeElement === document.body ? '' : document.activeElement.id || document.activeElement.textContent));
  const tabOrder = async () => {
    await page.click('h1');
    const order = [];
    for (let step = 0; step < 40; step++) {
      await page.keyboard.press('Tab');
      const name = await focused();
      if (name === '') break;
      order.push(name);
    }
    return order;
  };
  // The language menu shows on a site that has a language besides English: the game's has four.
  const header = ['smaller', 'larger', 'language', 'earlier-toggle', 'saves-toggle', 'recordings-toggle'];
  const menu = await page.$$eval('#screen .choice', (choices) => choices.map((choice) => choice.textContent));
  assert.equal(menu.length, 8);
  const forward = await tabOrder();
  assert.deepEqual(forward, [...header, ...menu, 'answer', 'send']);
  const backward = [];
  for (let step = 0; step < forward.length; step++) {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    backward.push(await focused());
  }
  assert.deepEqual(backward, forward.slice().reverse());
  await page.click('#saves-toggle');
  assert.deepEqual(await tabOrder(), [...header, 'download', 'load', ...menu, 'answer', 'send']);
  await page.click('#saves-toggle');

  // Enter and Space on a control reached with Tab work that control and answer nothing.
  const size = () => page.evaluate(() => getComputedStyle(document.getElementById('screen')).fontSize);
  const waits = await page.$eval('main', (main) => main.dataset.waits);
  for (const key of ['Enter', ' ']) {
    const before = await size();
    await page.focus('#larger');
    await page.keyboard.press(key);
    assert.notEqual(await size(), before, `${JSON.stringify(key)} on "Larger text"`);
    assert.equal(await page.$eval('main', (main) => main.dataset.waits), waits);
    assert.equal(await page.$eval('#answer', (field) => field.value), '');
  }

  // After a click on a control, Enter answers the game, once: 6 typed, a click on "Smaller text",
  // then Enter shows the stats once and leaves the text size one step smaller.
  const before = await size();
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.type('6');
  await page.click('#smaller');
  const smaller = await size();
  assert.notEqual(smaller, before);
  await afterAction(page, () => page.keyboard.press('Enter'));
  assert.ok((await screenText(page)).startsWith('Current level: 1\n'));
  assert.equal(await size(), smaller);
  assert.equal(await page.$eval('#answer', (field) => field.value), '');
});

test('screen readers: the text is in the accessibility tree, drawings are labelled, new screens are announced', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address, { clock: 1700000000 });
  // What a screen reader is given: an image's drawing is one named node, without its symbols.
  const tree = async () => JSON.stringify(await page.accessibility.snapshot());
  assert.match(await tree(), /Welcome to Kestrune\./);
  // The screen is a region of its own, by the name that its label gives it.
  const regions = [];
  const walk = (node) => {
    if (node.role === 'region') regions.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot());
  assert.deepEqual(regions, ['Game screen']);
  await pressKey(page);
  assert.match(await page.$eval('#announce', (region) => region.textContent), /^Kestrune v0\.9\n/);
  assert.doesNotMatch(await page.$eval('#announce', (region) => region.textContent), /Press any key/);
  await answer(page, '1');
  assert.equal(await answer(page, '1'), 'key');
  const fight = await tree();
  assert.match(fight, /"role":"image"[^{}]*"name":"Drawing"/);
  assert.doesNotMatch(fight, /#####/);
  // The banner and the monster, with only empty lines between them, are one drawing.
  assert.match(await page.$eval('#announce', (region) => region.textContent), /^Drawing\.\n+ An invisible mage/);
  assert.equal(await page.$eval('#announce', (region) => region.getAttribute('aria-live')), 'polite');
});

test('axe-core finds no serious or critical fault on any kind of screen, the panels open, or at the end', async (t) => {
  const recordingFolder = scratchDirectory(t);
  runNative(nativeGame, ['--record', 'game.rec'], recordingFolder, '2\n1\n7\n');
  const recording = fs.readFileSync(path.join(recordingFolder, 'game.rec'), 'latin1');
  const browser = await launchBrowser(t);
  for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844, isMobile: true, hasTouch: true }]) {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport(viewport);
    await openGame(page, address, { clock: 1700000000 });
    const audit = async (where) => {
      await page.evaluate(axeSource);
      const found = await page.evaluate(async () => (await globalThis.axe.run(document)).violations);
      const serious = found
        .filter((violation) => ['serious', 'critical'].includes(violation.impact))
        .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(' ')}`);
      assert.deepEqual(serious, [], `${viewport.width} px, ${where}`);
    };
    // Each kind of screen, and the answers that lead to it from the one before.
    const screens = [
      ['the start', []],
      ['the village', ['key']],
      ['the stats', ['6']],
      ["the weapons store's question", ['2']],
      ['the rules board', ['2', '5', '3']],
      ["the champions' list", ['1']],
      ["the creature's numbers", ['0', '4', '1']],
      ['a turn of a fight', ['1', '1', '1']],
    ];
    for (const [where, steps] of screens) {
      for (const step of steps) await (step === 'key' ? pressKey(page) : answer(page, step));
      await audit(where);
    }
    const fightOn = async () => {
      while ((await screenText(page)).includes('What do you do?')) await answer(page, '1');
    };
    await fightOn();
    await answer(page, '5');
    await answer(page, '1');
    assert.equal(await answer(page, '1'), 'key');
    await audit("a fight's drawings");
    await pressKey(page);
    await fightOn();
    await answer(page, '3');
    await page.click('#earlier-toggle');
    await page.click('#saves-toggle');
    await page.click('#recordings-toggle');
    await replayOnPage(page, 'game.rec', recording);
    await audit('the earlier screens, the save file and a replay open');
    // The replay's panel has the focus, and keeps its keys from the game: back to the answer field.
    await page.focus('#answer');
    await answer(page, '7');
    await page.keyboard.press('x');
    await gameOver(page);
    await audit('after Save and quit');
    await page.close();
  }
});

test('the text size is remembered across visits, from the first paint', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, address);
  const size = () => page.$eval('#screen', (screen) => getComputedStyle(screen).fontSize);
  assert.equal(await size(), '16px');
  await page.click('#larger');
  await page.click('#larger');
  assert.equal(await size(), '20px');
  // Set before any of the page's modules runs, so nothing moves when the game appears: here the
  // page's module does not even arrive.
  await page.setRequestInterception(true);
  const withoutPage = (request) => (request.url().endsWith('/page.js') ? request.abort() : request.continue());
  page.on('request', withoutPage);
  await page.reload();
  assert.equal(await size(), '20px');
  page.off('request', withoutPage);
  await page.setRequestInterception(false);
  await reload(page);
  await page.click('#smaller');
  await page.click('#smaller');
  await page.click('#smaller');
  await page.click('#smaller');
  assert.equal(await size(), '14px');
  // A size kept by a visit before sizes followed the browser's font was in pixels.
  await page.evaluate(() => localStorage.setItem('kestrune.textSize', '22'));
  await reload(page);
  assert.equal(await size(), '22px');
});

test('leaving with unsaved progress asks first; after Save and quit it does not', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  const questions = [];
  page.on('dialog', (dialog) => {
    questions.push(dialog.type());
    dialog.dismiss();
  });
  await openGame(page, address);
  await pressKey(page);
  // Nothing answered yet: nothing to lose.
  assert.equal(await reload(page), 'key');
  assert.deepEqual(questions, []);
  await pressKey(page);
  await answer(page, '6');
  assert.match(await page.$eval('#save-info', (info) => info.textContent), /^No character is saved/);
  const asked = new Promise((resolve) => page.once('dialog', resolve));
  await page.evaluate(() => location.reload());
  await Promise.race([asked, new Promise((resolve) => setTimeout(resolve, 3000))]);
  assert.deepEqual(questions, ['beforeunload']);
  // Dismissed: the game is still there, waiting.
  assert.ok((await screenText(page)).startsWith('Current level: 1\n'));
  assert.equal(await answer(page, '7'), 'key');
  await page.keyboard.press('x');
  await gameOver(page);
  assert.match(
    await page.$eval('#save-info', (info) => info.textContent),
    /^Download save gives your character as last saved: level 1, 100 gold\.( This browser may clear|$)/,
  );
  await reload(page);
  assert.deepEqual(questions, ['beforeunload']);
  // Mid-game, Download save says that it is not the game on the screen.
  await answer(page, '2');
  await answer(page, '1');
  assert.match(
    await page.$eval('#save-info', (info) => info.textContent),
    /^Download save gives your character as last saved: level 1, 100 gold\. Your progress since then is not in it until you choose 7, Save and quit\./,
  );
});

test('offline: after one visit the page plays with the server gone, and can be installed', async (t) => {
  const own = await startServer();
  t.after(() => own.server.close());
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, own.address);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const session = await page.createCDPSession();
  assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);

  own.server.close();
  own.server.closeAllConnections();
  assert.equal(await reload(page), 'key');
  assert.match(await screenText(page), /^Save file checksum incorrect/);
  await pressKey(page);
  await answer(page, '7');
  await page.keyboard.press('x');
  assert.match(await gameOver(page), /saved in this browser/);
});

// A copy of the built site whose kestrune.css sets --build to `marker`, put together as the build
// does; `change` may alter its other files first (given the folder of their sources).
function siteWithStyle(t, marker, change = () => {}) {
  const sources = scratchDirectory(t);
  const built = scratchDirectory(t);
  const files = fs.readdirSync(site).filter((name) => !name.endsWith('.gz') && name !== 'sw.js');
  for (const name of files) fs.copyFileSync(path.join(site, name), path.join(sources, name));
  fs.appendFileSync(path.join(sources, 'kestrune.css'), `:root { --build: '${marker}'; }\n`);
  change(sources);
  const list = files.map((name) => path.join(sources, name)).join('|');
  execFileSync('cmake', [`-DSITE=${built}`, `-DFILES=${list}`, `-DWORKER=${path.join(root, 'web/sw.js.in')}`, '-P',
    path.join(root, 'web/site.cmake')]);
  return built;
}

// The build whose style the page applies.
function appliedBuild(page) {
  return page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--build'));
}

test('a new build arrives while a game is played: the game goes on with its own, the next start takes it', async (t) => {
  const own = await startServer();
  t.after(() => own.server.close());
  own.serve(siteWithStyle(t, 'first'));
  const page = await (await launchBrowser(t)).newPage();
  // The build whose style the page applies, and the one its address gives now.
  const applied = () => appliedBuild(page);
  const served = () => page.evaluate(async () => (await (await fetch('kestrune.css')).text()).match(/--build: (.*);/)[1]);
  // How often the page has asked for the game's own files.
  const gameFetches = () =>
    page.evaluate(() => performance.getEntriesByType('resource').filter((entry) => /kestrune\.(js|wasm)$/.test(entry.name)).length);
  await openGame(page, own.address);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await reload(page);
  assert.equal(await applied(), "'first'");
  await pressKey(page);
  await answer(page, '6');
  const waits = await page.$eval('main', (main) => Number(main.dataset.waits));
  const fetches = await gameFetches();

  // The server gets a new build; the browser finds it and caches it.
  own.serve(siteWithStyle(t, 'second'));
  await page.evaluate(async () => {
    const changed = new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    await (await navigator.serviceWorker.getRegistration()).update();
    await changed;
  });
  assert.equal(await served(), "'second'");
  // The game goes on, on the same page, and so does the next game there: nothing is loaded again.
  assert.equal(await page.$eval('main', (main) => Number(main.dataset.waits)), waits);
  assert.equal(await answer(page, '7'), 'key');
  await page.keyboard.press('x');
  await gameOver(page);
  await afterAction(page, () => page.click('#play-again'));
  assert.equal(await gameFetches(), fetches);
  assert.equal(await applied(), "'first'");

  // The next start of the page is the new build.
  assert.equal(await reload(page), 'line');
  assert.equal(await applied(), "'second'");
});

test('a new build whose offline copy fails part-way leaves the old one playing offline', async (t) => {
  const own = await startServer();
  t.after(() => own.server.close());
  own.serve(siteWithStyle(t, 'first'));
  const page = await (await launchBrowser(t)).newPage();
  await openGame(page, own.address);
  await page.evaluate(() => navigator.serviceWorker.ready);
  assert.equal(await reload(page), 'key');
  assert.equal(await appliedBuild(page), "'first'");

  // A new build whose manifest changed, but which the server lost: the new worker caches the files
  // before it (the new style among them), then fails.
  const second = siteWithStyle(t, 'second', (sources) =>
    fs.appendFileSync(path.join(sources, 'manifest.webmanifest'), '\n'),
  );
  for (const name of ['manifest.webmanifest', 'manifest.webmanifest.gz']) fs.rmSync(path.join(second, name));
  own.serve(second);
  const installed = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing;
    if (!worker) return 'nothing to install';
    await new Promise((resolve) =>
      worker.addEventListener('statechange', () => worker.state === 'redundant' && resolve()),
    );
    return worker.state;
  });
  assert.equal(installed, 'redundant');

  own.server.close();
  own.server.closeAllConnections();
  assert.equal(await reload(page), 'key');
  assert.equal(await appliedBuild(page), "'first'");
  assert.match(await screenText(page), /^Kestrune v0\.9\n|^Save file checksum incorrect/);
});

test('opened from disk the page says that it must be served; without JavaScript, how to turn it on', async (t) => {
  const page = await (await launchBrowser(t)).newPage();
  await page.goto(`file://${path.join(root, 'build/web/index.html')}`);
  assert.match(await rawScreen(page), /^Kestrune cannot run from a file on your disk: .* python3 -m http\.server/);
  // None of the controls that only a game answers is shown.
  const shownControls = () =>
    page.$$eval('button, input', (all) =>
      all.filter((element) => element.checkVisibility()).map((element) => element.id),
    );
  assert.deepEqual(await shownControls(), []);
  // Without JavaScript the page shows its title and what to do, and nothing else.
  await page.setJavaScriptEnabled(false);
  await page.goto(`${address}/`);
  assert.deepEqual(await shownControls(), []);
  assert.equal(
    await page.evaluate(() => document.body.innerText.trim()),
    'Kestrune\n\nKestrune runs in your browser with JavaScript, which is turned off for this page. To play, allow ' +
      "JavaScript for this site in your browser's settings (usually under Privacy or Site settings, then JavaScript) " +
      'and reload the page. Or play the console version.',
  );
});

test('every choice and control is at least 44 CSS px square, and no tap flashes the screen', async (t) => {
  const page = await phonePage(t, { width: 320, height: 640 });
  await openGame(page, address, { clock: 1700000000 });
  const small = () =>
    page.$$eval('button, input:not([type=file])', (all) =>
      all
        .filter((element) => element.checkVisibility())
        .map((element) => [element.id || element.textContent, element.getBoundingClientRect()])
        .filter(([, box]) => box.width < 44 || box.height < 44)
        .map(([name, box]) => `${name}: ${box.width}×${box.height}`),
    );
  // The village's menu, a question's "1=yes 2=no", the champions' list, and the panels.
  await pressKey(page);
  assert.deepEqual(await small(), [], 'the village');
  await answer(page, '2');
  assert.deepEqual(await small(), [], "the weapons store's question");
  await answer(page, '2');
  await answer(page, '5');
  await answer(page, '1');
  assert.deepEqual(await small(), [], "the champions' list");
  await page.click('#saves-toggle');
  await page.click('#earlier-toggle');
  await page.click('#recordings-toggle');
  assert.deepEqual(await small(), [], 'the panels');
  const highlights = await page.$$eval('#screen, #screen .choice, button', (all) => [
    ...new Set(all.map((element) => getComputedStyle(element).webkitTapHighlightColor)),
  ]);
  assert.deepEqual(highlights, ['rgba(0, 0, 0, 0)']);
});
