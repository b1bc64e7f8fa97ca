// SPDX-License-Identifier: MIT
// What the browser tests share: a static server on 127.0.0.1 for the built sites, Chromium with a
// fresh profile, a player who types, taps and reads the page's screen, and the native game run
// beside it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
const nativeBuild = process.env.KESTRUNE_NATIVE_BUILD || path.join(root, 'build/test');
export const nativeGame = path.join(nativeBuild, 'kestrune');
export const seededGame = path.join(nativeBuild, 'tests/web/kestrune_seeded');
const saveWriter = path.join(nativeBuild, 'tests/web/kestrune_save_with');

// The shipped site at /, the one whose clock a test sets at /fixed-clock/.
export const site = path.join(root, 'build/web');
const testSite = path.join(root, 'build/web-test');
const contentTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.mo': 'application/octet-stream',
};

// Serves the sites' files and nothing else, as a static host does: the .gz beside a file when the
// browser takes gzip (unless `compress` is false). Resolves to the server, its address, a count
// of the bytes it has sent (bytes.sent, and bytes.files by path), serve(folder), which puts
// another site at /, and replace(path, bytes), which serves those bytes (latin1) at that path
// instead of its file, or none (404) for null.
export function startServer({ compress = true } = {}) {
  const bytes = { sent: 0, files: new Map() };
  const sites = [
    ['/fixed-clock/', testSite],
    ['/', site],
  ];
  const serve = (folder) => (sites[1][1] = folder);
  const replaced = new Map();
  const replace = (pathname, body) => replaced.set(pathname, body);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (replaced.has(url.pathname)) {
      const body = replaced.get(url.pathname);
      if (body === null) response.writeHead(404).end();
      else response.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end(Buffer.from(body, 'latin1'));
      return;
    }
    const [prefix, folder] = sites.find(([start]) => url.pathname.startsWith(start));
    const name = url.pathname.slice(prefix.length) || 'index.html';
    const file = path.join(folder, name);
    if (name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' };
    let served = file;
    if (compress && /\bgzip\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(`${file}.gz`)) {
      served = `${file}.gz`;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = fs.statSync(served).size;
    bytes.sent += headers['Content-Length'];
    bytes.files.set(url.pathname, (bytes.files.get(url.pathname) || 0) + headers['Content-Length']);
    response.writeHead(200, headers);
    fs.createReadStream(served).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () =>
      resolve({ server, address: `http://127.0.0.1:${server.address().port}`, bytes, serve, replace }),
    );
  });
}

function makeDirectory() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'kestrune-web-'));
}

function removeDirectory(directory) {
  fs.rmSync(directory, { recursive: true, force: true });
}

export function scratchDirectory(t) {
  const directory = makeDirectory();
  t.after(() => removeDirectory(directory));
  return directory;
}

// Chromium with a profile of its own, closed and removed when the test ends.
export async function launchBrowser(t) {
  const profile = makeDirectory();
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    userDataDir: profile,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  t.after(async () => {
    await browser.close();
    removeDirectory(profile);
  });
  return browser;
}

