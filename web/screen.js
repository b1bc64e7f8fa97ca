// SPDX-License-Identifier: MIT
// The game's screen as text of the page: what the game wrote since it last cleared the screen is
// the text of #screen, every character of it, line breaks and the rules board's frame included.
// How that text is laid out is the page's: on a screen at least 80 columns wide, line for line as
// in a terminal; on a narrower one, the prose that the game broke for 80 columns is joined back
// into paragraphs that the browser wraps, the rules board's frame is drawn by the page around its
// reflowed rules, and a drawing keeps its shape, scaled to fit. The numbered choices that the
// current prompt offers become buttons that answer it. The screens that the game cleared are kept
// for the page's view of earlier screens and for the transcript. Lines are told apart by the
// layout the game prints, never by its words, which are those of the player's language.
import { t } from './words.js';

// The game clears a terminal with these bytes (core/console.cpp); a screen begins after them.
export const clearSequence = '\x1b[H\x1b[2J\x1b[3J';

// The game pads every line of a drawing (the battle banner, the monsters) with spaces to 64
// columns (print_art in src/forest/monsters.cpp), and no other line it writes is 64 columns wide
// and ends in a space.
const drawingColumns = 64;
// A line of the rules board starts and ends with a frame character; its frame is the run of frame
// characters at each end: "||" and the padding, or "/****>" before the board's title.
const boardLine = /^([|/\\][|/\\*+<>-]*)(.*?)([|/\\*+<>-]*[|/\\])$/;
// The choices of the prompt: menu lines ("1. Attack", after the mark that opens a text where a
// language has one, as the testers' pseudo-language's "⟦"), the champion list's rows, each after
// its box ("[x] " for a champion beaten) and answered by its place in the list, and within the
// prompt or the line above it the pairs "1=yes" ("1=sí") and, ending that line (before a closing
// mark), a number in parentheses with words after it ("(0 to return)", "(0, um zurückzugehen)").
const menuLine = /^\p{Ps}?(\d+)\. \S/u;
const championRow = /^\[[ x]\] \S/;
const inlineChoice = /(\d+)=[\p{L}\p{M}]+|\((\d+)[^()\d]*\p{L}[^()\d]*\)(?=\p{Pe}?$)/gu;
// Lines between a menu and its prompt that are not choices ("Current gold: 5").
const linesBetweenMenuAndPrompt = 3;
// Between two screens in the transcript.
const transcriptSeparator = `\n${'='.repeat(80)}\n`;

function columns(line) {
  let column = 0;
  for (const character of line) column = character === '\t' ? (Math.floor(column / 8) + 1) * 8 : column + 1;
  return column;
}

const isDrawing = (line) => line.endsWith(' ') && columns(line) === drawingColumns;

const isChoice = (line) => menuLine.test(line) || championRow.test(line);

// The answer that the choice at `index` of `lines` gives: a menu line's number, or a champion's
// place among the rows of the list, which the game writes in order from the first.
export function choiceNumber(lines, index) {
  const menu = menuLine.exec(lines[index]);
  if (menu) return menu[1];
  let first = index;
  while (first > 0 && championRow.test(lines[first - 1])) first--;
  return String(index - first + 1);
}

// TRANSLATORS: what a screen reader says a drawing of the game's screen is (a monster, a banner).
export const drawingName = () => t('Drawing');

// The choices within a line of the prompt: each { at, text, answer }, `at` where its text starts.
export function inlineChoices(line) {
  return [...line.matchAll(inlineChoice)].map((match) => ({ at: match.index, text: match[0], answer: match[1] || match[2] }));
}

// What a line is, for its layout: 'drawing', 'board' (a line of the rules board), 'blank',
// 'choice' (a menu line or a champion's row, whether or not it answers the current prompt) or
// 'text' (prose, the stats block, prompts and the player's answers).
function lineKind(line) {
  if (isDrawing(line)) return 'drawing';
  if (boardLine.test(line)) return 'board';
  if (line.trim() === '') return 'blank';
  return isChoice(line) ? 'choice' : 'text';
}

// A line of the rules board as [frame before, text, frame after]: the padding and the indent of
// a rule's further lines belong to the frame, which the page draws itself on a narrow screen.
export function boardParts(line) {
  const [, before, inner, after] = boardLine.exec(line);
  const text = inner.trim();
  if (text === '') return [line, '', ''];
  const start = inner.indexOf(text);
  return [before + inner.slice(0, start), text, inner.slice(start + text.length) + after];
}

// The text of a line that prose can continue: a board's line without its frame.
const prose = (line) => (lineKind(line) === 'board' ? boardParts(line)[1] : line);

