// SPDX-License-Identifier: MIT
// The texts that index.html writes in English, put in the page's language: its labels, buttons,
// headings, notes and accessible names. Each is the English of index.html, which a browser test
// compares with the page (an English page shows these very texts). The texts that page.js sets as
// the game goes (the save's panel, the answer bar, a replay's) are its own.
import { filledPieces, t } from './words.js';

// The replay's speed, a number or a fraction such as "1/2".
// TRANSLATORS: %1$s is how many times a terminal's speed a replay goes: 2, 1 or 1/2.
export const speedText = (speed) => t('Speed %1$s\u00d7', speed);

// The elements' texts, by CSS selector; an element that is not on the page is left out.
const texts = () => [
  ['#text-size-label', t('Text size')],
  // TRANSLATORS: the label of the language menu, whose choices are each language's own name.
  ['#language-label', t('Language')],
  ['#earlier-toggle', t('Earlier screens')],
  ['#saves-toggle', t('Save file')],
  ['#recordings-toggle', t('Recordings')],
  ['#saves-heading', t('Your character')],
  ['#keep-note', t('The game keeps your progress only when you choose 7, Save and quit.')],
  ['#load', t('Load save')],
  ['#earlier-heading', t('Earlier screens')],
  ['#earlier-note', t('The screens of this game before the one below, to read again; the transcript is the whole game as a text file.')],
  ['#transcript', t('Download transcript')],
  ['#recordings-heading', t('Recordings')],
  ['#download-recording', t('Download recording')],
  ['#download-cast', t('Download for asciinema')],
  ['#replay-load', t('Replay a recording')],
  ['#replay-pause', t('Pause')],
  ['#replay-next', t('Next screen')],
  ['#replay-slower', t('Slower')],
  ['#replay-faster', t('Faster')],
  ['#replay-stop', t('Stop')],
  ['#replay-rest', t('Show the rest at once')],
  ['#replay-speed', speedText(1)],
  ['#replay-cast', t('Download this replay for asciinema')],
  ['#loading', t('Loading Kestrune\u2026')],
  ['label[for="answer"]', t('Answer')],
  ['#send-label', t('Send')],
  ['#send .spacer', t('Continue')],
  ['#game-over-heading', t('The game is over')],
  ['#play-again', t('Play again')],
];

// The accessible names that no text of the page gives, by CSS selector.
const names = () => [
  // TRANSLATORS: the name of the button "-" by the text size, as a screen reader says it.
  ['#smaller', t('Smaller text')],
  // TRANSLATORS: the name of the button "+" by the text size, as a screen reader says it.
  ['#larger', t('Larger text')],
  ['#replay-controls', t('Replay controls')],
  ['#screen', t('Game screen')],
];

// The notes that name commands, which stay as they are typed: the note's places hold them.
const notes = () => [
  [
    '#recordings-note',
    t(
      'Every game on this page is recorded as it is played. Download recording gives this game so far, to replay ' +
        'here or with %1$s, or to send with a bug report. Download for asciinema gives it as a terminal shows it, ' +
        "to play with %2$s or on any page with asciinema's player.",
    ),
    ['kestrune --replay', 'asciinema play'],
  ],
];

function code(command) {
  const element = document.createElement('code');
  element.textContent = command;
  return element;
}

// Puts every text of index.html in the page's language (English: as index.html writes them). A
// translation is only ever text of the page, never its markup.
export function translatePage() {
  const each = (list, apply) => {
    for (const [selector, ...rest] of list) {
      const element = document.querySelector(selector);
      if (element) apply(element, ...rest);
    }
  };
  each(texts(), (element, text) => (element.textContent = text));
  each(names(), (element, name) => element.setAttribute('aria-label', name));
  each(notes(), (element, text, commands) => element.replaceChildren(...filledPieces(text, commands.map(code))));
}
