// SPDX-License-Identifier: MIT
// The page on a phone, in a real Chromium with touch, at the browser's default font size and on
// the smallest phone with the largest text: every screen readable on 320 px at every text size,
// the view on what the screen asks (the screen whole, its choices with the prompt, or the view from
// the first choice) at every text size, with the keyboard open and through a whole game played by
// taps, prose reflowed into paragraphs, taps that answer only the screen they were meant for, the
// end of a game, the browser's own font size and zoom, legible drawings, the save file within
// reach, the earlier screens and the transcript, and a layout that holds still while the page loads
// on a slow link. Chromium's alone: they use its protocol (touch emulation, its font-size setting,
// network throttling).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  afterAction,
  answer,
  downloadSave,
  endLayout,
  gameOver,
  launchBrowser,
  nativeGame,
  openGame,
  phonePage,
  pressKey,
  rawScreen,
  replayOnPage,
  runNative,
  scratchDirectory,
  screenText,
  seededGame,
  startServer,
  viewFaults,
  waitOutDoubleTap,
} from './support.js';
import { playByTaps } from './tap_session.js';

let address;
let server;
before(async () => ({ server, address } = await startServer()));
after(() => server.close());

const seed = 1700000000;

// The phones of the layout's tests: a small one at the browser's default font size, and the
// smallest with the largest text that the tests try (the browser's font at 200 %, 32 px).
const defaultText = ['320×640', { width: 320, height: 640 }, 16];
const largestText = ['320×568 with 32-px text', { width: 320, height: 568 }, 32];

// A phone's page (phonePage) whose browser has the font size `fontSize`.
async function phoneWithFont(t, viewport, fontSize, browser = null) {
  const page = await phonePage(t, viewport, browser);
  const session = await page.createCDPSession();
  await session.send('Page.setFontSizes', { fontSizes: { standard: fontSize, fixed: Math.round(fontSize * 0.8125) } });
  return page;
}

// The words of the screen that are not wholly inside the window, and whether the page scrolls
// sideways. The frame characters that the page draws itself on a narrow screen are not shown; a
// drawing that scrolls sideways in its own box needs only that box in the window.
function wordsOutside(page) {
  return page.evaluate(() => {
    const outside = [];
    if (document.documentElement.scrollWidth > innerWidth) outside.push('(the page scrolls sideways)');
    const walker = document.createTreeWalker(document.getElementById('screen'), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const drawing = node.parentElement.closest('.drawing');
      if (drawing && drawing.scrollWidth > drawing.clientWidth) {
        const box = drawing.getBoundingClientRect();
        if (box.left < -0.5 || box.right > innerWidth + 0.5) outside.push('(a drawing that scrolls)');
        continue;
      }
      for (const word of node.textContent.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(node, word.index);
        range.setEnd(node, word.index + word[0].length);
        const rects = [...range.getClientRects()];
        if (rects.some((rect) => rect.left < -0.5 || rect.right > innerWidth + 0.5)) outside.push(word[0]);
      }
    }
    return outside;
  });
}

// The words of the screen that the player sees: those of the rules board's frame among them are
// the frame that the page should have drawn itself.
function shownWords(page) {
  return page.evaluate(() => {
    const words = [];
    const walker = document.createTreeWalker(document.getElementById('screen'), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.parentElement.checkVisibility()) words.push(...node.textContent.match(/\S+/g) || []);
    }
    return words;
  });
}

function textSize(page) {
  return page.$eval('#screen', (element) => parseFloat(getComputedStyle(element).fontSize));
}

// Calls `check` at every text size that the page's control allows, smallest first.
async function atEveryTextSize(page, check) {
  for (let step = 0; step < 8; step++) await page.click('#smaller');
  for (let previous = 0; ; ) {
    const size = await textSize(page);
    if (size === previous) return;
    await check(size);
    previous = size;
    await page.click('#larger');
  }
}

