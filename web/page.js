// SPDX-License-Identifier: MIT
// The page around the game: its screen and the answer bar, the keyboard and taps, the focus and
// the window's size, one game per browser profile, the save file's panel, the earlier screens and
// the transcript, recordings and their replays, the page's settings, its language, and the offline
// copy. No rule of the game is here.
import {
  buildLanguageMenu,
  catalogTakenBy,
  hasCatalog,
  htmlLanguage,
  initialLanguage,
  nameOf,
  rememberLanguage,
  speakIn,
} from './languages.js';
import { speedText, translatePage } from './page_texts.js';
import { Screen, TranscriptScreens, drawLines, drawingName } from './screen.js';
import { speakWith, t, tn } from './words.js';

// One game per browser profile: the tab that holds this lock plays, until it closes. It is asked
// for before the game is loaded, because a browser takes a moment to grant it.
const forever = new Promise(() => {});
// Resolves to true (held), false (another tab holds it) or undefined (no Web Locks here).
const lockHeld = new Promise((resolve) => {
  if (!navigator.locks) {
    resolve(undefined);
    return;
  }
  navigator.locks.request('kestrune', { ifAvailable: true }, (lock) => {
    resolve(lock !== null);
    return lock ? forever : undefined;
  });
});

// The game's code, compiled once for every module made from it (each game and the save checker);
// compiling starts while the file arrives.
const compiledGame = WebAssembly.compileStreaming(fetch('kestrune.wasm')).catch(async () => {
  const response = await fetch('kestrune.wasm');
  if (!response.ok) throw new Error(`kestrune.wasm could not be loaded (HTTP ${response.status})`);
  return WebAssembly.compile(await response.arrayBuffer());
});
compiledGame.catch(() => {}); // a failure is reported when a game starts
const gameLoader = import('./kestrune.js');

const byId = (id) => document.getElementById(id);
const page = document.querySelector('main');
const header = document.querySelector('header');
const screenElement = byId('screen');
const statusLine = byId('status');
const announcer = byId('announce');
const dock = byId('dock');
const answerBar = byId('answer-bar');
const answerField = byId('answer');
const sendButton = byId('send');
const sendLabel = byId('send-label');
const gameOverPanel = byId('game-over');
const gameOverHeading = byId('game-over-heading');
const gameOverText = byId('game-over-text');
const playAgainButton = byId('play-again');
const saveInfo = byId('save-info');
const downloadButtons = document.querySelectorAll('.download');
const loadButton = byId('load');
const loadFile = byId('load-file');
const keptList = byId('kept');
const earlierPanel = byId('earlier');
const earlierScreens = byId('earlier-screens');

// A real save is a few hundred bytes; anything much larger is not one (core/save_file.hpp).
const largestSave = 64 * 1024;

function say(text) {
  statusLine.textContent = text;
}

// ---- Settings, kept across visits: the text size, a multiple of the browser's font size
// (applied before the first paint by index.html).

const textScales = [0.875, 1, 1.125, 1.25, 1.375, 1.5];
const textSizeKey = 'kestrune.textSize';

function changeTextSize(step) {
  const root = document.documentElement;
  const current = parseFloat(getComputedStyle(root).getPropertyValue('--text-scale')) || 1;
  const index = textScales.findIndex((scale) => scale >= current - 0.001);
  const scale = textScales[Math.min(textScales.length - 1, Math.max(0, (index < 0 ? 1 : index) + step))];
  root.style.setProperty('--text-scale', String(scale));
  try {
    localStorage.setItem(textSizeKey, String(scale));
  } catch (refused) {
    // Storage turned off: the size lasts for this visit.
  }
  for (const container of drawingContainers) markScrollingDrawings(container);
  placeView();
}
byId('smaller').addEventListener('click', () => changeTextSize(-1));
byId('larger').addEventListener('click', () => changeTextSize(1));

// ---- The header's panels: the save file, the earlier screens, and recordings. A toggle shows or
// hides its panel, which sits above the screen.

// Returns whether the panel is open now. The view is then the player's.
function togglePanel(toggle) {
  view.placed = NaN;
  const open = toggle.getAttribute('aria-expanded') !== 'true';
  toggle.setAttribute('aria-expanded', String(open));
  byId(toggle.getAttribute('aria-controls')).hidden = !open;
  return open;
}

byId('saves-toggle').addEventListener('click', (event) => togglePanel(event.currentTarget));
byId('recordings-toggle').addEventListener('click', (event) => togglePanel(event.currentTarget));

byId('earlier-toggle').addEventListener('click', (event) => {
  const open = togglePanel(event.currentTarget);
  forgetEarlierScreens();
  if (!open) return;
  showEarlierScreens();
  // The latest of them at the top of the window, right above the screen it came before.
  const latest = earlierScreens.lastElementChild;
  if (latest) latest.scrollIntoView({ block: 'start' });
});

// ---- The screen and what the game waits for.

const screen = new Screen(screenElement);

// What the game waits for: a line ('line'), one key ('key'), nothing while it runs ('idle'), or
// no game at all ('off'). Lines sent while it runs are kept in order, as a terminal keeps
// typed-ahead input.
const input = { mode: 'off', settle: null, queued: [], newWait: false };
let waits = 0;
let refreshQueued = false;

const waiting = () => input.mode === 'line' || input.mode === 'key';

// The screen is drawn once the game has written all it had to say: the game's output reaches
// the page in a microtask queued before the one that this queues.
function queueRefresh() {
  if (refreshQueued) return;
  refreshQueued = true;
  queueMicrotask(refresh);
}

function refresh() {
  refreshQueued = false;
  if (!game) return;
  const choices = screen.render(input.mode);
  screenElement.classList.toggle('pause', input.mode === 'key');
  answerField.disabled = sendButton.disabled = input.mode === 'off';
  // TRANSLATORS: the hint in the answer field while the game waits for one key.
  answerField.placeholder = input.mode === 'key' ? t('Any key') : '';
  sendLabel.textContent = input.mode === 'key' ? t('Continue') : t('Send');
  if (!earlierPanel.hidden) showEarlierScreens();
  // data-waiting and data-waits tell the browser tests that a screen is complete.
  if (waiting() && input.newWait) {
    input.newWait = false;
    taps.shown = performance.now();
    page.dataset.waits = String(++waits);
    if (waits === 1) registerOfflineCopy();
    const spoken = screen.spokenUpdate();
    if (spoken) announcer.textContent = spoken;
    placeFocus(input.mode === 'line' && choices === 0);
    placeView();
  }
  markScrollingDrawings(screenElement);
  page.dataset.waiting = input.mode === 'off' ? 'idle' : input.mode;
}

