// SPDX-License-Identifier: MIT
// Measures the browser version from outside, in headless Chromium with a fresh profile each run:
// the bytes of everything the page loads (goal: at most 1 MB) and the time from navigation to the
// game's first screen (goal: within 1 s). Run by bench/web-measure.sh.
// Usage: node bench/web_measure.js [--quick]   (--quick: one run, only to check that it all works)
import { launchBrowser, startServer } from '../tests/web/support.js';

const quick = process.argv[2] === '--quick';
const runs = quick ? 1 : 7;
const byteGoal = 1000000;
const timeGoal = 1000;

// The moment the terminal first shows the game's text, in milliseconds after navigation began:
// taken at the first animation frame after the text is in the page.
function watchFirstScreen() {
  const observer = new MutationObserver(() => {
    const rows = document.querySelector('.xterm-rows');
    if (!rows || !/Press any key|Your choice/.test(rows.textContent)) return;
    observer.disconnect();
    requestAnimationFrame(() => (globalThis.firstScreen = performance.now()));
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true });
}

async function measureOnce(address) {
  const cleanups = [];
  const browser = await launchBrowser({ after: (cleanup) => cleanups.push(cleanup) });
  try {
    const page = await browser.newPage();
    const files = new Map();
    page.on('response', async (response) => {
      files.set(new URL(response.url()).pathname, (await response.buffer()).length);
    });
    await page.evaluateOnNewDocument(watchFirstScreen);
    await page.goto(`${address}/`);
    await page.waitForFunction(() => globalThis.firstScreen !== undefined, { timeout: 10000 });
    const milliseconds = await page.evaluate(() => globalThis.firstScreen);
    await page.waitForNetworkIdle({ idleTime: 200 });
    return { milliseconds, files };
  } finally {
    for (const cleanup of cleanups) await cleanup();
  }
}

function verdict(met) {
  if (quick) return 'not judged in a quick run';
  return met ? 'met' : 'MISSED';
}

const { server, address } = await startServer();
try {
  const results = [];
  for (let run = 0; run < runs; run++) results.push(await measureOnce(address));
  const { files } = results[0];
  const total = [...files.values()].reduce((sum, size) => sum + size, 0);
  console.log(`== the page's files, as loaded by a first visit (${files.size} requests)`);
  for (const [name, size] of [...files].sort((a, b) => b[1] - a[1])) {
    console.log(`${String(size).padStart(9)}  ${name}`);
  }
  console.log(`${String(total).padStart(9)}  bytes in all: goal at most ${byteGoal} (${verdict(total <= byteGoal)})`);

  const times = results.map((result) => result.milliseconds).sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`\n== time from navigation to the first screen, ${runs} first visits (fresh profile, empty cache)`);
  console.log(`runs: ${times.map((time) => time.toFixed(0)).join(', ')} ms`);
  const slowest = times.at(-1);
  console.log(
    `median ${median.toFixed(0)} ms, slowest ${slowest.toFixed(0)} ms: ` +
      `goal within ${timeGoal} ms (${verdict(slowest <= timeGoal)})`,
  );
} finally {
  server.close();
}