// A page as a phone shows it, in a browser of its own or in a profile of its own in `browser`:
// `viewport` in CSS pixels, touch, and a screen of two device pixels to the CSS pixel.
export async function phonePage(t, viewport, browser = null) {
  const page = await (browser ? await browser.createBrowserContext() : await launchBrowser(t)).newPage();
  await page.setViewport({ ...viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  return page;
}

// How the view breaks the page's promise for the screen that the game waits at, as texts ([]
// when it keeps it). What the player sees above the answer bar shows the whole screen when it
// fits there; else the prompt with all its choices when they fit together; else it starts at the
// first choice (a pause: at the screen's start), with none of the choices above it. "Fits"
// leaves the page its margins of 8 px, over the first choice and over the answer bar.
export function viewFaults(page) {
  return page.evaluate(() => {
    const margin = 8;
    const view = window.visualViewport;
    const top = view ? view.offsetTop : 0;
    const bottom = Math.min(view ? view.offsetTop + view.height : innerHeight, document.getElementById('dock').getBoundingClientRect().top);
    const screen = document.getElementById('screen');
    const range = document.createRange();
    range.selectNodeContents(screen);
    const prompt = [...range.getClientRects()].filter((rect) => rect.height > 0).at(-1);
    const choices = [...screen.querySelectorAll('.choice')].map((choice) => [choice.textContent, choice.getBoundingClientRect()]);
    const box = screen.getBoundingClientRect();
    const pause = document.querySelector('main').dataset.waiting === 'key';
    const [firstName, first] = pause ? ["the screen's start", box] : choices[0] || ['the prompt', prompt];
    const shown = (rect) => rect.top >= top - 0.5 && rect.bottom <= bottom + 0.5;
    const at = (rect) => `${Math.round(rect.top - top)} to ${Math.round(rect.bottom - top)} px of a view of ${Math.round(bottom - top)}`;
    const text = { top: box.top, bottom: prompt.bottom };
    if (text.bottom - text.top <= bottom - top - margin) {
      return shown(text) ? [] : [`the screen fits but is not shown whole: ${at(text)}`];
    }
    if (prompt.bottom - first.top <= bottom - top - 2 * margin) {
      const faults = choices.filter(([, rect]) => !shown(rect)).map(([text, rect]) => `${text}: ${at(rect)}`);
      if (!shown(prompt)) faults.push(`the prompt: ${at(prompt)}`);
      return faults;
    }
    const above = choices.filter(([, rect]) => rect.top < top - 0.5).map(([text]) => `${text}: above the view`);
    // Within two margins: a page that ends soon after the prompt may not scroll quite that far.
    const starts = first.top >= top - 0.5 && first.top <= top + 2 * margin;
    return starts ? above : [`the view does not start at ${firstName}: ${at(first)}`, ...above];
  });
}

// The text of the page's screen exactly: what the game wrote since it last cleared the screen.
export function rawScreen(page) {
  return page.$eval('#screen', (element) => element.textContent);
}

// The screen as lines, without trailing spaces or trailing empty lines.
export async function screen(page) {
  const lines = (await rawScreen(page)).split('\n').map((line) => line.trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

export async function screenText(page) {
  return (await screen(page)).join('\n');
}

// Resolves once the answer field reads `text`.
export async function untilField(page, text) {
  await page.waitForFunction((value) => document.getElementById('answer').value === value, { timeout: 5000 }, text);
}

function waits(page) {
  return page.$eval('main', (main) => Number(main.dataset.waits || 0));
}

// When each page last began to wait for the player, as this process saw it.
const lastWaits = new WeakMap();

// A tap sooner than 300 ms after the previous answer is the page's idea of a double tap, which
// answers nothing: a test that answers with taps waits that long after each screen.
export async function waitOutDoubleTap(page) {
  const since = Date.now() - (lastWaits.get(page) || 0);
  if (since < 350) await new Promise((resolve) => setTimeout(resolve, 350 - since));
}

// Resolves once the game waits for input again, later than wait number `after`, and the screen
// shows everything written before.
async function nextWait(page, after) {
  await page.waitForFunction(
    (count) => {
      const main = document.querySelector('main');
      return Number(main.dataset.waits || 0) > count && main.dataset.waiting !== 'idle';
    },
    { timeout: 10000 },
    after,
  );
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  lastWaits.set(page, Date.now());
  return page.$eval('main', (main) => main.dataset.waiting);
}

// Opens the page and waits for the game's first wait; `clock` fixes the seconds the game seeds with.
export async function openGame(page, address, { clock } = {}) {
  if (clock !== undefined) await page.evaluateOnNewDocument((seconds) => (globalThis.kestruneClock = seconds), clock);
  await page.goto(`${address}${clock === undefined ? '/' : '/fixed-clock/'}`);
  return nextWait(page, 0);
}

export async function reload(page) {
  await page.reload();
  return nextWait(page, 0);
}

// Opens the page as openGame does, in the language `code` ('' for English, 'qps' for the tests'
// pseudo-language): the player's remembered choice, set on a first visit, then a reload. Resolves
// as openGame does.
export async function openGameIn(page, address, code, options = {}) {
  await openGame(page, address, options);
  await page.evaluate((language) => localStorage.setItem('kestrune.language', language), code);
  return reload(page);
}

// Chooses the language `code` in the page's language menu, as a player does; resolves once the page
// has taken the choice (the menu is turned off meanwhile).
export async function chooseLanguage(page, code) {
  await page.evaluate((language) => {
    const menu = document.getElementById('language');
    menu.value = language;
    menu.dispatchEvent(new Event('change', { bubbles: true }));
  }, code);
  await page.waitForFunction(() => !document.getElementById('language').disabled, { timeout: 10000 });
}

// Types `line` and Enter on the keyboard; resolves when the game waits again.
export async function answer(page, line) {
  const before = await waits(page);
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
  return nextWait(page, before);
}

// Runs `action` (which ends the game's wait or starts a new game); resolves when the game waits
// again.
export async function afterAction(page, action) {
  const before = await waits(page);
  await action();
  return nextWait(page, before);
}

// One key press that is not Enter (a pause takes it); resolves when the game waits again.
export async function pressKey(page, key = 'x') {
  const before = await waits(page);
  await page.keyboard.press(key);
  return nextWait(page, before);
}

// Taps (or clicks) the choice on the screen that answers `number`; resolves when the game waits
// again.
export async function chooseOnScreen(page, number, { tap = false } = {}) {
  const before = await waits(page);
  const choice = await page.$(`#screen .choice[data-answer="${number}"]`);
  assert.ok(choice, `no choice ${number} on the screen:\n${await screenText(page)}`);
  await waitOutDoubleTap(page);
  await (tap ? choice.tap() : choice.click());
  return nextWait(page, before);
}

// Opens the header's panel of the save file, where Download save and Load save are.
export async function openSavesPanel(page) {
  if (await page.$eval('#saves', (panel) => panel.hidden)) await page.click('#saves-toggle');
}

// Clicks "Download save" in the panel of the save file (or another download button) and resolves
// to the downloaded file's bytes (latin1), or null.
export async function downloadSave(t, page, { button = '#download', name = 'Kestrune.sav' } = {}) {
  const folder = scratchDirectory(t);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  if (await page.$eval(button, (element) => Boolean(element.closest('#saves')))) await openSavesPanel(page);
  await page.click(button);
  const file = path.join(folder, name);
  for (let tries = 0; tries < 200 && !fs.existsSync(file); tries++) {
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  return fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : null;
}

// Chooses `file` with "Load save".
export async function loadSave(page, file) {
  await openSavesPanel(page);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load')]);
  await chooser.accept([file]);
}

// Makes the browser's storage refuse the page's writes while the page's globalThis.refusal is
// set: { how: 'throw' } fails each write at once (as a full disk would), { how: 'abort' } lets
// the writes succeed and then aborts their transaction, as a browser over its quota does when it
// commits. `suffix` limits the refusal to the files whose names end with it.
export async function refuseStorageWhenAsked(page) {
  await page.evaluateOnNewDocument(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      const refusal = globalThis.refusal;
      if (!refusal || !String(key).endsWith(refusal.suffix || '')) return put.call(this, value, key);
      if (refusal.how === 'throw') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      const request = put.call(this, value, key);
      request.addEventListener('success', () => this.transaction.abort());
      return request;
    };
  });
}

export function setRefusal(page, refusal) {
  return page.evaluate((value) => (globalThis.refusal = value), refusal);
}

// The bytes (latin1) of a file of the game's folder as the browser's storage holds it, or null.
export function storedFile(page, name) {
  return page.evaluate(
    (key) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('/kestrune');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const database = opening.result;
          const request = database.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
          request.onerror = () => reject(request.error);
          request.onsuccess = () => {
            database.close();
            const entry = request.result;
            resolve(entry ? Array.from(entry.contents, (byte) => String.fromCharCode(byte)).join('') : null);
          };
        };
      }),
    `/kestrune/${name}`,
  );
}