// How a line that the game broke to fit 80 columns is told from a line of its own: a line goes on
// in the next one when both are text (or both the text of the rules board), the line ends in a
// visible character, and either the next begins with a lowercase letter of any script, or the
// line ends within a sentence (in a letter or a comma, but not in a choice such as "2=no", nor is
// it a field with its number, such as "Bet: 10 gold") and the next begins with a letter or a
// digit. The game breaks its sentences between words, so their next line begins in lowercase,
// or with a word that its language writes with a capital (a German noun, a name), while a line of
// its own begins otherwise: a capital after a line that ended a sentence, a field of the stats
// block ("Attack: 2") after a number, a prompt, a digit for a menu line, a quote, a space for a
// monster's caption. A prompt ends in a space, so an answer typed on the line after it stays a
// line of its own.
function continues(line, next) {
  const kind = lineKind(line);
  if ((kind !== 'text' && kind !== 'board') || lineKind(next) !== kind) return false;
  const [text, following] = [prose(line), prose(next)];
  if (!/\S$/.test(text)) return false;
  const withinSentence =
    /[\p{L}\p{M},]$/u.test(text) && !/\d=[\p{L}\p{M}]+$/u.test(text) && !/^[^:]*:\s+[-+]?\d/.test(text);
  return /^\p{Ll}/u.test(following) || (withinSentence && /^[\p{L}\p{N}]/u.test(following));
}

// The lines of the menu that the prompt (the last line) closes: the run of choice lines nearest
// above it. Returns their indexes.
export function menuAbovePrompt(lines) {
  const prompt = lines.length - 1;
  let index = prompt - 1;
  while (index >= 0 && prompt - 1 - index < linesBetweenMenuAndPrompt && !isChoice(lines[index])) index--;
  const menu = [];
  for (; index >= 0 && isChoice(lines[index]); index--) menu.unshift(index);
  return menu;
}

// The screen's lines as the page lays them out: a list of blocks, each { type, lines } with the
// indexes of its lines. Types: 'drawing' (lines of drawings, whose own blank lines are padded too),
// 'board' (the rules board; its `parts` are blocks of type 'title', 'border' and 'rule'), 'menu'
// (the choice lines that answer the prompt, only when `menu` lists them) and 'paragraph' (a line
// of its own, or lines of prose that continue one another).
export function layout(lines, menu = []) {
  const blocks = [];
  const inMenu = new Set(menu);
  lines.forEach((line, index) => {
    const last = blocks.at(-1);
    const kind = lineKind(line);
    const type = inMenu.has(index) ? 'menu' : kind === 'drawing' || kind === 'board' ? kind : 'paragraph';
    if (last && last.type === type && (type !== 'paragraph' || continues(lines[index - 1], line))) {
      last.lines.push(index);
    } else {
      blocks.push({ type, lines: [index] });
    }
  });
  for (const block of blocks) if (block.type === 'board') block.parts = boardBlocks(lines, block.lines);
  return blocks;
}

// The parts of the rules board: its title lines, the lines that are only frame, and its rules.
function boardBlocks(lines, indexes) {
  const parts = [];
  for (const index of indexes) {
    const line = lines[index];
    const type = boardParts(line)[1] === '' ? 'border' : /^[/\\]/.test(line) ? 'title' : 'rule';
    const last = parts.at(-1);
    if (last && type === 'rule' && last.type === 'rule' && continues(lines[index - 1], line)) last.lines.push(index);
    else parts.push({ type, lines: [index] });
  }
  return parts;
}

// What a screen reader is told of lines: drawings as one word, the board without its frame, and
// the lines of a paragraph as one line.
function spokenText(lines) {
  const spoken = [];
  for (const block of layout(lines)) {
    if (block.type === 'drawing') {
      // TRANSLATORS: a drawing on the game's screen, as a screen reader says it among the lines.
      const drawing = t('Drawing.');
      if (spoken.filter(Boolean).at(-1) !== drawing) spoken.push(drawing);
    } else if (block.type === 'board') {
      for (const part of block.parts) {
        if (part.type !== 'border') spoken.push(part.lines.map((index) => boardParts(lines[index])[1]).join(' '));
      }
    } else {
      spoken.push(block.lines.map((index) => lines[index]).join(' '));
    }
  }
  return spoken.join('\n').trim();
}

// The text of lines kept as pieces of { text, error }.
const lineText = (pieces) => pieces.map((piece) => piece.text).join('');
const screenText = (lines) => lines.map(lineText).join('\n');

