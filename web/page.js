// SPDX-License-Identifier: MIT
// The page around the game: the terminal and its line editing, the key buttons, one game per
// browser profile, the save file's two buttons and the next game. No rule of the game is here.

// One game per browser profile: the tab that holds this lock plays, until it closes. It is asked
// for before the terminal and the game are loaded, because a browser takes a moment to grant it.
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

const [{ Terminal }, { default: createKestrune }] = await Promise.all([import('./xterm.mjs'), import('./kestrune.js')]);

const terminal = new Terminal({ cols: 80, rows: 24, convertEol: true, scrollback: 1000 });
terminal.open(document.getElementById('terminal'));
terminal.focus();

const page = document.querySelector('main');
const hint = document.getElementById('hint');
const statusLine = document.getElementById('status');
const downloadButton = document.getElementById('download');
const loadButton = document.getElementById('load');
const loadFile = document.getElementById('load-file');
const playAgainButton = document.getElementById('play-again');

// A real save holds 38 numbers; anything much larger is not one.
const largestSave = 64 * 1024;
// The longest line the editor takes, as a terminal's line discipline does.
const longestLine = 4095;

function say(text) {
  statusLine.textContent = text;
}

// What the game waits for: a typed line ('line'), one key ('key'), or nothing ('idle'). Keys
// pressed while it waits for nothing are kept in order, as a terminal keeps typed-ahead input.
const keyboard = { mode: 'idle', line: '', settle: null, queued: [] };

// One key press: a whole escape sequence (an arrow or function key), or one character.
function press(data) {
  const keys = data.startsWith('\x1b') ? [data] : Array.from(data);
  keyboard.queued.push(...keys);
  deliver();
}

function deliver() {
  while (keyboard.mode !== 'idle' && keyboard.queued.length > 0) handleKey(keyboard.queued.shift());
}

// A pause takes any key without echo; a number prompt gets the line editing of a terminal.
function handleKey(key) {
  if (keyboard.mode === 'key') {
    settle(undefined);
  } else if (key === '\r' || key === '\n') {
    terminal.write('\r\n');
    const line = keyboard.line + '\n';
    keyboard.line = '';
    settle(line);
  } else if (key === '\x7f' || key === '\b') {
    if (keyboard.line.length > 0) {
      keyboard.line = keyboard.line.slice(0, -1);
      terminal.write('\b \b');
    }
  } else if (/^[\x20-\x7e]$/.test(key) && keyboard.line.length < longestLine) {
    keyboard.line += key;
    terminal.write(key);
  }
}

function settle(value) {
  const resolve = keyboard.settle;
  keyboard.mode = 'idle';
  keyboard.settle = null;
  showWaiting();
  resolve(value);
}

function waitFor(mode) {
  return new Promise((resolve) => {
    keyboard.mode = mode;
    keyboard.settle = resolve;
    // Says so once the terminal has shown all that was written before, unless typed-ahead keys
    // have ended this wait by then: data-waiting tells the browser tests that the screen is
    // complete, and data-waits counts the game's waits.
    terminal.write('', () => {
      if (keyboard.settle === resolve) showWaiting();
    });
    deliver();
  });
}

// Between games: nothing is awaited, and nothing typed is kept for the next game.
function forgetKeyboard() {
  Object.assign(keyboard, { mode: 'idle', line: '', settle: null, queued: [] });
  showWaiting();
}

let waits = 0;
const hints = { line: 'Type a number and press Enter.', key: 'Press any key.', idle: '' };

function showWaiting() {
  if (keyboard.mode !== 'idle') page.dataset.waits = String(++waits);
  page.dataset.waiting = keyboard.mode;
  hint.textContent = hints[keyboard.mode];
}

terminal.onData(press);
const namedKeys = { Backspace: '\x7f', Enter: '\r' };
for (const button of document.querySelectorAll('#keys button')) {
  button.addEventListener('click', () => press(namedKeys[button.dataset.key] || button.dataset.key));
}

document.getElementById('screen-reader').addEventListener('change', (event) => {
  terminal.options.screenReaderMode = event.target.checked;
});

// The game on the page: its module, and whether it is still being played. A game is ended by
// dropping its module while it waits for the keyboard; a dropped game never hears from the page again.
let game = null;