// Puts `bytes` (latin1) in the browser's storage as a file of the game's folder, as IDBFS keeps
// it. The page must have opened the storage once.
export function storeFile(page, name, bytes) {
  return page.evaluate(
    (key, latin1) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('/kestrune');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const database = opening.result;
          const transaction = database.transaction('FILE_DATA', 'readwrite');
          const contents = Uint8Array.from(latin1, (character) => character.charCodeAt(0));
          transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents }, key);
          transaction.oncomplete = () => {
            database.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    `/kestrune/${name}`,
    bytes,
  );
}

// How the end of a game shows: whether the panel that says so is in view, whether the pause of the
// game's last screen still shows, and whether the panel covers any of that screen's text.
export function endLayout(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const range = document.createRange();
    range.selectNodeContents(screen);
    const lastLine = [...range.getClientRects()].filter((rect) => rect.height > 0).at(-1);
    const panel = document.getElementById('game-over').getBoundingClientRect();
    const view = window.visualViewport;
    return {
      panelInView: panel.top >= 0 && panel.bottom <= (view ? view.offsetTop + view.height : innerHeight),
      pauseShown: screen.innerText.includes('Press any key'),
      screenCovered: lastLine.bottom > panel.top + 0.5,
    };
  });
}

// Waits until the page's game has ended; resolves to what its panel says of the end.
export async function gameOver(page) {
  await page.waitForSelector('#game-over:not([hidden])', { timeout: 10000 });
  return page.$eval('#game-over-text', (text) => text.textContent);
}