// Draws `lines` (each a list of pieces { text, error }) into a fragment, whose text is exactly
// theirs; with `choices`, the game waits for a line and the prompt's choices are buttons. The
// line `pauseLine`, where the game waited for a key, is marked (.paused) for the page to hide once
// the game is over. Returns { fragment, choices, drawingColumns }: the number of buttons, and the
// width in columns that the screen's drawings are scaled to fit (the screen's --drawing-columns).
export function drawLines(lines, choices = false, pauseLine = -1) {
  const texts = lines.map(lineText);
  const menu = choices ? menuAbovePrompt(texts) : [];
  const builder = new ScreenBuilder(lines, texts, choices, pauseLine);
  for (const block of layout(texts, menu)) builder.block(block);
  // The drawings of a screen share one scale, at which the widest of them fits the screen.
  const widest = Math.max(0, ...texts.filter(isDrawing).map((text) => columns(text.trimEnd())));
  return { fragment: builder.fragment, choices: builder.choices, drawingColumns: widest || drawingColumns };
}

// Builds the elements of one screen's blocks, in order, into a fragment.
class ScreenBuilder {
  constructor(lines, texts, choices, pauseLine) {
    this.lines = lines;
    this.texts = texts;
    this.inlineChoices = choices;
    this.pauseLine = pauseLine;
    this.fragment = document.createDocumentFragment();
    this.choices = 0;
  }

  // The newline after line `index`, unless it is the screen's last line.
  newline(parent, index) {
    if (index < this.texts.length - 1) parent.append('\n');
  }

  block(block) {
    if (block.type === 'paragraph') {
      // The pause's line is a paragraph of its own: it begins with a capital and ends in a space.
      const parent = block.lines[0] === this.pauseLine ? this.fragment.appendChild(span('paused')) : this.fragment;
      this.paragraph(parent, block.lines);
      this.newline(parent, block.lines.at(-1));
      return;
    }
    const element = span(block.type);
    if (block.type === 'drawing') {
      // Read out as one short label, not symbol by symbol.
      element.setAttribute('role', 'img');
      element.setAttribute('aria-label', drawingName());
      for (const index of block.lines) this.drawingLine(element, index);
    } else if (block.type === 'menu') {
      for (const index of block.lines) {
        element.append(this.choice(this.texts[index], choiceNumber(this.texts, index)));
        this.newline(element, index);
      }
    } else {
      for (const part of block.parts) {
        const partElement = span(part.type);
        if (part.type === 'rule') this.paragraph(partElement, part.lines);
        else this.boardLine(partElement, part.lines[0]);
        this.newline(partElement, part.lines.at(-1));
        element.append(partElement);
      }
    }
    this.fragment.append(element);
  }

  // A line of a drawing. Its padding to 64 columns is kept in the text but not laid out (.pad),
  // so that a drawing wider than the screen scrolls only as far as it is drawn.
  drawingLine(parent, index) {
    const drawn = this.texts[index].trimEnd().length;
    let start = 0;
    let pad = null;
    for (const piece of this.lines[index]) {
      const cut = Math.min(Math.max(drawn - start, 0), piece.text.length);
      this.pieces(parent, [{ ...piece, text: piece.text.slice(0, cut) }]);
      if (cut < piece.text.length) {
        pad ||= parent.appendChild(span('pad'));
        this.pieces(pad, [{ ...piece, text: piece.text.slice(cut) }]);
      }
      start += piece.text.length;
    }
    this.newline(parent, index);
  }

  // Lines that continue one another; on a narrow screen the newline between two of them is a
  // space where the browser may wrap.
  paragraph(parent, indexes) {
    indexes.forEach((index, position) => {
      if (position > 0) parent.append(span('join', '\n'));
      if (lineKind(this.texts[index]) === 'board') this.boardLine(parent, index);
      else if (this.inlineChoices && index >= this.texts.length - 2) this.withInlineChoices(parent, this.lines[index]);
      else this.pieces(parent, this.lines[index]);
    });
  }

  // A line of the board, its frame apart: shown on a wide screen, never read out.
  boardLine(parent, index) {
    const [before, text, after] = boardParts(this.texts[index]);
    for (const [part, edge] of [
      [before, true],
      [text, false],
      [after, true],
    ]) {
      if (part === '') continue;
      if (!edge) {
        parent.append(part);
        continue;
      }
      const frame = span('edge', part);
      frame.setAttribute('aria-hidden', 'true');
      parent.append(frame);
    }
  }

