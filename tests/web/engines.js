// SPDX-License-Identifier: MIT
// The browser engines the tests run in, behind one small driver: Chromium and Firefox through
// puppeteer-core (Firefox over WebDriver BiDi), WebKitGTK through selenium-webdriver on
// WebKitWebDriver, which drives MiniBrowser under a virtual display (xvfb-run). KESTRUNE_BROWSER
// names the engine (chromium, the default; firefox; webkit). A WebKit page answers the part of
// puppeteer's Page that support.js uses, so one test runs in every engine.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';
import { Pointer } from 'selenium-webdriver/lib/input.js';

import { launchBrowser } from './support.js';

export const engine = process.env.KESTRUNE_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) throw new Error(`KESTRUNE_BROWSER=${engine}: no such engine`);

// What an engine cannot do, which the tests then leave out and say so (HACKING.md names them).
export const lacks = {
  // WebKitGTK has no navigator.storage: the page cannot ask to keep its storage for good.
  storageManager: engine === 'webkit',
  // WebKitGTK under a virtual display has no touch events, and WebKitWebDriver turns a finger's
  // tap into the mouse's click.
  touch: engine === 'webkit',
  // WebKitWebDriver runs no script of a test before the page's own (puppeteer's
  // evaluateOnNewDocument), so a test cannot change what the browser says of itself there.
  preloadScript: engine === 'webkit',
};

function makeDirectory() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'kestrune-engine-'));
}

// Firefox ESR, headless, with a profile of its own. A page's leave-page question is answered
// (Firefox waits for it, even headless), so a reload never hangs on it.
async function launchFirefox(t) {
  const profile = makeDirectory();
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    userDataDir: profile,
    headless: true,
  });
  t.after(async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  return {
    newPage: async () => {
      const page = await browser.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      return page;
    },
  };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Resolves once something accepts connections on `port` of 127.0.0.1, trying for 10 s.
async function untilListening(port) {
  for (let tries = 0; ; tries++) {
    const connected = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => socket.end(() => resolve(true)));
      socket.on('error', () => resolve(false));
    });
    if (connected) return;
    if (tries === 200) throw new Error(`WebKitWebDriver did not listen on port ${port}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// WebKitWebDriver on a port of its own, with a new MiniBrowser for the session, its window at its
// smallest. The driver is stopped when the test ends; a busy machine can take a moment to start it.
async function launchWebKit(t) {
  const port = await freePort();
  const server = spawn(process.env.WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
  let driver = null;
  t.after(async () => {
    if (driver) await driver.quit();
    server.kill();
  });
  await untilListening(port);
  const binary = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
  driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary, args: ['--automation'] } })
    .build();
  await driver.manage().setTimeouts({ script: 30000 });
  // The window as small as MiniBrowser allows (447×568 in 2.50): a phone's height, at the narrowest
  // that the engine's desktop build can be tried at.
  await driver.manage().window().setRect({ width: 320, height: 568 });
  return { newPage: async () => new WebDriverPage(driver) };
}

// A fresh browser of the engine, closed when the test ends: { newPage() }.
export function openBrowser(t) {
  if (engine === 'firefox') return launchFirefox(t);
  if (engine === 'webkit') return launchWebKit(t);
  return launchBrowser(t);
}

// The keys that tests press by name, as WebDriver sends them.
const webDriverKeys = { Enter: Key.ENTER, Tab: Key.TAB, Backspace: Key.BACK_SPACE, Escape: Key.ESCAPE };

// One page of a WebDriver session, with the calls of puppeteer's Page that support.js makes.
// Functions run in the page from their source, with JSON arguments and result.
class WebDriverPage {
  constructor(driver) {
    this.driver = driver;
    this.keyboard = {
      type: (text) => driver.actions().sendKeys(text).perform(),
      press: (key) => driver.actions().sendKeys(webDriverKeys[key] || key).perform(),
    };
  }

  goto(url) {
    return this.driver.get(url);
  }

  reload() {
    return this.driver.navigate().refresh();
  }

  // Runs `source` (a function or its text) in the page with `args`; resolves to what it returns
  // or resolves to (undefined as null), or rejects with what it throws.
  async evaluate(source, ...args) {
    const result = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const args = Array.prototype.slice.call(arguments, 0, -1);
       Promise.resolve()
         .then(() => (${source}).apply(null, args))
         .then((value) => done({ value: value === undefined ? null : value }),
               (error) => done({ error: String((error && error.stack) || error) }));`,
      ...args,
    );
    if (result.error !== undefined) throw new Error(result.error);
    return result.value;
  }

  $eval(selector, source, ...args) {
    return this.evaluate(
      `(selector, ...args) => {
         const element = document.querySelector(selector);
         if (!element) throw new Error('no element matches ' + selector);
         return (${source})(element, ...args);
       }`,
      selector,
      ...args,
    );
  }

  $$eval(selector, source, ...args) {
    return this.evaluate(
      `(selector, ...args) => (${source})([...document.querySelectorAll(selector)], ...args)`,
      selector,
      ...args,
    );
  }

  // Resolves once `source` returns a true value in the page, polling; rejects after the timeout.
  async waitForFunction(source, { timeout = 30000 } = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(source, ...args);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waitForFunction timed out after ${timeout} ms: ${source}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  waitForSelector(selector, { timeout } = {}) {
    return this.waitForFunction((css) => document.querySelector(css) !== null, { timeout }, selector);
  }

  // The first element that `selector` matches, to click or tap, or null.
  async $(selector) {
    const [element] = await this.driver.findElements(By.css(selector));
    if (!element) return null;
    return {
      click: () => element.click(),
      // A finger's tap at the element's middle, as WebDriver's touch pointer makes it.
      tap: () => {
        const finger = new Pointer('finger', Pointer.Type.TOUCH);
        const actions = this.driver.actions();
        actions.insert(finger, finger.move({ origin: element }), finger.press(), finger.release());
        return actions.perform();
      },
    };
  }

  async click(selector) {
    const element = await this.$(selector);
    if (!element) throw new Error(`no element matches ${selector}`);
    await element.click();
  }

  close() {
    return this.driver.close();
  }
}
