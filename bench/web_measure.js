// SPDX-License-Identifier: MIT
// Measures the browser version from outside, in headless Chromium with a fresh profile for each
// visit, each figure against its goal: the bytes of a first visit (its service worker's copy
// included), the time to the game's first screen on this machine and on a slow link through a
// compressing server, there with the processor slowed four times as well (Lighthouse's phone), the
// time from a key to the next screen, the layout shift while the page loads (on a desktop, and on
// phones 320, 360 and 390 px wide over the slow link), and Lighthouse's performance and
// accessibility scores on its phone profile, the median of three runs, and the longest task while
// the largest recording replays on the slowed phone. Run by
// bench/web-measure.sh, which installs the pinned Lighthouse (bench/package-lock.json).
// Usage: node bench/web_measure.js [--quick]   (--quick: one run of each, only to check that it all works)
import lighthouse from 'lighthouse';

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chooseFile, launchBrowser, nativeGame, openGame, pressKey, startServer } from '../tests/web/support.js';

const quick = process.argv[2] === '--quick';
const runs = quick ? 1 : 7;
const answers = 20;
const goals = {
  bytes: 400000,
  local: 1000,
  slow: 1200,
  key: 16,
  shift: 0.05,
  performance: 95,
  accessibility: 100,
  replayTask: 200,
};
// A slow mobile link, as Lighthouse's phone profile has it: 1.6 Mbit/s down, 750 kbit/s up, 150 ms.
const slowLink = { offline: false, latency: 150, downloadThroughput: 1600000 / 8, uploadThroughput: 750000 / 8 };
// A phone's processor, as Lighthouse's phone profile has it: four times slower than this machine's.
const slowProcessor = 4;
const phone = (width, height) => ({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
// The narrowest phones whose layout shift is measured beside the 390×844 one of the timed visits.
const narrowPhones = [phone(320, 640), phone(360, 640)];
const desktop = { width: 1280, height: 800 };

// In the page, before any of its scripts: the moment the game's first screen is complete (the
// first frame after the page says the game waits), and the layout shifts from the start.
function watchPage() {
  globalThis.layoutShift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) globalThis.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  const observer = new MutationObserver(() => {
    const main = document.querySelector('main');
    if (!main || !main.dataset.waits) return;
    observer.disconnect();
    requestAnimationFrame(() => (globalThis.firstScreen = performance.now()));
  });
  observer.observe(document, { subtree: true, attributes: true, attributeFilter: ['data-waits'] });
}

async function withBrowser(action) {
  const cleanups = [];
  const browser = await launchBrowser({ after: (cleanup) => cleanups.push(cleanup) });
  try {
    return await action(browser);
  } finally {
    for (const cleanup of cleanups.reverse()) await cleanup();
  }
}

// One first visit: the time to the first screen, the layout shift a second after it, and the
// bytes the server sent until the offline copy was made and the network was quiet. `link` and
// `slowdown` (a factor) are Chromium's emulation of a slow network and a slow processor.
function visit(served, { viewport = desktop, link = null, slowdown = 1 } = {}) {
  return withBrowser(async (browser) => {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const session = await page.createCDPSession();
    if (link) await session.send('Network.emulateNetworkConditions', link);
    if (slowdown > 1) await session.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    await page.evaluateOnNewDocument(watchPage);
    served.bytes.sent = 0;
    served.bytes.files.clear();
    await page.goto(`${served.address}/`);
    await page.waitForFunction(() => globalThis.firstScreen !== undefined, { timeout: 20000 });
    const milliseconds = await page.evaluate(() => globalThis.firstScreen);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForNetworkIdle({ idleTime: 500 });
    const shift = await page.evaluate(() => globalThis.layoutShift);
    return { milliseconds, shift, bytes: served.bytes.sent, files: new Map(served.bytes.files) };
  });
}

// The time from Enter to the first frame after the next screen, for `answers` answers of 6 (the
// stats, a new screen each time), and the part of it before the screen was complete.
function keyToScreen(served) {
  return withBrowser(async (browser) => {
    const page = await browser.newPage();
    await page.setViewport(desktop);
    await page.evaluateOnNewDocument(() => {
      globalThis.latencies = [];
      let pressed = null;
      window.addEventListener('keydown', (event) => event.key === 'Enter' && (pressed = event.timeStamp), true);
      new MutationObserver(() => {
        if (pressed === null) return;
        const start = pressed;
        pressed = null;
        const complete = performance.now() - start;
        requestAnimationFrame((frame) => globalThis.latencies.push({ complete, frame: frame - start }));
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-waits'] });
    });
    await openGame(page, served.address);
    await pressKey(page);
    for (let count = 0; count < answers; count++) {
      await page.keyboard.type('6');
      await page.keyboard.press('Enter');
      await page.waitForFunction((done) => globalThis.latencies.length > done, {}, count);
    }
    return page.evaluate(() => globalThis.latencies);
  });
}

// Lighthouse on its phone profile (an emulated mid-range phone, a slow link simulated), against
// the compressing server.
function lighthouseScores(served) {
  return withBrowser(async (browser) => {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const flags = { port, output: 'json', logLevel: 'error', onlyCategories: ['performance', 'accessibility'] };
    const { lhr } = await lighthouse(`${served.address}/`, flags);
    const score = (name) => Math.round(lhr.categories[name].score * 100);
    return { performance: score('performance'), accessibility: score('accessibility'), version: lhr.lighthouseVersion };
  });
}

// The largest recording the game writes (a game piped until its recording stops at the file's
// limit, src/record/limits.hpp), replayed on a phone with the processor slowed four times, the
// rest shown at once: the longest task that held the page meanwhile, and the time to the verdict.
function replayOnSlowPhone(served) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrune-measure-'));
  try {
    const answers = `${'6\n'.repeat(quick ? 20000 : 300000)}7\n`;
    spawnSync(nativeGame, ['--record', 'largest.rec'], { cwd: folder, input: answers, stdio: ['pipe', 'ignore', 'ignore'] });
    const bytes = fs.readFileSync(path.join(folder, 'largest.rec'), 'latin1');
    return withBrowser(async (browser) => {
      const page = await browser.newPage();
      await page.setViewport(phone(390, 844));
      await page.evaluateOnNewDocument(() => {
        globalThis.longestTask = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) globalThis.longestTask = Math.max(globalThis.longestTask, entry.duration);
        }).observe({ type: 'longtask' });
      });
      await openGame(page, served.address);
      const session = await page.createCDPSession();
      await session.send('Emulation.setCPUThrottlingRate', { rate: slowProcessor });
      await page.click('#recordings-toggle');
      await page.evaluate(() => (globalThis.longestTask = 0));
      const start = Date.now();
      await chooseFile(page, '#replay-file', 'largest.rec', bytes);
      await page.waitForFunction(() => document.getElementById('replay-screens').childElementCount > 0);
      // The replay's module has started (a task of its own, as the game's start is): from here on,
      // the tasks are the replay's.
      const moduleStart = await page.evaluate(() => globalThis.longestTask);
      await page.evaluate(() => (globalThis.longestTask = 0));
      await page.click('#replay-rest');
      await page.waitForFunction(() => document.getElementById('replay').dataset.status !== undefined, {
        timeout: 600000,
      });
      return {
        bytes: bytes.length,
        seconds: (Date.now() - start) / 1000,
        moduleStart,
        longestTask: await page.evaluate(() => globalThis.longestTask),
        status: await page.$eval('#replay', (panel) => panel.dataset.status),
      };
    });
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

function verdict(met) {
  if (quick) return 'not judged in a quick run';
  return met ? 'met' : 'MISSED';
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const milliseconds = (values) => values.map((value) => value.toFixed(0)).join(', ');

async function repeat(count, action) {
  const results = [];
  for (let run = 0; run < count; run++) results.push(await action());
  return results;
}

const plain = await startServer({ compress: false });
const compressing = await startServer({ compress: true });
try {
  const local = await repeat(runs, () => visit(plain));
  const { files } = local[0];
  console.log(`== a first visit's files, uncompressed, the offline copy included (${files.size} files)`);
  const row = (size, text) => console.log(`${String(size).padStart(9)}  ${text}`);
  for (const [name, size] of [...files].sort((a, b) => b[1] - a[1])) row(size, name);
  const total = local[0].bytes;
  row(total, `bytes in all: goal at most ${goals.bytes} (${verdict(total <= goals.bytes)})`);

  const times = local.map((result) => result.milliseconds);
  console.log(`\n== navigation to the first screen on this machine, ${runs} first visits`);
  console.log(`runs: ${milliseconds(times)} ms`);
  const slowest = Math.max(...times);
  console.log(`median ${median(times).toFixed(0)} ms, slowest ${slowest.toFixed(0)} ms: ` +
    `goal within ${goals.local} ms (${verdict(slowest <= goals.local)})`);

  const slow = await repeat(runs, () => visit(compressing, { viewport: phone(390, 844), link: slowLink }));
  const slowTimes = slow.map((result) => result.milliseconds);
  console.log(`\n== the same on a phone at 1.6 Mbit/s with 150 ms latency, compressed (${slow[0].bytes} bytes)`);
  console.log(`runs: ${milliseconds(slowTimes)} ms, median ${median(slowTimes).toFixed(0)} ms`);

  const phoneVisits = await repeat(runs, () =>
    visit(compressing, { viewport: phone(390, 844), link: slowLink, slowdown: slowProcessor }),
  );
  const phoneTimes = phoneVisits.map((result) => result.milliseconds);
  console.log(`\n== the same with the processor slowed ${slowProcessor} times`);
  console.log(`runs: ${milliseconds(phoneTimes)} ms`);
  console.log(`median ${median(phoneTimes).toFixed(0)} ms: goal within ${goals.slow} ms ` +
    `(${verdict(median(phoneTimes) <= goals.slow)})`);

  const latencies = await keyToScreen(compressing);
  const frames = latencies.map((latency) => latency.frame);
  console.log(`\n== Enter to the next screen, ${answers} answers`);
  console.log(`screen complete: median ${median(latencies.map((latency) => latency.complete)).toFixed(1)} ms`);
  console.log(`the first frame after it: median ${median(frames).toFixed(1)} ms, slowest ` +
    `${Math.max(...frames).toFixed(1)} ms: goal one frame, ${goals.key} ms (${verdict(median(frames) <= goals.key)})`);

  const shifts = [
    ['the desktop, 1280 px', local],
    ['a phone, 390 px, on the slow link', slow],
  ];
  for (const viewport of narrowPhones) {
    const visits = await repeat(quick ? 1 : 3, () => visit(compressing, { viewport, link: slowLink }));
    shifts.push([`a phone, ${viewport.width} px, on the slow link`, visits]);
  }
  console.log('\n== layout shift while the page loads, up to a second after the first screen');
  let worst = 0;
  for (const [where, visits] of shifts) {
    const largest = Math.max(...visits.map((result) => result.shift));
    worst = Math.max(worst, largest);
    console.log(`${where}: largest ${largest.toFixed(3)} of ${visits.length} visits`);
  }
  console.log(`largest of all ${worst.toFixed(3)}: goal below ${goals.shift} (${verdict(worst < goals.shift)})`);

  const replayed = await replayOnSlowPhone(compressing);
  console.log(`\n== a recording of ${replayed.bytes} bytes replayed, the rest at once, processor slowed ${slowProcessor} times`);
  console.log(`status ${replayed.status} after ${replayed.seconds.toFixed(1)} s; the replay's module started in a task of ` +
    `${replayed.moduleStart.toFixed(0)} ms; the longest task of the replay after it ` +
    `${replayed.longestTask.toFixed(0)} ms: goal within ${goals.replayTask} ms ` +
    `(${verdict(replayed.longestTask <= goals.replayTask)})`);

  const scores = await repeat(quick ? 1 : 3, () => lighthouseScores(compressing));
  const performance = median(scores.map((score) => score.performance));
  const accessibility = median(scores.map((score) => score.accessibility));
  console.log(`\n== Lighthouse ${scores[0].version}, phone profile, ${scores.length} runs`);
  console.log(`performance ${scores.map((score) => score.performance).join(', ')}: median ${performance}, ` +
    `goal at least ${goals.performance} (${verdict(performance >= goals.performance)})`);
  console.log(`accessibility ${scores.map((score) => score.accessibility).join(', ')}: median ${accessibility}, ` +
    `goal ${goals.accessibility} (${verdict(accessibility >= goals.accessibility)})`);
} finally {
  plain.server.close();
  compressing.server.close();
}