async function startGame(saveToLoad) {
  const current = { module: null, playing: true };
  game = current;
  forgetKeyboard();
  playAgainButton.hidden = true;
  terminal.reset();
  say('');
  // The end of this game, however it came: the page says how, and offers the next one.
  const end = (text) => {
    if (game !== current) return;
    current.playing = false;
    forgetKeyboard();
    say(text);
    playAgainButton.hidden = false;
    playAgainButton.focus();
  };
  const never = new Promise(() => {});
  let module;
  try {
    module = await createKestrune({
      terminal: {
        write: (bytes) => game === current && terminal.write(bytes),
        // What the game says on standard error, in red.
        writeError: (bytes) =>
          game === current && terminal.write('\x1b[31m' + new TextDecoder().decode(bytes) + '\x1b[0m'),
        readLine: () => (game === current ? waitFor('line') : never),
        readKey: () => (game === current ? waitFor('key') : never),
      },
      oneTab,
      // The game goes on after a save the browser would not keep: the player can choose Save and
      // quit again, or take the character away as a file.
      onSaveNotKept: (reason) =>
        game === current &&
        say(
          `This browser would not keep your character (${reason}). It is still in play: choose 7 ` +
            '(Save and quit) again to try once more, or Download save to keep it as a file.',
        ),
      onAbort: (reason) => end(`The game stopped on an internal error (${reason}); it was not saved.`),
    });
  } catch (error) {
    end(`Kestrune could not start in this browser: ${(error && error.message) || error}.`);
    return;
  }
  if (game !== current) return;
  current.module = module;
  if (module.storageFailure) {
    say(
      `This browser would not let the page read its storage (${module.storageFailure}): ` +
        'the game starts without the saved character, and leaves the storage alone. ' +
        'Use Download save to keep this game, or reload the page to try the storage again.',
    );
  }
  if (saveToLoad) {
    const failure = await module.replaceSave(saveToLoad);
    if (failure) say(`The loaded character plays, but this browser would not keep it (${failure}).`);
  }
  // A save that fails returns to the village, so the game ends only saved, unless it stops on
  // its own (the reason is then on the screen). This build catches no C++ exception: one that
  // escaped the game (only running out of memory could throw one) rejects the promise.
  let status;
  try {
    status = await module.play();
  } catch (error) {
    end(`The game stopped on an internal error (${error}); it was not saved.`);
    return;
  }
  end(
    status === 0
      ? 'The game is over and your character is saved in this browser. Play again to go on with it.'
      : 'The game stopped without saving (the reason is on the screen above).',
  );
}

playAgainButton.addEventListener('click', () => {
  startGame(null);
  terminal.focus();
});

downloadButton.addEventListener('click', () => {
  // The game may be waiting for an answer: what the player types next goes to it.
  terminal.focus();
  const bytes = game && game.module && game.module.readSave();
  if (!bytes) {
    say('There is no saved character yet: the game saves when you choose "Save and quit" in the village.');
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = 'Kestrune.sav';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});

loadButton.addEventListener('click', () => loadFile.click());

loadFile.addEventListener('change', async () => {
  const file = loadFile.files[0];
  loadFile.value = '';
  if (!file) return;
  if (file.size > largestSave) {
    say(`${file.name} is too large to be a Kestrune save; nothing was changed.`);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const stored = game && game.module && game.module.readSave();
  const playing = game && game.playing;
  if (stored || playing) {
    const question =
      `Replace the character saved in this browser with the one in ${file.name}?` +
      (playing ? ' The game on the screen ends without saving.' : '');
    if (!window.confirm(question)) return;
  }
  startGame(bytes);
  terminal.focus();
});

// Whether this tab holds the one-tab lock; the game says so when it does not.
let oneTab = false;

function play() {
  downloadButton.disabled = false;
  loadButton.disabled = false;
  startGame(null);
}

const held = await lockHeld;
if (held) {
  oneTab = true;
  play();
} else if (held === false) {
  say('Kestrune is already open in another tab. It starts here when that tab is closed.');
  navigator.locks.request('kestrune', () => {
    oneTab = true;
    play();
    return forever;
  });
} else {
  play();
  say('This browser cannot keep Kestrune to one tab (open the page from localhost or https): play it in one tab only.');
}