// The save file (latin1) of a new character with the values at some positions of the file changed:
// `changes` maps a position, counted from 1, to its value. The native tool computes the checksum.
export function saveWith(changes) {
  const args = Object.entries(changes).map(([position, value]) => `${position}=${value}`);
  const run = spawnSync(saveWriter, args, { encoding: 'latin1' });
  if (run.error) throw run.error;
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// Runs the native game in `directory` with `input` piped in: { status, out, err }.
// The environment of a native game that speaks English, whatever the developer's locale; `language`
// asks for another, as LANGUAGE does.
export function nativeEnvironment(language = '') {
  const environment = { ...process.env };
  for (const name of ['LANGUAGE', 'LC_ALL', 'LC_MESSAGES', 'LANG']) delete environment[name];
  return language ? { ...environment, LANG: 'C.UTF-8', LC_MESSAGES: `${language}.UTF-8`, LANGUAGE: language } : environment;
}

export function runNative(program, args, directory, input, language = '') {
  const run = spawnSync(program, args, { cwd: directory, input, encoding: 'latin1', env: nativeEnvironment(language) });
  if (run.error) throw run.error;
  return { status: run.status, out: run.stdout, err: run.stderr };
}

// Makes the page keep what its downloads give, as latin1 by file name (downloaded()), instead of
// saving files: each engine saves downloads its own way, and this works alike in every one. The
// page must be loaded; a reload undoes it.
export function keepDownloads(page) {
  return page.evaluate(() => {
    globalThis.downloads = {};
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download) return click.call(this);
      const name = this.download;
      return fetch(this.href)
        .then((response) => response.arrayBuffer())
        .then((buffer) => {
          globalThis.downloads[name] = Array.from(new Uint8Array(buffer), (byte) => String.fromCharCode(byte)).join('');
        });
    };
  });
}

// The bytes (latin1) of the download named `name` once the page has given it (keepDownloads).
export async function downloaded(page, name) {
  await page.waitForFunction((file) => globalThis.downloads[file] !== undefined, { timeout: 5000 }, name);
  return page.evaluate((file) => globalThis.downloads[file], name);
}

// Gives the file input `selector` the file `name` holding `bytes` (latin1), as a player's choice
// in the browser's file picker would, in any engine: the input's files and its change event.
export function chooseFile(page, selector, name, bytes) {
  return page.evaluate(
    (css, fileName, latin1) => {
      const input = document.querySelector(css);
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(latin1, (character) => character.charCodeAt(0))], fileName));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    },
    selector,
    name,
    bytes,
  );
}

// Makes the page's questions (window.confirm) answer yes, each kept in globalThis.questions.
export function answerQuestionsYes(page) {
  return page.evaluate(() => {
    globalThis.questions = [];
    window.confirm = (question) => globalThis.questions.push(question) > 0;
  });
}

// Replays the recording `bytes` (latin1) on the page as if loaded with "Replay a recording", shows
// the rest of its screens at once, and resolves to { status, verdict, screens } once the verdict
// shows: the screens' texts in order.
export async function replayOnPage(page, name, bytes) {
  await page.evaluate(() => {
    delete document.getElementById('replay').dataset.status;
    document.getElementById('replay-screens').replaceChildren();
  });
  await chooseFile(page, '#replay-file', name, bytes);
  await page.waitForFunction(
    () => !document.getElementById('replay').hidden && document.getElementById('replay-screens').childElementCount > 0 ||
      document.getElementById('replay').dataset.status !== undefined,
    { timeout: 20000 },
  );
  await page.evaluate(() => {
    const rest = document.getElementById('replay-rest');
    if (!rest.hidden) rest.click();
  });
  await page.waitForFunction(() => document.getElementById('replay').dataset.status !== undefined, { timeout: 5000 });
  return page.evaluate(() => ({
    status: Number(document.getElementById('replay').dataset.status),
    verdict: document.getElementById('replay-verdict').textContent,
    screens: [...document.querySelectorAll('#replay-screens .screen-text')].map((screen) => screen.textContent),
  }));
}

// A character as the stats block shows it, a new one unless told otherwise: the one place the
// browser tests write its layout out.
export function statsBlock({ attack = 2, hp = '20/20', experience = 0, gold = 100 } = {}) {
  return (
    `Current level: 1\nAttack: ${attack}\nDefense: 2\nMp: 0/0\nHp: ${hp}\n` +
    `Experience: ${experience}/100\nGold: ${gold}\n`
  );
}