test('a 320-px phone at every text size: every word of every kind of screen is in the window, the view as promised', async (t) => {
  const browser = await launchBrowser(t);
  for (const [phone, viewport, fontSize, expectedSizes] of [
    [...defaultText, [14, 16, 18, 20, 22, 24]],
    [...largestText, [28, 32, 36, 40, 44, 48]],
  ]) {
    const page = await phoneWithFont(t, viewport, fontSize, browser);
    await openGame(page, address, { clock: seed });
    // Each kind of screen, and the steps that lead to it from the one before.
    const screens = [
      ['the credits', []],
      ['the village', ['key']],
      ['the stats', ['6']],
      ['the rules board', ['5', '3']],
      ["the champions' list", ['1']],
      ['the banner and a monster', ['0', '5', '1', '1']],
      ['a turn of the fight', ['key']],
    ];
    const sizes = [];
    for (const [name, steps] of screens) {
      for (const step of steps) await (step === 'key' ? pressKey(page) : answer(page, step));
      await atEveryTextSize(page, async (size) => {
        if (name === 'the credits') sizes.push(size);
        assert.deepEqual(await wordsOutside(page), [], `${phone}, ${name}, text of ${size} px`);
        assert.deepEqual(await viewFaults(page), [], `${phone}, ${name}, text of ${size} px`);
      });
    }
    assert.deepEqual(sizes, expectedSizes, phone);
    await page.close();
  }
});

test("a narrow screen draws the rules board's frame itself; one of 80 columns shows the game's own", async (t) => {
  const frame = /^[|/\\*+<>-]{2,}/;
  const browser = await launchBrowser(t);
  for (const [width, height, drawn, fontSize = 16] of [
    [320, 640, true],
    [320, 568, true, 32],
    [390, 844, true],
    [1280, 800, false],
  ]) {
    const page = await phoneWithFont(t, { width, height }, fontSize, browser);
    await openGame(page, address, { clock: seed });
    await pressKey(page);
    await answer(page, '5');
    await answer(page, '3');
    const shown = await shownWords(page);
    if (drawn) {
      assert.deepEqual(shown.filter((word) => frame.test(word)), [], `${width} px: frame characters shown`);
      assert.ok(shown.includes('Arena') && shown.includes('practise'), `${width} px`);
    } else {
      assert.ok(shown.filter((word) => frame.test(word)).length > 20, `${width} px: the game's frame`);
    }
    const border = await page.$eval('#screen .board', (element) => getComputedStyle(element).borderTopStyle);
    assert.equal(border, drawn ? 'double' : 'none', `${width} px`);
    await page.close();
  }
});

// The pairs of words around the game's line breaks in the arena hall's text that the narrow
// screen should join: each pair on one line, or the second on the next because it did not fit.
const brokenLines = [
  ['arena', 'on'],
  ['huge', 'building,'],
  ['greatest', 'gladiators'],
  ['then', 'he'],
];

function raggedBreaks(page, pairs) {
  return page.evaluate((pairs) => {
    const screen = document.getElementById('screen');
    const nodes = [];
    const walker = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
    let length = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      nodes.push({ node, start: length });
      length += node.length;
    }
    // The box around the characters from `start` to `end` of the screen's text.
    const box = (start, end) => {
      const range = document.createRange();
      const at = (offset) => nodes.findLast((entry) => entry.start <= offset);
      range.setStart(at(start).node, start - at(start).start);
      range.setEnd(at(end - 1).node, end - at(end - 1).start);
      return range.getBoundingClientRect();
    };
    const text = screen.textContent;
    const right = screen.getBoundingClientRect().right - parseFloat(getComputedStyle(screen).paddingRight);
    return pairs
      .filter(([first, second]) => {
        const start = text.indexOf(`${first}\n${second}`);
        const a = box(start, start + first.length);
        const b = box(start + first.length + 1, start + first.length + 1 + second.length);
        const fitted = a.right + a.width / first.length + b.width <= right + 0.5;
        return Math.abs(a.top - b.top) > 1 && fitted;
      })
      .map((pair) => pair.join(' / '));
  }, pairs);
}

test('on a narrow screen the prose that the game broke for 80 columns reads as paragraphs', async (t) => {
  const browser = await launchBrowser(t);
  for (const [width, height, fontSize = 16] of [
    [320, 640],
    [320, 568, 32],
    [360, 640],
    [390, 844],
    [640, 360],
  ]) {
    const page = await phoneWithFont(t, { width, height }, fontSize, browser);
    await openGame(page, address, { clock: seed });
    await pressKey(page);
    await answer(page, '5');
    assert.deepEqual(await raggedBreaks(page, brokenLines), [], `${width} px, text of ${fontSize} px`);
    await page.close();
  }
});