// A drawing wider than its screen at the least size it is drawn at scrolls sideways in its own
// box (kestrune.css): such a box takes the keyboard's focus, so that the arrow keys scroll it too.
function markScrollingDrawings(container) {
  for (const drawing of container.querySelectorAll('.drawing')) {
    if (drawing.scrollWidth > drawing.clientWidth + 1) drawing.tabIndex = 0;
    else drawing.removeAttribute('tabindex');
  }
}
// Another window width or text size can change which of them scroll; a container that only grows
// taller (a replay drawing its screens one after another) changes none.
const drawingContainers = [screenElement, earlierScreens, byId('replay-screens')];
const drawingWidths = new WeakMap();
const drawingBoxes = new ResizeObserver((entries) =>
  entries.forEach((entry) => {
    if (drawingWidths.get(entry.target) === entry.contentRect.width) return;
    drawingWidths.set(entry.target, entry.contentRect.width);
    markScrollingDrawings(entry.target);
  }),
);
for (const container of drawingContainers) drawingBoxes.observe(container);

// After an answer the focus goes where the next one is given, never to the page's body: to the
// answer field when the game asks for a number that no choice on the screen gives (so a phone's
// keyboard stays open), else to the screen, whose choices Tab reaches next. A focus that the
// player took elsewhere (the header, a panel) stays there.
function placeFocus(numberAsked) {
  const active = document.activeElement;
  const answering = !active || active === document.body || active === answerField || screenElement.contains(active);
  if (!answering) return;
  (numberAsked ? answerField : screenElement).focus({ preventScroll: true });
}

// Whether the player has pinch-zoomed the page: the view is then the player's to move.
function zoomed() {
  return Boolean(window.visualViewport) && Math.abs(window.visualViewport.scale - 1) >= 0.01;
}

// The top and bottom of what the player sees of the window, in the window's coordinates: a
// phone's on-screen keyboard makes the window smaller on some systems and only the visual
// viewport on others.
function visibleTop() {
  return window.visualViewport && !zoomed() ? window.visualViewport.offsetTop : 0;
}

function visibleBottom() {
  const visual = window.visualViewport;
  return visual && !zoomed() ? visual.offsetTop + visual.height : window.innerHeight;
}

// Keeps the answer bar above a keyboard that covers the bottom of the window.
function placeDock() {
  const covered = Math.max(0, Math.round(window.innerHeight - visibleBottom()));
  document.documentElement.style.setProperty('--keyboard-inset', `${covered}px`);
}

// The space kept between the text and the edges of what the player sees.
const viewMargin = 8;
// The scroll position that placeView chose last, or NaN once the player has taken the view.
const view = { placed: NaN };

// Scrolls to what the game asks for. A screen that fits above the answer bar is shown whole (with
// the page's top, when that fits too). Otherwise the prompt is kept just above the answer bar with
// its choices over it and as much of the screen above them as there is room for; where the choices
// and the prompt do not fit together, the view starts at the first choice instead (a list longer
// than the view opens at its first row). A pause that does not fit shows the screen from its
// start: a tap anywhere on it answers. A header that takes more than a sixth of what the player
// sees (a short window, a large zoom, an open keyboard) scrolls away to leave the screen the room.
// At the end of a game, the panel that says so comes into view under the game's last screen.
function placeView() {
  if (!gameOverPanel.hidden) {
    dock.scrollIntoView({ block: 'nearest' });
    view.placed = window.scrollY;
    return;
  }
  if (!waiting()) return;
  const top = visibleTop();
  const bottom = visibleBottom() - dock.offsetHeight - viewMargin;
  const pageY = (rect) => rect.top + window.scrollY;
  const screenTop = pageY(screenElement.getBoundingClientRect());
  const range = document.createRange();
  range.selectNodeContents(screenElement);
  const prompt = [...range.getClientRects()].filter((rect) => rect.height > 0).at(-1);
  const promptEnd = prompt ? prompt.bottom + window.scrollY : screenTop;
  const firstChoice = input.mode === 'line' && screenElement.querySelector('.choice');
  let start = screenTop;
  if (firstChoice) start = pageY(firstChoice.getBoundingClientRect()) - viewMargin;
  else if (input.mode === 'line' && prompt) start = pageY(prompt) - viewMargin;
  const floor = header.offsetHeight > (visibleBottom() - top) / 6 ? screenTop - top : 0;
  window.scrollTo(0, Math.max(floor, Math.min(promptEnd - bottom, start - top)));
  view.placed = window.scrollY;
}

// A smaller window or visual viewport (an on-screen keyboard) moves the answer bar and the prompt
// into view; a pinch zoom leaves both where they are.
for (const target of [window, window.visualViewport].filter(Boolean)) {
  target.addEventListener('resize', () => {
    if (zoomed()) return;
    placeDock();
    placeView();
  });
}
if (window.visualViewport) {
  window.visualViewport.addEventListener('scroll', () => {
    if (!zoomed()) placeDock();
  });
}

// What the page changes on its own around the screen (the save file's panel after Load save, a
// message over the answer bar, the end's panel) moves the screen or covers it: the view that the
// page placed is placed again. Browsers without scroll anchoring (WebKit) would leave the prompt
// under the bar.
const surroundings = new ResizeObserver(() => {
  if (Math.abs(window.scrollY - view.placed) < 1) placeView();
});
for (const element of [header, dock, ...document.querySelectorAll('.panel')]) surroundings.observe(element);

function waitFor(mode) {
  return new Promise((resolve) => {
    input.mode = mode;
    input.settle = resolve;
    input.newWait = true;
    if (input.queued.length > 0) answer(input.queued.shift());
    queueRefresh();
  });
}

function settle(value) {
  const resolve = input.settle;
  input.mode = 'idle';
  input.settle = null;
  queueRefresh();
  resolve(value);
}

