// SPDX-License-Identifier: MIT
// A player's game by taps alone, in any engine (engines.js): a character loaded with Load save,
// then a fight, both stores, the pub, the champions' list, a duel, Save and quit and the end. At
// every screen the view keeps the page's promise (viewFaults): the screen whole where it fits,
// else its choices with the prompt, else the view from the first choice.
import assert from 'node:assert/strict';

import {
  afterAction,
  answerQuestionsYes,
  chooseFile,
  chooseOnScreen,
  endLayout,
  gameOver,
  rawScreen,
  saveWith,
  viewFaults,
  waitOutDoubleTap,
} from './support.js';

// With this clock the loaded character meets a monster at its first look in the forest, and beats
// it and the first champion in a few blows each.
const clock = 1700000000;
// Attack and defense 10, 60 hp and 5000 gold: both stores' offers and a duel are within reach.
const seasoned = { 1: 10, 2: 10, 5: 60, 6: 60, 10: 5000 };

// What the player taps at the menu that ends `text`, given what it has done so far (`done`).
const answers = [
  [/1\. Attack\n(.*\n)*Your choice: $/, (done) => ((done.fight = true), '1')],
  [/3\. Go back to the village\.\nYour choice: $/, (done) => (done.fight ? '3' : '1')],
  [/0\. Credits and info\.\nYour choice: $/, (done) => done.village.shift()],
  [/1=yes 2=no\nYour choice: $/, () => '2'],
  [/4\. Exit the bar\.\n.*\nYour choice: $/, (done) => (done.pub ? '4' : ((done.pub = true), '1'))],
  [/5\. Return to town\nYour choice: $/, (done) => (done.arena ? '5' : ((done.arena = true), '1'))],
  [/Battle which enemy\? \(0 to return\)\nYour choice: $/, (done) => ((done.duel = true), '1')],
];

// A tap on the screen, which ends a pause.
async function tapScreen(page) {
  await waitOutDoubleTap(page);
  await (await page.$('#screen')).tap();
}

// Plays the game on `page` (sized by the caller) from the site at `address` by taps, checking the
// view at each screen; `where` names the page's size in failures.
export async function playByTaps(page, address, where) {
  const check = async (screenName) => assert.deepEqual(await viewFaults(page), [], `${where}, ${screenName}`);
  // The fixed-clock site, its clock set for the game that Load save starts (WebKit's driver cannot
  // run a script before the page's own, as openGame's clock needs).
  await page.goto(`${address}/fixed-clock/`);
  await page.waitForFunction(() => document.querySelector('main').dataset.waiting === 'key', { timeout: 10000 });
  await page.evaluate((seconds) => (globalThis.kestruneClock = seconds), clock);
  await check('the first start');
  // Load save from the panel of the save file, as a player does: the new game's first screen.
  await answerQuestionsYes(page);
  await page.click('#saves-toggle');
  assert.equal(await afterAction(page, () => chooseFile(page, '#load-file', 'Kestrune.sav', saveWith(seasoned))), 'line');
  await check('the village after Load save');

  const done = { village: ['1', '2', '3', '4', '5', '7'] };
  for (let step = 1; done.village.length > 0 || !(await rawScreen(page)).endsWith('. . . '); step++) {
    assert.ok(step < 80, `${where}: the game did not reach its end`);
    const text = await rawScreen(page);
    const waiting = await page.$eval('main', (main) => main.dataset.waiting);
    await check(`screen ${step}: ${JSON.stringify(text.slice(-50))}`);
    if (waiting === 'key') {
      await afterAction(page, () => tapScreen(page));
      continue;
    }
    const rule = answers.find(([pattern]) => pattern.test(text));
    assert.ok(rule, `${where}: no answer for the screen\n${text}`);
    const number = rule[1](done);
    // Where the choices do not fit, the player scrolls to the one it wants, out of the answer bar.
    await page.$eval(`#screen .choice[data-answer="${number}"]`, (choice) => {
      const box = choice.getBoundingClientRect();
      if (box.top < 0 || box.bottom > document.getElementById('dock').getBoundingClientRect().top) {
        choice.scrollIntoView({ block: 'center' });
      }
    });
    await chooseOnScreen(page, number, { tap: true });
  }
  assert.ok(done.fight && done.pub && done.duel, `${where}: a place was left out`);
  assert.match(await rawScreen(page), /\nPress any key to continue \. \. \. $/);
  await check('the goodbye');

  // The end: the goodbye without its pause, the screen's text still the game's, and the panel
  // that says so in view under it.
  const goodbye = await rawScreen(page);
  await tapScreen(page);
  assert.match(await gameOver(page), /saved in this browser/);
  assert.equal(await rawScreen(page), `${goodbye}\n`);
  assert.deepEqual(await endLayout(page), { panelInView: true, pauseShown: false, screenCovered: false }, where);
}