test('the view keeps what the screen asks in sight when the keyboard opens, and the field keeps it open', async (t) => {
  const browser = await launchBrowser(t);
  // A phone that makes the window smaller for its keyboard (Chrome on Android). On the village's
  // long screen the player taps the field, and the keyboard takes half the window.
  for (const [phone, viewport, fontSize, withKeyboard] of [
    ['390×844', { width: 390, height: 844 }, 16, 420],
    [...largestText, 300],
  ]) {
    const page = await phoneWithFont(t, viewport, fontSize, browser);
    await openGame(page, address, { clock: seed });
    await pressKey(page);
    await page.tap('#answer');
    await page.setViewport({ ...viewport, height: withKeyboard, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    assert.deepEqual(await viewFaults(page), [], `${phone}: the window shrinks`);

    // The creature's four numbers, each typed and sent with Send: the field keeps the focus (and a
    // phone its keyboard) while the game asks for more; the menu after them takes it back. Send is
    // tapped, or pressed with a mouse, which would take the focus as a phone's tap on a button does.
    await answer(page, '5');
    await answer(page, '4');
    const focused = () => page.evaluate(() => document.activeElement.id);
    // Each time the field lets go of the focus, a phone closes its keyboard.
    await page.$eval('#answer', (field) => {
      globalThis.fieldLeft = 0;
      field.addEventListener('blur', () => globalThis.fieldLeft++);
    });
    for (const [number, next, press] of [
      ['1', 'Enter attack: ', () => page.tap('#send')],
      ['2', 'Enter defense: ', () => page.click('#send')],
      ['1', 'Enter max hp: ', () => page.tap('#send')],
      ['1', 'Your choice: ', () => page.click('#send')],
    ]) {
      assert.equal(await focused(), 'answer', `${phone}, before ${next}`);
      assert.equal(await page.evaluate(() => globalThis.fieldLeft), 0, `${phone}, before ${next}`);
      await page.keyboard.type(number);
      await waitOutDoubleTap(page);
      await afterAction(page, press);
      assert.ok((await rawScreen(page)).endsWith(next), `${phone}: ${next}`);
      assert.deepEqual(await viewFaults(page), [], `${phone}: ${next}`);
    }
    assert.equal(await focused(), 'screen', phone);
    await page.close();
  }

  // A phone that makes only the visual viewport smaller (Safari on iOS): Chromium cannot emulate
  // one, so the page is given a visual viewport that the test moves as that keyboard would.
  const other = await phonePage(t, { width: 390, height: 844 }, browser);
  await other.evaluateOnNewDocument(() => {
    const view = new EventTarget();
    Object.assign(view, { scale: 1, offsetTop: 0, offsetLeft: 0, width: 390, height: 844 });
    Object.defineProperty(window, 'visualViewport', { value: view });
    globalThis.testViewport = view;
  });
  await openGame(other, address, { clock: seed });
  await pressKey(other);
  await other.tap('#answer');
  // The visual viewport becomes `view`, with the event that the browser sends; resolves to where
  // the answer bar then ends and how far the page is scrolled.
  const moveView = (view, type) =>
    other.evaluate(
      (values, name) => {
        Object.assign(globalThis.testViewport, values);
        globalThis.testViewport.dispatchEvent(new Event(name));
        return new Promise((resolve) =>
          requestAnimationFrame(() => {
            resolve([document.getElementById('dock').getBoundingClientRect().bottom, scrollY]);
          }),
        );
      },
      view,
      type,
    );
  const [dock] = await moveView({ height: 420 }, 'resize');
  assert.deepEqual(await viewFaults(other), [], 'the visual viewport shrinks');
  assert.ok(Math.abs(dock - 420) < 1, `the answer bar ends at ${dock}, not over the keyboard`);
  // The keyboard's view scrolled down the page: the answer bar follows it.
  const [followed, scrolled] = await moveView({ offsetTop: 100 }, 'scroll');
  assert.ok(Math.abs(followed - 520) < 1, `the answer bar ends at ${followed}`);
  // A pinch zoom is the player's own view: neither the bar nor the page moves.
  const [zoomedDock, zoomedScroll] = await moveView({ scale: 2, offsetTop: 300, height: 210 }, 'resize');
  assert.deepEqual([zoomedDock, zoomedScroll], [followed, scrolled]);
  assert.deepEqual(await moveView({ offsetTop: 400 }, 'scroll'), [followed, scrolled]);
});

test('a tap answers once: not the second tap of a double tap, nor one begun before its screen showed', async (t) => {
  const page = await phonePage(t, { width: 390, height: 844 });
  await openGame(page, address, { clock: seed });
  await pressKey(page);
  const session = await page.createCDPSession();
  const waits = () => page.$eval('main', (main) => Number(main.dataset.waits));
  // The page's clock in seconds since 1970, which the events' timestamps are given in.
  const now = () => page.evaluate(() => (performance.timeOrigin + performance.now()) / 1000);
  const centre = async (number) => {
    const box = await (await page.$(`#screen .choice[data-answer="${number}"]`)).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const touch = (type, point, timestamp) =>
    session.send('Input.dispatchTouchEvent', { type, touchPoints: point ? [point] : [], timestamp });
  const tap = async (point, timestamp) => {
    await touch('touchStart', point, timestamp);
    await touch('touchEnd', null, timestamp + 0.05);
  };

  // The events carry times a second ahead, so that the gaps between them are exact.
  const start = (await now()) + 1;
  await afterAction(page, async () => tap(await centre('1'), start));
  assert.match(await screenText(page), /1\. Look for something to kill/);
  const forest = await waits();
  // 150 ms after the first tap, on the forest's menu that came under the finger: nothing.
  await tap(await centre('2'), start + 0.15);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.equal(await waits(), forest);
  assert.match(await screenText(page), /1\. Look for something to kill/);
  // 600 ms after it, a tap is meant: back to the village.
  await afterAction(page, async () => tap(await centre('3'), start + 0.6));
  assert.match(await screenText(page), /^You decide you want to go back to the village\./);

  // A finger down on the village's menu while the keyboard answers: the fight's pause comes
  // under it, and the finger lifted there ends nothing. A key ends it at once.
  await touch('touchStart', await centre('1'), await now());
  await answer(page, '1');
  assert.equal(await answer(page, '1'), 'key');
  const fight = await waits();
  await touch('touchEnd', null, (await now()) + 1);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.equal(await waits(), fight);
  assert.equal(await pressKey(page), 'line');

  // A pressed choice shows it, with no flash of the browser's own.
  const choice = await page.$('#screen .choice[data-answer="1"]');
  const looks = () =>
    choice.evaluate((element) => {
      const style = getComputedStyle(element);
      return [style.backgroundColor, style.webkitTapHighlightColor];
    });
  const [normal, highlight] = await looks();
  assert.equal(highlight, 'rgba(0, 0, 0, 0)');
  const box = await choice.boundingBox();
  await page.mouse.move(box.x + 5, box.y + 5);
  await page.mouse.down();
  assert.notEqual((await looks())[0], normal);
  await page.mouse.up();
});

test('the end of a game: the goodbye without its pause, and under it a panel in view that says it is over and saved', async (t) => {
  // A browser each: Chromium's protocol takes downloads from a browser's first profile only.
  for (const [phone, viewport, fontSize] of [defaultText, ['390×844', { width: 390, height: 844 }, 16], largestText]) {
    const page = await phoneWithFont(t, viewport, fontSize);
    await openGame(page, address, { clock: seed });
    await pressKey(page);
    assert.equal(await answer(page, '7'), 'key');
    const goodbye = await rawScreen(page);
    await page.keyboard.press('x');
    assert.equal(await gameOver(page), 'Your character is saved in this browser. Play again to go on with it.');
    // The screen is still the game's own, though its pause is no longer shown.
    assert.equal(await rawScreen(page), `${goodbye}\n`);
    const panel = await page.$eval('#game-over', (element) => ({
      inScreen: Boolean(element.closest('#screen')),
      heading: element.querySelector('h2').textContent,
      buttons: [...element.querySelectorAll('button')].map((button) => button.textContent),
      focused: document.activeElement.id,
    }));
    assert.deepEqual(
      { ...panel, ...(await endLayout(page)) },
      {
        inScreen: false,
        heading: 'The game is over',
        buttons: ['Play again', 'Download save (level 1, 100 gold)'],
        focused: 'play-again',
        panelInView: true,
        pauseShown: false,
        screenCovered: false,
      },
      phone,
    );
    assert.match(await downloadSave(t, page, { button: '#end-download' }), /^2\n2\n0\n0\n20\n20\n0\n100\n/);
    await page.close();
  }

  // On a desktop, after the end, a replay in the Recordings panel reads to its last line: nothing
  // of the page stays over the bottom of the window.
  const folder = scratchDirectory(t);
  runNative(nativeGame, ['--record', 'game.rec'], folder, '6\n2\n1\n7\n');
  const page = await (await launchBrowser(t)).newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await openGame(page, address, { clock: seed });
  await pressKey(page);
  await answer(page, '7');
  await page.keyboard.press('x');
  await gameOver(page);
  await page.click('#recordings-toggle');
  await replayOnPage(page, 'game.rec', fs.readFileSync(path.join(folder, 'game.rec'), 'latin1'));
  const under = await page.evaluate(() => {
    document.querySelector('#replay-screens > :last-child').scrollIntoView({ block: 'end' });
    return document.elementFromPoint(innerWidth / 2, innerHeight - 4).closest('#replay, #dock')?.id;
  });
  assert.equal(under, 'replay');
});

test("sizes follow the browser's font size: at 200 % the answer bar is small, its field shows its hint, drawings stay legible", async (t) => {
  const browser = await launchBrowser(t);
  // With this clock the first look in the forest meets the widest drawing, the medieval hackers.
  const hackers = 1700000011;
  for (const [phone, viewport, barShare] of [
    ['390×844', { width: 390, height: 844 }, 1 / 4],
    ['320×568', { width: 320, height: 568 }, 1 / 3],
  ]) {
    const page = await phoneWithFont(t, viewport, 32, browser);
    await openGame(page, address, { clock: hackers });
    // The hint of a pause, whole in the field.
    const [hint, hintWidth, room] = await page.$eval('#answer', (field) => {
      const style = getComputedStyle(field);
      const context = document.createElement('canvas').getContext('2d');
      context.font = style.font;
      const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
      return [field.placeholder, context.measureText(field.placeholder).width, field.clientWidth - padding];
    });
    assert.equal(hint, 'Any key');
    assert.ok(hintWidth <= room, `${phone}: the hint takes ${hintWidth} px of a field of ${room}`);
    await pressKey(page);
    assert.equal(await textSize(page), 32);
    const bar = await page.$eval('#dock', (element) => element.getBoundingClientRect().height);
    assert.ok(bar <= viewport.height * barShare, `${phone}: the answer bar is ${bar} px tall`);
    assert.deepEqual(await viewFaults(page), [], phone);

    // Drawings no smaller than 12 px, beside 32-px text: one too wide for the screen at that size
    // scrolls sideways in its own box, which the keyboard can reach to scroll it.
    await answer(page, '1');
    assert.equal(await answer(page, '1'), 'key');
    assert.match(await screenText(page), /medieval hackers/);
    const drawings = await page.$$eval('#screen .drawing', (all) =>
      all.map((drawing) => ({
        size: parseFloat(getComputedStyle(drawing).fontSize),
        scrolls: drawing.scrollWidth > drawing.clientWidth,
        focusable: drawing.tabIndex === 0,
      })),
    );
    assert.ok(drawings.some((drawing) => drawing.scrolls), `${phone}: no drawing scrolls`);
    for (const drawing of drawings) {
      assert.ok(drawing.size >= 12, `${phone}: a drawing of ${drawing.size} px`);
      assert.equal(drawing.focusable, drawing.scrolls, phone);
    }
    assert.deepEqual(await wordsOutside(page), [], phone);
    await page.close();
  }
  // The field's text is never below 16 px, even at the smallest text size and a small browser font.
  const page = await phoneWithFont(t, { width: 390, height: 844 }, 10, browser);
  await openGame(page, address, { clock: seed });
  for (let step = 0; step < 8; step++) await page.click('#smaller');
  assert.equal(await page.$eval('#answer', (field) => getComputedStyle(field).fontSize), '16px');
});

test('at 400 % zoom the screen keeps two thirds of the window, and the save file is within reach', async (t) => {
  // 1280×1024 at 400 %: 320×256 CSS pixels.
  const browser = await launchBrowser(t);
  const page = await browser.newPage();
  await page.setViewport({ width: 320, height: 256, deviceScaleFactor: 4 });
  await openGame(page, address, { clock: seed });
  await pressKey(page);
  const shown = () =>
    page.evaluate(() => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      const dock = document.getElementById('dock').getBoundingClientRect();
      return Math.min(screen.bottom, dock.top) - Math.max(screen.top, 0);
    });
  // Long screens, and a short one (the creature's first number), whose end is high on the page.
  for (const step of ['6', '5', '3', '4']) {
    await answer(page, step);
    assert.ok((await shown()) >= (256 * 2) / 3, `after ${step}: ${await shown()} px of the screen`);
    assert.deepEqual(await viewFaults(page), [], `after ${step}`);
  }

  // Save and Load from the header, without scrolling past the screen.
  for (const viewport of [
    { width: 320, height: 640, isMobile: true, hasTouch: true },
    { width: 390, height: 844, isMobile: true, hasTouch: true },
    { width: 1280, height: 800 },
  ]) {
    const other = await (await browser.createBrowserContext()).newPage();
    await other.setViewport(viewport);
    await openGame(other, address, { clock: seed });
    await pressKey(other);
    await other.evaluate(() => window.scrollTo(0, 0));
    await other.click('#saves-toggle');
    const reach = await other.$$eval('#download, #load', (buttons) =>
      buttons.map((button) => button.getBoundingClientRect().bottom <= innerHeight),
    );
    assert.deepEqual(reach, [true, true], `${viewport.width} px`);
    await other.close();
  }
});

// The screens of a transcript: what was written between clears, the empty ones left out.
function screensOf(output) {
  return output.split('\x1b[H\x1b[2J\x1b[3J').filter((part) => part !== '');
}

test('the earlier screens can be read again and the transcript downloaded, and neither touches the game', async (t) => {
  const page = await phonePage(t, { width: 390, height: 844 });
  await openGame(page, address, { clock: seed });
  const lines = ['6', '5', '3', '2', '5'];
  await pressKey(page);
  for (const line of lines.slice(0, 4)) await answer(page, line);
  const stored = () => page.evaluate(() => Object.keys(localStorage).length);
  const state = async () => [
    await rawScreen(page),
    await page.$eval('main', (main) => main.dataset.waits),
    await page.$eval('#answer', (field) => field.value),
    await stored(),
  ];
  const before = await state();

  // The earlier screens of the native game with the same seed and answers, each read-only.
  const typed = lines.slice(0, 4).map((line) => `${line}\n`).join('');
  const native = screensOf(runNative(seededGame, [String(seed)], scratchDirectory(t), typed).out);
  await page.click('#earlier-toggle');
  const earlier = await page.$$eval('#earlier-screens .earlier-screen', (items) =>
    items.map((item) => [item.querySelector('h3').textContent, item.querySelector('.screen-text').textContent]),
  );
  assert.deepEqual(
    earlier,
    native.slice(0, -1).map((text, index) => [`Screen ${index + 1}`, text]),
  );
  assert.equal(await page.$('#earlier-screens button'), null);
  // The rules board among them reads on the phone as on the screen.
  assert.deepEqual(await page.$$eval('#earlier .board', (boards) => boards.length), 1);
  assert.deepEqual(await state(), before);

  const transcript = await downloadSave(t, page, { button: '#transcript', name: 'Kestrune transcript.txt' });
  const rule = `\n${'='.repeat(80)}\n`;
  assert.equal(transcript, `${native.join(rule)}\n`);
  assert.deepEqual(await state(), before);

  // The game goes on, and the view follows it.
  await answer(page, lines[4]);
  const after = await page.$$eval('#earlier-screens .earlier-screen', (items) => items.length);
  assert.equal(after, native.length);
  // 120 answers typed ahead on one line: the view keeps the latest 100 screens.
  await answer(page, '6 '.repeat(120));
  const numbers = await page.$$eval('#earlier-screens h3', (headings) =>
    headings.map((heading) => heading.textContent),
  );
  const count = native.length + 120;
  assert.deepEqual(numbers, Array.from({ length: 100 }, (_, index) => `Screen ${count - 99 + index}`));
  await page.click('#earlier-toggle');
  assert.equal(await page.$('#earlier-screens .earlier-screen'), null);
});

test('a whole game by taps on the smallest phone with the largest text: every screen shows what it asks', async (t) => {
  const [phone, viewport, fontSize] = largestText;
  await playByTaps(await phoneWithFont(t, viewport, fontSize), address, phone);
});

// The layout shift of a first visit on a slow phone link, up to a second after the first screen.
async function layoutShift(t, viewport, fontSize) {
  const page = await phoneWithFont(t, viewport, fontSize);
  const session = await page.createCDPSession();
  await session.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: 150,
    downloadThroughput: 1600000 / 8,
    uploadThroughput: 750000 / 8,
  });
  await page.evaluateOnNewDocument(() => {
    globalThis.layoutShift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) globalThis.layoutShift += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
  await openGame(page, address);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  return page.evaluate(() => globalThis.layoutShift);
}

test('a first visit on a slow phone link: the layout holds still at 320, 360 and 390 px, and with the largest text', async (t) => {
  for (const [phone, viewport, fontSize] of [
    defaultText,
    ['360×640', { width: 360, height: 640 }, 16],
    ['390×844', { width: 390, height: 844 }, 16],
    largestText,
  ]) {
    const shift = await layoutShift(t, viewport, fontSize);
    assert.ok(shift < 0.05, `${phone}: a layout shift of ${shift.toFixed(3)}`);
  }
});