// A line for the game (without its newline), given at `time` on the events' clock: echoed as a
// terminal echoes it; a pause takes it as its key.
function answer(line, time = performance.now()) {
  if (game) game.answered = true;
  if (input.mode === 'idle') {
    input.queued.push(line);
    return;
  }
  taps.answered = time;
  if (input.mode === 'key') {
    settle(undefined);
  } else if (input.mode === 'line') {
    screen.write(`${line}\n`);
    if (line.trim() !== '') noteProgress(true);
    settle(`${line}\n`);
  }
}

function sendField(time) {
  const line = answerField.value;
  answerField.value = '';
  answer(line, time);
}

// ---- Taps. The next screen appears under the finger, so a tap is answered only when it was
// meant for the screen it lands on: not the second tap of a quick double tap (within
// doubleTapTime of the previous answer), nor one that began before that screen was shown. The
// times are the events' own. Keys are never held back.

const doubleTapTime = 300;
const taps = { shown: 0, answered: -Infinity, down: -Infinity };
document.addEventListener('pointerdown', (event) => (taps.down = event.timeStamp), true);

// Whether a click answers: one from the keyboard (detail 0) always does.
function tapMeant(event) {
  if (event.detail === 0) return true;
  return taps.down >= taps.shown && event.timeStamp - taps.answered >= doubleTapTime;
}

answerBar.addEventListener('submit', (event) => {
  event.preventDefault();
  sendField(event.timeStamp);
});
sendButton.addEventListener('click', (event) => {
  if (!tapMeant(event)) event.preventDefault();
});

// A tap on Send leaves the focus, and a phone's keyboard, in the answer field: the press that
// would move the focus to the button (mousedown, which a tap makes too) does nothing.
sendButton.addEventListener('mousedown', (event) => {
  if (document.activeElement === answerField) event.preventDefault();
});

// A tap on a choice answers with its number; a tap anywhere else on the screen ends a pause,
// unless it ends a selection of text.
screenElement.addEventListener('click', (event) => {
  if (!tapMeant(event)) return;
  const choice = event.target.closest('.choice');
  if (choice) {
    if (input.mode === 'line') answer(choice.dataset.answer, event.timeStamp);
  } else if (input.mode === 'key' && document.getSelection().isCollapsed) {
    answer('', event.timeStamp);
  }
});

// A phone's keyboard may send no usable key code: what it types into the field ends a pause.
answerField.addEventListener('beforeinput', (event) => {
  if (input.mode !== 'key') return;
  event.preventDefault();
  answer('', event.timeStamp);
});
answerField.addEventListener('input', () => {
  if (input.mode === 'key') answerField.value = '';
});

// Keys that never answer: moving between controls, scrolling, the browser's own keys.
const keysLeftAlone =
  /^(Tab|Shift|Control|Alt|AltGraph|Meta|CapsLock|NumLock|ScrollLock|Fn|ContextMenu|Unidentified|Dead|Process|Escape|Arrow\w+|Page\w+|Home|End|F\d+)$/;
const controls = 'button, a, select, summary, textarea, input, [tabindex]:not(#screen)';