  choice(text, number) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'choice';
    button.dataset.answer = number;
    button.textContent = text;
    this.choices++;
    return button;
  }

  pieces(parent, pieces) {
    for (const { text, error } of pieces) {
      if (text) parent.append(error ? span('error', text) : text);
    }
  }

  withInlineChoices(parent, pieces) {
    for (const piece of pieces) {
      let start = 0;
      for (const { at, text, answer } of inlineChoices(piece.text)) {
        this.pieces(parent, [{ ...piece, text: piece.text.slice(start, at) }]);
        parent.append(this.choice(text, answer));
        start = at + text.length;
      }
      this.pieces(parent, [{ ...piece, text: piece.text.slice(start) }]);
    }
  }
}

function span(className, text = '') {
  const element = document.createElement('span');
  element.className = className;
  if (text) element.textContent = text;
  return element;
}

// The screens of a replay's transcript, each as its lines of pieces (as Screen keeps them), as
// the transcript comes in pieces: add() gives the screens that a piece completes, end() the last.
// The transcript marks each clear with a line "[clear]"; two clears in a row leave no screen
// between.
export class TranscriptScreens {
  constructor() {
    this.rest = ''; // the transcript since the last clear
    this.searched = 0; // how far `rest` has been searched for the next clear
  }

  add(text) {
    const rest = this.rest + text;
    const screens = [];
    let start = 0; // where the screen being read begins in `rest`
    for (;;) {
      // The line end before a clear's mark ends the screen; a mark that starts it ends an empty one.
      let clear = start - 1;
      if (!rest.startsWith('[clear]\n', start)) {
        clear = rest.indexOf('\n[clear]\n', Math.max(start, this.searched));
        if (clear === -1) break;
      }
      screens.push(...TranscriptScreens.linesOf(rest.slice(start, clear + 1)));
      start = clear + 1 + '[clear]\n'.length;
    }
    this.rest = rest.slice(start);
    // A clear's mark may be cut between two pieces: the search goes on a mark's length back.
    this.searched = Math.max(0, this.rest.length - '\n[clear]\n'.length);
    return screens;
  }

  end() {
    const screens = TranscriptScreens.linesOf(this.rest);
    this.rest = '';
    return screens;
  }

  static linesOf(text) {
    if (text.trim() === '') return [];
    return [
      text
        .replace(/\n$/, '')
        .split('\n')
        .map((line) => (line ? [{ text: line, error: false }] : [])),
    ];
  }
}

export function transcriptScreens(transcript) {
  const screens = new TranscriptScreens();
  return [...screens.add(transcript), ...screens.end()];
}

export class Screen {
  constructor(element) {
    this.element = element;
    this.reset();
  }

  // A new game: no screen yet, none earlier.
  reset() {
    this.lines = [[]]; // each line: pieces of { text, error }
    this.earlier = []; // the screens cleared since the game began, each as its lines
    this.carry = ''; // the start of a clearing sequence that the next write completes
    this.cleared = false; // a screen was cleared since the last call of spokenUpdate()
    this.spokenLines = 0; // lines already given to spokenUpdate()
    this.pauseLine = -1; // the line of this screen where the game last waited for a key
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
    const [first, ...afterClears] = text.split(clearSequence);
    this.append(first, error);
    for (const part of afterClears) {
      if (this.text() !== '') this.earlier.push(this.lines);
      this.lines = [[]];
      this.cleared = true;
      this.pauseLine = -1;
      this.append(part, error);
    }
  }

  append(text, error) {
    text.split('\n').forEach((part, index) => {
      if (index > 0) this.lines.push([]);
      if (part) this.lines.at(-1).push({ text: part, error });
    });
  }

  text() {
    return screenText(this.lines);
  }

  lineTexts() {
    return this.lines.map(lineText);
  }

  // The whole game so far as text: its screens in order, parted by lines of "=".
  transcript() {
    return [...this.earlier, this.lines].map(screenText).join(transcriptSeparator) + '\n';
  }

  // Shows the screen while the game waits for `waitingFor` ('line', 'key', or nothing): the
  // choices of a line's prompt are buttons, and a key's line is remembered as the screen's pause.
  // Returns the number of buttons.
  render(waitingFor) {
    if (waitingFor === 'key') this.pauseLine = this.lines.length - 1;
    else if (waitingFor === 'line') this.pauseLine = -1;
    const drawn = drawLines(this.lines, waitingFor === 'line', this.pauseLine);
    this.element.style.setProperty('--drawing-columns', String(drawn.drawingColumns));
    this.element.replaceChildren(drawn.fragment);
    return drawn.choices;
  }

  // What a screen reader should hear of the screen since the last call: the whole screen after a
  // clear, else the lines begun since (not the rest of the last one, the player's own answer).
  spokenUpdate() {
    const texts = this.lineTexts();
    const from = this.cleared ? 0 : this.spokenLines;
    this.cleared = false;
    this.spokenLines = texts.length;
    return spokenText(texts.slice(from));
  }
}
