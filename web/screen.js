// SPDX-License-Identifier: MIT
// The game's screen as text of the page: what the game wrote since it last cleared the screen is
// the text of #screen, line breaks and all. Prose wraps at word boundaries; a drawing keeps its
// shape and is scaled to fit; the rules board keeps its frame in a box of its own; and the
// numbered choices that the current prompt offers become buttons that answer it.

// The game clears a terminal with these bytes (core/console.cpp); a screen begins after them.
const clearSequence = '\x1b[H\x1b[2J\x1b[3J';

// How the page tells a drawing from prose: the game pads every line of a drawing (the battle
// banner, the monsters) with spaces to 64 columns (print_art in src/forest/monsters.cpp), and no
// other line it writes is 64 columns wide and ends in a space.
const drawingColumns = 64;
// A framed table (the rules board): each line starts and ends with one of its frame characters.
const frameLine = /^[|/\\].*[|/\\]$/;
// The choices of the prompt: menu lines ("1. Attack"), the champion list's rows, and within the
// prompt or the line above it the pairs "1=yes" and "(0 to return)".
const menuLine = /^(\d+)\. \S/;
const championRow = /^\[[ x]\] level +(\d+) \(/;
const inlineChoice = /(\d+)=\w+|\((\d+) to \w+\)/g;
// Lines between a menu and its prompt that are not choices ("Current gold: 5").
const linesBetweenMenuAndPrompt = 3;

function columns(line) {
  let column = 0;
  for (const character of line) column = character === '\t' ? (Math.floor(column / 8) + 1) * 8 : column + 1;
  return column;
}

const isDrawing = (line) => line.endsWith(' ') && columns(line) === drawingColumns;

function choiceNumber(line) {
  const match = menuLine.exec(line) || championRow.exec(line);
  return match ? match[1] : null;
}

// The lines of the menu that the prompt (the last line) closes: the run of choice lines nearest
// above it. Returns their indexes.
function menuAbovePrompt(lines) {
  const prompt = lines.length - 1;
  let index = prompt - 1;
  while (index >= 0 && prompt - 1 - index < linesBetweenMenuAndPrompt && choiceNumber(lines[index]) === null) index--;
  const menu = [];
  for (; index >= 0 && choiceNumber(lines[index]) !== null; index--) menu.push(index);
  return menu;
}

export class Screen {
  constructor(element) {
    this.element = element;
    this.lines = [[]]; // each line: pieces of { text, error }
    this.carry = ''; // the start of a clearing sequence that the next write completes
    this.cleared = false; // a screen was cleared since the last call of spokenUpdate()
    this.spokenLines = 0; // lines already given to spokenUpdate()
  }

  // Adds what the game wrote (standard error when `error`).
  write(text, error = false) {
    text = this.carry + text;
    this.carry = '';
    for (let length = clearSequence.length - 1; length > 0; length--) {
      if (text.endsWith(clearSequence.slice(0, length))) {
        this.carry = text.slice(-length);
        text = text.slice(0, -length);
        break;
      }
    }
    const screens = text.split(clearSequence);
    if (screens.length > 1) {
      this.lines = [[]];
      this.cleared = true;
    }
    screens.at(-1).split('\n').forEach((part, index) => {
      if (index > 0) this.lines.push([]);
      if (part) this.lines.at(-1).push({ text: part, error });
    });
  }

  text() {
    return this.lineTexts().join('\n');
  }

  lineTexts() {
    return this.lines.map((pieces) => pieces.map((piece) => piece.text).join(''));
  }

  // Shows the screen; with `choices`, the game waits for a line and its choices are buttons.
  render(choices) {
    const texts = this.lineTexts();
    const menu = new Set(choices ? menuAbovePrompt(texts) : []);
    const fragment = document.createDocumentFragment();
    let block = null; // the drawing or frame that the lines are going into
    texts.forEach((text, index) => {
      const last = index === texts.length - 1;
      const kind = isDrawing(text) ? 'drawing' : frameLine.test(text) ? 'frame' : null;
      if (!kind || !block || block.className !== kind) block = kind ? this.block(kind, text) : null;
      const parent = block || fragment;
      if (block && !block.parentNode) fragment.append(block);
      if (menu.has(index)) {
        parent.append(this.choice(text, choiceNumber(text)));
      } else if (choices && index >= texts.length - 2) {
        this.appendWithInlineChoices(parent, this.lines[index]);
      } else {
        this.appendPieces(parent, this.lines[index]);
      }
      if (!last) parent.append('\n');
    });
    // The drawings of a screen share one scale, at which the widest of them fits the screen.
    const widest = Math.max(0, ...texts.filter(isDrawing).map((text) => columns(text.trimEnd())));
    this.element.style.setProperty('--drawing-columns', String(widest || drawingColumns));
    this.element.replaceChildren(fragment);
  }

  block(kind, firstLine) {
    const block = document.createElement('span');
    block.className = kind;
    if (kind === 'drawing') {
      // Read out as one short label, not symbol by symbol.
      block.setAttribute('role', 'img');
      block.setAttribute('aria-label', 'Drawing');
    } else {
      // On a narrow screen the board scrolls sideways in its own box, which the keyboard can reach.
      block.tabIndex = 0;
      block.setAttribute('role', 'region');
      block.setAttribute('aria-label', (firstLine.match(/[A-Za-z][A-Za-z ]*[A-Za-z]/) || ['Board'])[0]);
    }
    return block;
  }

  choice(text, number) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'choice';
    button.dataset.answer = number;
    button.textContent = text;
    return button;
  }

  appendPieces(parent, pieces) {
    for (const { text, error } of pieces) {
      if (!error) {
        parent.append(text);
        continue;
      }
      const span = document.createElement('span');
      span.className = 'error';
      span.textContent = text;
      parent.append(span);
    }
  }

  appendWithInlineChoices(parent, pieces) {
    for (const piece of pieces) {
      let start = 0;
      for (const match of piece.text.matchAll(inlineChoice)) {
        this.appendPieces(parent, [{ ...piece, text: piece.text.slice(start, match.index) }]);
        parent.append(this.choice(match[0], match[1] || match[2]));
        start = match.index + match[0].length;
      }
      this.appendPieces(parent, [{ ...piece, text: piece.text.slice(start) }]);
    }
  }

  // What a screen reader should hear of the screen since the last call: the whole screen after a
  // clear, else the lines begun since (not the rest of the last one, the player's own answer);
  // each drawing is one word.
  spokenUpdate() {
    const texts = this.lineTexts();
    const from = this.cleared ? 0 : this.spokenLines;
    this.cleared = false;
    this.spokenLines = texts.length;
    const spoken = [];
    for (const text of texts.slice(from)) {
      if (!isDrawing(text)) spoken.push(frameLine.test(text) ? text.replace(/[|/\\*+<>-]{2,}|^[|/\\]|[|/\\]$/g, ' ') : text);
      else if (spoken.filter(Boolean).at(-1) !== 'Drawing.') spoken.push('Drawing.');
    }
    return spoken.join('\n').trim();
  }
}