// Typing a number anywhere answers the game. Enter and Space on a control reached with Tab work
// that control; a pause takes any other key.
document.addEventListener('keydown', (event) => {
  if (event.defaultPrevented || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
  if (input.mode === 'off' || keysLeftAlone.test(event.key)) return;
  const onControl = event.target !== answerField && event.target.closest(controls);
  if (onControl && (event.key === 'Enter' || event.key === ' ')) return;
  if (input.mode === 'key') {
    event.preventDefault();
    answer('', event.timeStamp);
  } else if (event.target !== answerField) {
    if (event.key === 'Enter') {
      sendField(event.timeStamp);
    } else if (event.key === 'Backspace') {
      answerField.value = answerField.value.slice(0, -1);
    } else if (event.key.length === 1) {
      answerField.value += event.key;
    } else {
      return;
    }
    event.preventDefault();
    if (event.key !== 'Enter') answerField.focus();
  }
});

// A control clicked with the mouse or a finger lets go of the keyboard's focus, so that the next
// Enter answers the game instead of clicking it again. From the keyboard (detail 0) it keeps it.
document.addEventListener('click', (event) => {
  if (event.detail === 0) return;
  const control = event.target.closest('button, summary, a');
  if (control && document.activeElement === control) control.blur();
});

// ---- Progress that is not saved: leaving the page asks first.

// unsaved: the browser's storage does not hold the game on the screen; afterSave: the player has
// answered since the game last saved (kept or not), so Download save does not give it either.
const progress = { unsaved: false, afterSave: false };

function noteProgress(unsaved, afterSave = unsaved) {
  if (progress.unsaved === unsaved && progress.afterSave === afterSave) return;
  Object.assign(progress, { unsaved, afterSave });
  describeSave();
}

window.addEventListener('beforeunload', (event) => {
  if (!progress.unsaved) return;
  event.preventDefault();
  event.returnValue = '';
});

// ---- The page's language: the page's own texts speak it, and each game does from its start.
// English is built in; another language is a catalog that the page's module takes first. A game
// keeps the language it began in, as its recording says: where the player chooses another before
// answering it, it begins again in that one; else the page's texts change at once and the game at
// its next start.

const languageMenu = byId('language');
// The page's language, and the bytes of its catalog (null for English).
const language = { code: '', bytes: null };
// What the page has to say of its language when the next game starts (a catalog that failed).
let languageNote = '';

function takeLanguageNote() {
  const note = languageNote;
  languageNote = '';
  return note;
}

// The module of the page's own texts, which also checks save files: it plays no game.
let pageModuleLoading = null;

function pageModule() {
  pageModuleLoading ||= makeModule({
    checkOnly: true,
    screen: { write() {}, readLine: () => forever, readKey: () => forever },
  });
  return pageModuleLoading;
}

// Makes `code` the page's language: resolves to '' once the page speaks it, or to what the page
// says when it could not (it then speaks the language it spoke).
async function speakLanguage(code) {
  try {
    const module = code === '' ? null : await pageModule();
    const bytes = module ? await catalogTakenBy(module, code) : null;
    if (module) module.useLanguage(code);
    speakWith(module);
    Object.assign(language, { code, bytes });
  } catch (error) {
    const reason = (error && error.message) || String(error);
    return t('The texts of %1$s could not be loaded (%2$s): the page speaks %3$s.', nameOf(code), reason, nameOf(language.code));
  }
  document.documentElement.lang = htmlLanguage(code);
  showPageInLanguage();
  return '';
}

// Every text that the page shows, in its language now.
function showPageInLanguage() {
  translatePage();
  if (game) queueRefresh();
  describeSave();
  describeEnding();
  if (replay) describeReplay();
  for (const heading of document.querySelectorAll('h3[data-number]')) heading.textContent = screenTitle(heading.dataset.number);
  for (const drawing of document.querySelectorAll('.drawing[role="img"]')) drawing.setAttribute('aria-label', drawingName());
}

// The player's choice in the language menu.
async function chooseLanguage(code) {
  languageMenu.disabled = true;
  const failure = await speakLanguage(code);
  languageMenu.disabled = false;
  if (failure) {
    languageMenu.value = language.code;
    say(failure);
    return;
  }
  rememberLanguage(code);
  keepLanguageOffline();
  if (!game || !game.playing || game.language === code) return;
  if (!game.answered) {
    startGame(game.loaded);
  } else {
    say(
      t(
        'The page speaks %1$s now. The game on the screen goes on in %2$s, as its recording says; the next game speaks %1$s.',
        nameOf(code),
        nameOf(game.language),
      ),
    );
  }
}

// The language the page speaks at its start, and the menu that changes it.
async function startLanguage() {
  const wanted = initialLanguage();
  if (wanted !== '') languageNote = await speakLanguage(wanted);
  buildLanguageMenu(languageMenu, language.code, chooseLanguage);
}

// ---- The game on the page.

// The game on the page: its module, whether it is still being played, whether the player has
// answered it yet, the language it speaks, and the save it was started with. A game is ended by
// dropping its module while it waits for the player; a dropped game never hears from the page again.
let game = null;
// Whether this tab holds the one-tab lock; the game says so when it does not.
let oneTab = false;
// What the page says at the start of every game: a function that gives it, or null.
let standingNote = null;

function makeModule(options) {
  return gameLoader.then(async ({ default: createKestrune }) => {
    const compiled = await compiledGame;
    return createKestrune({
      ...options,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
    });
  });
}

// How the game shown ended: a function that gives { heading, text } in the page's language, or null.
let ending = null;

function describeEnding() {
  if (!ending) return;
  const { heading, text } = ending();
  gameOverHeading.textContent = heading;
  gameOverText.textContent = text;
}

// The dock shows the answer bar while a game is on, and at its end the panel that says how it
// ended (`how`, as `ending`), with the focus on Play again, in view.
function showEnding(how) {
  ending = how;
  answerBar.hidden = Boolean(ending);
  gameOverPanel.hidden = !ending;
  screenElement.classList.toggle('over', Boolean(ending));
  dock.classList.toggle('over', Boolean(ending));
  if (!ending) return;
  describeEnding();
  playAgainButton.focus({ preventScroll: true });
  // After the screen's last refresh, which end() queued first.
  queueMicrotask(placeView);
}

// A game in the page's language, started with the save file `saveToLoad` (bytes) or with the
// one in the browser's storage.
async function startGame(saveToLoad) {
  const current = { module: null, playing: true, answered: false, language: language.code, loaded: saveToLoad };
  game = current;
  Object.assign(input, { mode: 'off', settle: null, queued: [], newWait: false });
  showEnding(null);
  answerField.value = '';
  screen.reset();
  screenElement.lang = htmlLanguage(current.language);
  forgetEarlierScreens();
  say([standingNote && standingNote(), takeLanguageNote()].filter(Boolean).join(' '));
  const decoders = [new TextDecoder(), new TextDecoder()];
  // The end of this game, however it came: the page says how (`words` gives { heading, text }),
  // and offers the next one.
  const end = (words) => {
    if (game !== current) return;
    current.playing = false;
    Object.assign(input, { mode: 'off', settle: null, queued: [] });
    queueRefresh();
    noteProgress(false);
    showEnding(words);
  };
  const stopped = (text) => () => ({ heading: t('The game stopped'), text: text() });
  const never = new Promise(() => {});
  let module;
  try {
    module = await makeModule({
      screen: {
        write: (bytes, isError) => {
          if (game !== current) return;
          screen.write(decoders[isError ? 1 : 0].decode(bytes, { stream: true }), isError);
          queueRefresh();
        },
        readLine: () => (game === current ? waitFor('line') : never),
        readKey: () => (game === current ? waitFor('key') : never),
      },
      oneTab,
      onSaveKept: () => {
        if (game !== current) return;
        noteProgress(false);
        keepStorage();
      },
      // The game says why on its screen and goes on; Download save now gives what was not kept.
      onSaveNotKept: () => game === current && noteProgress(true, false),
      onAbort: (reason) =>
        end(stopped(() => t('The game stopped on an internal error (%1$s); it was not saved.', reason))),
    });
  } catch (error) {
    const reason = (error && error.message) || error;
    end(() => ({
      heading: t('Kestrune could not start'),
      text: t('Kestrune could not start in this browser: %1$s.', reason),
    }));
    return;
  }
  if (game !== current) return;
  current.module = module;
  input.mode = 'idle';
  if (current.language && !speakIn(module, current.language, language.bytes)) {
    current.language = '';
    screenElement.lang = htmlLanguage('');
    say(t('The game would not take the texts of %1$s: it speaks English.', nameOf(language.code)));
  }
  if (module.storageFailure) {
    say(
      t(
        'This browser would not let the page read its storage (%1$s): the game starts without the saved ' +
          'character, and leaves the storage alone. Use Download save to keep this game, or reload the page ' +
          'to try the storage again.',
        module.storageFailure,
      ),
    );
  }
  if (saveToLoad) {
    const failure = await module.replaceSave(saveToLoad);
    if (failure) say(t('The loaded character plays, but this browser would not keep it (%1$s).', failure));
  }
  describeSave();
  // A save that fails returns to the village, so the game ends only saved, unless it stops on
  // its own (the reason is then on the screen). This build catches no C++ exception: one that
  // escaped the game (only running out of memory could throw one) rejects the promise.
  let status;
  try {
    status = await module.playRecorded(recordingPath);
  } catch (error) {
    end(stopped(() => t('The game stopped on an internal error (%1$s); it was not saved.', error)));
    return;
  }
  if (status === 0) {
    end(() => ({
      heading: t('The game is over'),
      text: t('Your character is saved in this browser. Play again to go on with it.'),
    }));
  } else {
    end(stopped(() => t('The game stopped without saving (the reason is on the screen above).')));
  }
}

playAgainButton.addEventListener('click', () => startGame(null));

// ---- The save file: what Download save gives, the kept copies, and Load save.

// The game's own loader, in the page's module, which plays no game (pageModule, below).
async function checkSave(bytes) {
  return (await pageModule()).checkSave(bytes);
}

function download(contents, name, type = 'application/octet-stream') {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([contents], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// Whether the browser may clear the storage on its own after weeks without a visit.
let storageMayBeCleared = false;

async function keepStorage() {
  if (!navigator.storage || !navigator.storage.persist) return;
  storageMayBeCleared = !((await navigator.storage.persisted()) || (await navigator.storage.persist()));
  describeSave();
}

let describing = 0;

// Says what Download save gives: the character as last saved, with its level and gold (also in
// the name of each Download save button), and whether the game on the screen has gone further
// since. Lists the kept copies.
async function describeSave() {
  const turn = ++describing;
  const module = game && game.module;
  const bytes = module && module.readSave();
  const copies = module ? module.keptCopies() : [];
  let text = t('No character is saved in this browser yet: the game saves it when you choose 7, Save and quit.');
  let label = t('Download save');
  if (bytes) {
    const { loads, level, gold } = await checkSave(bytes).catch(() => ({ loads: false }));
    if (turn !== describing) return;
    if (!loads) {
      text = t(
        'The file kept in this browser does not load in the game (it was changed or damaged). Download save ' +
          'gives it as it is.',
      );
    } else {
      // TRANSLATORS: the button that downloads the save file; %1$d is the character's level.
      label = tn('Download save (level %1$d, %2$d gold)', 'Download save (level %1$d, %2$d gold)', gold, level, gold);
      const sentences = [
        module.savedInStorage()
          ? tn(
              'Download save gives your character as last saved: level %1$d, %2$d gold.',
              'Download save gives your character as last saved: level %1$d, %2$d gold.',
              gold,
              level,
              gold,
            )
          : tn(
              'Download save gives your character as last saved: level %1$d, %2$d gold, which this browser would ' +
                'not keep.',
              'Download save gives your character as last saved: level %1$d, %2$d gold, which this browser would ' +
                'not keep.',
              gold,
              level,
              gold,
            ),
      ];
      if (progress.afterSave) sentences.push(t('Your progress since then is not in it until you choose 7, Save and quit.'));
      if (storageMayBeCleared) {
        sentences.push(t('This browser may clear its storage after some weeks without a visit: a downloaded copy stays safe.'));
      }
      text = sentences.join(' ');
    }
  }
  saveInfo.textContent = text;
  for (const button of downloadButtons) button.textContent = label;
  keptList.replaceChildren();
  if (copies.length > 0) {
    const note = document.createElement('p');
    note.textContent = t('Files that did not load, kept when a later save replaced them:');
    keptList.append(note);
    for (const { name, bytes: copy } of copies) {
      const button = document.createElement('button');
      button.type = 'button';
      // TRANSLATORS: %1$s is the name of a file, such as Kestrune.sav.bad.
      button.textContent = t('Download %1$s', name);
      button.addEventListener('click', () => download(copy, name));
      keptList.append(button);
    }
  }
}

for (const button of downloadButtons) {
  button.addEventListener('click', () => {
    const bytes = game && game.module && game.module.readSave();
    if (!bytes) {
      say(t('There is no saved character yet: the game saves when you choose 7, Save and quit.'));
      return;
    }
    download(bytes, 'Kestrune.sav');
  });
}

loadButton.addEventListener('click', () => loadFile.click());

// A file replaces the stored character only when the game's own loader accepts it.
loadFile.addEventListener('change', async () => {
  const file = loadFile.files[0];
  loadFile.value = '';
  if (!file) return;
  if (file.size > largestSave) {
    return say(t('%1$s was not loaded: it is too large to be a Kestrune save. Nothing was changed.', file.name));
  }
  if (file.size === 0) return say(t('%1$s was not loaded: it is empty. Nothing was changed.', file.name));
  const bytes = new Uint8Array(await file.arrayBuffer());
  const checked = await checkSave(bytes);
  if (!checked.loads) {
    return say(
      t(
        '%1$s was not loaded: it is not a Kestrune save, or it was changed or damaged since it was saved (its ' +
          'checksum does not match). Nothing was changed.',
        file.name,
      ),
    );
  }
  const stored = game && game.module && game.module.readSave();
  const playing = game && game.playing;
  if (stored || playing) {
    const { level, gold } = checked;
    const question = [
      tn(
        'Replace the character saved in this browser with the one in %1$s (level %2$d, %3$d gold)?',
        'Replace the character saved in this browser with the one in %1$s (level %2$d, %3$d gold)?',
        gold,
        file.name,
        level,
        gold,
      ),
    ];
    if (playing) question.push(t('The game on the screen ends without saving.'));
    if (!window.confirm(question.join(' '))) return;
  }
  startGame(bytes);
});

// ---- The earlier screens of this game, read-only, and its transcript. Neither touches the game.

// The view shows at most this many of the latest; the transcript has them all.
const earlierLimit = 100;
// How many of the game's earlier screens the view has been given.
let earlierShown = 0;

// Empties the view, for a new game or until it is opened again.
function forgetEarlierScreens() {
  earlierScreens.replaceChildren();
  earlierShown = 0;
}

// Adds the screens cleared since the view was last brought up to date.
function showEarlierScreens() {
  const all = screen.earlier;
  for (let index = Math.max(earlierShown, all.length - earlierLimit); index < all.length; index++) {
    earlierScreens.append(earlierScreen(all[index], index + 1));
  }
  earlierShown = all.length;
  while (earlierScreens.childElementCount > earlierLimit) earlierScreens.firstElementChild.remove();
  markScrollingDrawings(earlierScreens);
}

// TRANSLATORS: the heading of an earlier screen of the game, or of a replay's screen.
const screenTitle = (number) => t('Screen %1$d', number);

// Screen `number` of the game, read-only: laid out as the screen lays it out, without buttons.
function earlierScreen(lines, number) {
  const heading = document.createElement('h3');
  heading.className = 'screen-number';
  heading.dataset.number = String(number);
  heading.textContent = screenTitle(number);
  const text = document.createElement('div');
  text.className = 'screen-text';
  const drawn = drawLines(lines);
  text.style.setProperty('--drawing-columns', String(drawn.drawingColumns));
  text.append(drawn.fragment);
  const item = document.createElement('section');
  item.className = 'earlier-screen';
  item.append(heading, text);
  return item;
}

byId('transcript').addEventListener('click', () => {
  download(screen.transcript(), 'Kestrune transcript.txt', 'text/plain;charset=utf-8');
});

// ---- Recordings. Every game is recorded in a file of its module's memory, which Download
// recording gives at any time, also after the game's end, and Download for asciinema as a cast. A
// recording loaded into the page is replayed in a module of its own, which touches neither the
// game on the screen nor the save, and shown at a terminal's pace, which the player can pause,
// step, speed up, slow down and stop. A cast is made by the game's code in a module of its own.

const recordingPath = '/tmp/Kestrune.rec';
const replayPanel = byId('replay');
const replayHeading = byId('replay-heading');
const replayVerdict = byId('replay-verdict');
const replayScreens = byId('replay-screens');
const replayControls = byId('replay-controls');
const replayPauseButton = byId('replay-pause');
const replayRestButton = byId('replay-rest');
const replaySpeed = byId('replay-speed');
const replayFile = byId('replay-file');

// A module for a replay or a cast, which speaks the page's language (its verdict does), and gets
// `screen` from the page.
async function replayModule(screen) {
  const module = await makeModule({ checkOnly: true, screen });
  if (language.code) speakIn(module, language.code, language.bytes);
  return module;
}

// Gives `module` the catalog of the language `code` that a recording was made in, which its replay
// speaks, where the site has it. Resolves to '' or to what kept it from the module: the replay then
// refuses the recording, as a game that does not speak that language does.
async function giveLanguage(module, code) {
  if (code === '' || code === language.code || !hasCatalog(code)) return '';
  try {
    await catalogTakenBy(module, code);
    return '';
  } catch (error) {
    return t('The texts of %1$s could not be loaded (%2$s).', nameOf(code), error.message);
  }
}

// The recording of the game on the page so far, or null after saying that there is none.
function recordingSoFar() {
  const bytes = game && game.module && game.module.readRecording(recordingPath);
  if (!bytes) say(t('There is no recording yet: it begins when the game starts.'));
  return bytes;
}

byId('download-recording').addEventListener('click', () => {
  const bytes = recordingSoFar();
  if (bytes) download(bytes, 'Kestrune.rec', 'text/plain;charset=utf-8');
});

// Gives the recording `bytes` as a cast for asciinema, the download `name`, once the game's code
// has written it, as a replay on a terminal at speed 1 shows it. The page says why when there is
// none, or when the replay did not match to its end (the cast ends with that verdict).
async function downloadCast(bytes, name, button) {
  button.disabled = true;
  let messages = '';
  const decoder = new TextDecoder();
  try {
    const module = await replayModule({
      write: (chunk, isError) => {
        if (isError) messages += decoder.decode(chunk, { stream: true });
      },
      readLine: () => forever,
      readKey: () => forever,
    });
    const refusal = module.refusedSize(bytes.length);
    const note = refusal ? '' : await giveLanguage(module, module.recordingLanguage(bytes));
    const { status, cast } = refusal ? { status: 2, cast: null } : await module.cast(bytes);
    // The module hands over what it wrote in a microtask that it queued before this one.
    await null;
    if (cast) download(cast, name, 'application/x-asciicast');
    if (status !== 0) say([t('Download for asciinema: %1$s', (refusal || messages).trim()), note].filter(Boolean).join('\n'));
  } catch (error) {
    say(t('Download for asciinema failed: %1$s.', (error && error.message) || error));
  } finally {
    button.disabled = false;
  }
}

byId('download-cast').addEventListener('click', (event) => {
  const bytes = recordingSoFar();
  if (bytes) downloadCast(bytes, 'Kestrune.cast', event.currentTarget);
});

byId('replay-cast').addEventListener('click', async (event) => {
  const file = replay && replay.file;
  if (!file) return;
  const button = event.currentTarget;
  downloadCast(new Uint8Array(await file.arrayBuffer()), `${file.name.replace(/\.rec$/i, '') || 'Kestrune'}.cast`, button);
});

// How long a replayed screen stays, as on a terminal at speed 1: a moment, and more for each line.
const replayPace = { base: 800, perLine: 120, longest: 6000 };
// The slowest and the fastest speed, as on a terminal; each step halves or doubles it.
const replaySpeeds = { slowest: 1 / 16, fastest: 64 };
// How many screens the replay may run ahead of the one shown: beyond that it waits for the panel
// the next time it lets the page run (platform_web.js), so a long recording costs the page no
// more than a few frames' worth of screens.
const replayAhead = 40;
// The most screens the panel keeps when the rest is shown at once; the oldest go first.
const replayKept = 500;
// The replay on the panel: its file and its name as the game shows it, the screens made and not shown yet, how many were shown (the
// last of them), the timer of the next, the time the screen shown stays at speed 1 and when its
// wait began, whether it is paused (since when) or stopped, its speed, whether the rest is shown
// at once (and the screens kept to draw then), whether the panel has ended it (and what it says
// then, in the page's language), and, once the module is done, its status and verdict. A replay that another replaced is left to end alone;
// one that was stopped is left waiting for the panel, which never comes back to it.
let replay = null;

// Replays the recording in `file` in a module of its own, which writes its transcript as it goes
// and waits while the panel is far behind; the page stays responsive throughout.
async function showReplay(file) {
  if (replay) clearTimeout(replay.timer);
  const current = {
    file,
    name: '',
    waiting: [],
    shown: 0,
    lastShown: null,
    timer: 0,
    hold: 0,
    shownAt: 0,
    paused: false,
    pausedAt: 0,
    stopped: false,
    speed: 1,
    atOnce: false,
    kept: [],
    drawing: false,
    ended: false,
    ending: null,
    status: null,
    verdict: '',
    resume: null,
  };
  replay = current;
  const screens = new TranscriptScreens();
  const decoders = [new TextDecoder(), new TextDecoder()];
  const module = await replayModule({
    write(chunk, isError) {
      const text = decoders[Number(isError)].decode(chunk, { stream: true });
      if (isError) {
        current.verdict += text;
      } else {
        current.waiting.push(...screens.add(text));
        if (replay === current) showDueReplayScreens();
      }
    },
    paced: () => {
      if (replay !== current || current.atOnce) return null;
      if (current.stopped) return forever;
      return current.waiting.length >= replayAhead ? new Promise((resume) => (current.resume = resume)) : null;
    },
    readLine: () => forever,
    readKey: () => forever,
  });
  if (replay !== current) return;
  current.name = module.shownName(file.name);
  describeReplay();
  replayVerdict.textContent = '';
  delete replayPanel.dataset.status;
  replayScreens.replaceChildren();
  replayControls.hidden = false;
  replayPanel.hidden = false;
  // The replay's keys act while the focus is in its panel.
  replayPanel.focus();
  // A file too large is refused before it is read, as the game refuses it.
  const refusal = module.refusedSize(file.size);
  let status = 2;
  if (!refusal) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const recorded = module.recordingLanguage(bytes);
    replayScreens.lang = htmlLanguage(recorded);
    const note = await giveLanguage(module, recorded);
    if (note) say(note);
    status = await module.replay(bytes);
  }
  // The module hands over what the replay wrote in a microtask that it queued before this one.
  await null;
  current.verdict ||= refusal;
  current.waiting.push(...screens.end());
  current.status = status;
  if (replay === current) showDueReplayScreens();
}

// Whether the player can still act on the replay on the panel.
const replayGoesOn = () => replay !== null && !replay.ended && !replay.atOnce;

// Shows the replay's screens as they are due: one at a time, each in place of the one before for
// a moment that grows with its lines, unless it is paused; or, once the rest is to be shown at
// once, the latest as it comes, then the last screens of all below one another. After the last,
// the verdict.
function showDueReplayScreens() {
  if (replay.ended) return;
  if (replay.atOnce) {
    keepRestOfReplay();
  } else if (!replay.timer && !replay.paused && replay.waiting.length > 0) {
    showNextReplayScreen();
  }
  if (replay.resume && (replay.atOnce || replay.waiting.length < replayAhead)) {
    replay.resume();
    replay.resume = null;
  }
  // How far the replay has run ahead of the panel, for the browser tests.
  replayPanel.dataset.waiting = String(replay.waiting.length);
  const allShown = !replay.timer && replay.waiting.length === 0 && replay.status !== null;
  if (!replay.atOnce && !replay.paused && allShown) endReplay();
}

// The next screen in place of the one shown. Unless the replay is paused, the one after it comes
// once this one has stayed its time at the replay's speed; paused, its time starts on resuming.
function showNextReplayScreen() {
  const lines = replay.waiting.shift();
  replay.shown += 1;
  replay.lastShown = lines;
  replayScreens.replaceChildren(earlierScreen(lines, replay.shown));
  markScrollingDrawings(replayScreens);
  replay.hold = Math.min(replayPace.base + replayPace.perLine * lines.length, replayPace.longest);
  replay.shownAt = replay.pausedAt = performance.now();
  if (!replay.paused) waitForNextReplayScreen();
}

// Waits what is left of the screen's time at the replay's speed, as a terminal does when its
// speed changes during the wait, then shows what is due.
function waitForNextReplayScreen() {
  clearTimeout(replay.timer);
  const left = Math.max(0, replay.hold / replay.speed - (performance.now() - replay.shownAt));
  replay.timer = setTimeout(() => {
    replay.timer = 0;
    showDueReplayScreens();
  }, left);
}

function cancelReplayTimer() {
  clearTimeout(replay.timer);
  replay.timer = 0;
}

function pauseOrResumeReplay() {
  if (!replayGoesOn()) return;
  replay.paused = !replay.paused;
  describeReplay();
  if (replay.paused) {
    cancelReplayTimer();
    replay.pausedAt = performance.now();
  } else {
    replay.shownAt += performance.now() - replay.pausedAt;
    waitForNextReplayScreen();
  }
}

// The next screen at once, paused or not; after the last, the verdict.
function nextReplayScreen() {
  if (!replayGoesOn()) return;
  cancelReplayTimer();
  if (replay.waiting.length > 0) {
    showNextReplayScreen();
  } else if (replay.status !== null) {
    endReplay();
    return;
  }
  showDueReplayScreens();
}

function changeReplaySpeed(factor) {
  if (!replayGoesOn()) return;
  replay.speed = Math.min(replaySpeeds.fastest, Math.max(replaySpeeds.slowest, replay.speed * factor));
  describeReplay();
  if (replay.timer) waitForNextReplayScreen();
}

// The panel's words for the replay: its heading, the pause button, the speed, and how it ended.
function describeReplay() {
  replayHeading.textContent = t('Replay of %1$s', replay.name);
  replayPauseButton.textContent = replay.paused ? t('Resume') : t('Pause');
  replaySpeed.textContent = speedText(replay.speed >= 1 ? String(replay.speed) : `1/${1 / replay.speed}`);
  if (replay.ending) replayVerdict.textContent = replay.ending();
}


// The screen shown stays; the module is left waiting for the panel.
function stopReplay() {
  if (!replayGoesOn()) return;
  cancelReplayTimer();
  replay.stopped = true;
  replay.resume = null;
  const { shown } = replay;
  finishReplay(() => t('The replay was stopped at screen %1$d.', shown), 'stopped');
}

// The controls go once the replay is over or shown at once; the focus they had stays in the panel.
function hideReplayControls() {
  const hadFocus = replayControls.contains(document.activeElement);
  replayControls.hidden = true;
  if (hadFocus) replayPanel.focus({ preventScroll: true });
}

// The rest at once: the screens are kept (the last replayKept of them) rather than drawn, and the
// panel draws the latest once a frame; at the end it draws those kept, a few each frame, so that
// no screen's drawing holds the page for long.
function keepRestOfReplay() {
  const current = replay;
  current.kept.push(...current.waiting);
  current.shown += current.waiting.length;
  current.waiting = [];
  if (current.kept.length > replayKept) current.kept.splice(0, current.kept.length - replayKept);
  if (current.drawing) return;
  current.drawing = true;
  requestAnimationFrame(() => {
    current.drawing = false;
    if (replay !== current) return;
    if (current.status === null) {
      if (current.kept.length > 0) replayScreens.replaceChildren(earlierScreen(current.kept.at(-1), current.shown));
      markScrollingDrawings(replayScreens);
      return;
    }
    drawKeptScreens(current, current.shown - current.kept.length + 1);
  });
}

function drawKeptScreens(current, firstNumber) {
  replayScreens.replaceChildren();
  const perFrame = 20;
  const drawFrom = (start) => {
    if (replay !== current) return;
    current.kept.slice(start, start + perFrame).forEach((lines, offset) => {
      const drawn = earlierScreen(lines, firstNumber + start + offset);
      replayScreens.append(drawn);
      markScrollingDrawings(drawn);
    });
    if (start + perFrame < current.kept.length) {
      requestAnimationFrame(() => drawFrom(start + perFrame));
    } else {
      endReplay();
    }
  };
  drawFrom(0);
}

// Shows every screen of the replay not shown yet below the current one, as they come.
function showRestOfReplay() {
  if (!replayGoesOn()) return;
  cancelReplayTimer();
  replay.paused = false;
  replay.atOnce = true;
  hideReplayControls();
  // The screen shown now is the first of those kept.
  if (replay.lastShown) replay.kept.push(replay.lastShown);
  showDueReplayScreens();
}

// The verdict, as the game gave it.
function endReplay() {
  const verdict = replay.verdict.trimEnd();
  finishReplay(() => verdict, String(replay.status));
}

// The end of the replay on the panel, with what `verdict` gives. The verdict is a status, which
// screen readers say when it changes; data-status tells the browser tests the replay's status, or
// that it was stopped.
function finishReplay(verdict, status) {
  replay.ended = true;
  replay.ending = verdict;
  replayVerdict.textContent = verdict();
  replayPanel.dataset.status = status;
  hideReplayControls();
}

replayPauseButton.addEventListener('click', pauseOrResumeReplay);
byId('replay-next').addEventListener('click', nextReplayScreen);
byId('replay-slower').addEventListener('click', () => changeReplaySpeed(1 / 2));
byId('replay-faster').addEventListener('click', () => changeReplaySpeed(2));
byId('replay-stop').addEventListener('click', stopReplay);
replayRestButton.addEventListener('click', showRestOfReplay);

// A button of the panel clicked with the mouse or a finger leaves the focus in the panel (the
// page's own click handler would let go of it), so that the replay's keys go on acting.
replayPanel.addEventListener('click', (event) => {
  if (event.detail !== 0 && event.target.closest('button')) replayPanel.focus({ preventScroll: true });
});

// The keys of a replay on a terminal, while the focus is in the panel: Space or Enter for the
// next screen, + and - for the speed, q or Escape to stop, and p to pause or resume. No other key
// reaches the game while the focus is here, and Space never scrolls the page; Tab and the
// browser's keys work as anywhere, and Space or Enter on a button clicks it.
const replayKeys = {
  ' ': nextReplayScreen,
  Enter: nextReplayScreen,
  '+': () => changeReplaySpeed(2),
  '-': () => changeReplaySpeed(1 / 2),
  q: stopReplay,
  Q: stopReplay,
  Escape: stopReplay,
  p: pauseOrResumeReplay,
  P: pauseOrResumeReplay,
};
replayPanel.addEventListener('keydown', (event) => {
  if (event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key !== 'Escape' && keysLeftAlone.test(event.key)) return;
  event.stopPropagation();
  if (event.target.closest('button') && (event.key === ' ' || event.key === 'Enter')) return;
  const act = Object.hasOwn(replayKeys, event.key) ? replayKeys[event.key] : null;
  if (act || event.key === ' ') event.preventDefault();
  if (act) act();
});

byId('replay-load').addEventListener('click', () => replayFile.click());
replayFile.addEventListener('change', () => {
  const file = replayFile.files[0];
  replayFile.value = '';
  if (file) showReplay(file);
});

// ---- The offline copy (sw.js). A new build's copy replaces the old one as soon as the browser
// has it, but a page keeps the game's files it loaded (compiledGame, gameLoader) for every game
// it plays, so a game in progress never changes build: the next start of the page takes the new
// one. A page that has not started a game yet follows the new build at once.

const offline = 'serviceWorker' in navigator && /^https?:$/.test(location.protocol);

if (offline) {
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!game) location.reload();
  });
}

function play() {
  for (const button of downloadButtons) button.disabled = false;
  loadButton.disabled = false;
  startGame(null);
}

// Once the first screen shows, so that the game's files arrive first.
function registerOfflineCopy() {
  if (!offline) return;
  navigator.serviceWorker.register('sw.js').catch(() => {});
  keepLanguageOffline();
}

// The offline copy keeps the catalog of the page's language, and no other, once it is ready.
function keepLanguageOffline() {
  if (!offline) return;
  navigator.serviceWorker.ready.then((registration) => {
    if (registration.active) registration.active.postMessage({ keepCatalog: language.code });
  });
}

placeDock();
await startLanguage();
const held = await lockHeld;
if (held) {
  oneTab = true;
  play();
} else if (held === false) {
  const notice = byId('loading');
  notice.removeAttribute('id');
  notice.textContent = t('Kestrune is already open in another tab. It starts here when that tab is closed.');
  navigator.locks.request('kestrune', () => {
    oneTab = true;
    play();
    return forever;
  });
} else {
  standingNote = () =>
    t('To keep Kestrune to one tab, open it from localhost or over https; here, play it in one tab only.');
  play();
}
