// SPDX-License-Identifier: MIT
// The page's model of the game's screen (web/screen.js), without a browser: the clearing sequence
// split between writes, the earlier screens and the transcript, and how each kind of screen that
// the native game shows is laid out on a narrow screen: which lines are joined into paragraphs,
// which are drawings, and the rules board without its frame; the screens of a replay's transcript.
// The layout is the game's, whatever its language: the pseudo-language of the tests reads as
// English does, and so do German and Polish texts with capitals, letters of their own and choices
// in their words.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  Screen,
  TranscriptScreens,
  boardParts,
  choiceNumber,
  clearSequence,
  inlineChoices,
  layout,
  menuAbovePrompt,
  transcriptScreens,
} from '../../web/screen.js';
import { root, runNative, scratchDirectory, seededGame } from './support.js';

test('a clearing sequence split between two writes at any point still clears the screen', () => {
  for (let split = 0; split <= clearSequence.length; split++) {
    const screen = new Screen(null);
    screen.write(`Old screen\nYour choice: 1\n${clearSequence.slice(0, split)}`);
    screen.write(`${clearSequence.slice(split)}New screen\n`);
    assert.equal(screen.text(), 'New screen\n', `split after ${split} characters`);
    assert.deepEqual(screen.earlier.length, 1, `split after ${split} characters`);
  }
  // The start of a sequence that the next write does not complete is the screen's text.
  const screen = new Screen(null);
  screen.write('a\x1b');
  screen.write('b\x1b[H');
  screen.write('c');
  assert.equal(screen.text(), 'a\x1bb\x1b[Hc');
});

test("a replay's transcript parts into the screens between its clears", () => {
  const cases = [
    ['no clear: one screen', 'Kestrune v0.9\nYour choice: [answer 1 "6"]\n', [['Kestrune v0.9', 'Your choice: [answer 1 "6"]']]],
    ['a clear first, and two in a row', '[clear]\nFirst\n[clear]\n[clear]\nSecond\n[end 0]\n', [['First'], ['Second', '[end 0]']]],
    ['empty lines kept, the last line end not', '[clear]\nA\n\nB\n\n[clear]\n', [['A', '', 'B', '']]],
    ['a line that only holds [clear] among others', 'x [clear]\n[clear] y\n', [['x [clear]', '[clear] y']]],
    ['nothing', '', []],
  ];
  for (const [name, transcript, screens] of cases) {
    const texts = transcriptScreens(transcript).map((lines) => lines.map((pieces) => pieces.map((piece) => piece.text).join('')));
    assert.deepEqual(texts, screens, name);
    for (const lines of transcriptScreens(transcript)) {
      for (const pieces of lines) assert.ok(pieces.every((piece) => piece.error === false && piece.text !== ''), name);
    }
    // A replay hands its transcript over in pieces, a mark cut anywhere: the screens are the same.
    for (let size = 1; size <= 9; size++) {
      const parts = new TranscriptScreens();
      const pieced = [];
      for (let at = 0; at < transcript.length; at += size) pieced.push(...parts.add(transcript.slice(at, at + size)));
      pieced.push(...parts.end());
      assert.deepEqual(pieced, transcriptScreens(transcript), `${name}, in pieces of ${size}`);
    }
  }
});

test('the earlier screens of a game, and its transcript', () => {
  const screen = new Screen(null);
  // The game clears the screen before it first writes, and sometimes twice in a row.
  screen.write(`${clearSequence}First\n`, false);
  screen.write('Kestrune: a warning\n', true);
  screen.write(`${clearSequence}${clearSequence}Second\nYour choice: `);
  screen.write('6\n');
  screen.write(`${clearSequence}Third`);
  assert.deepEqual(
    screen.earlier.map((lines) => lines.map((pieces) => pieces.map((piece) => [piece.text, piece.error]))),
    [
      [[['First', false]], [['Kestrune: a warning', true]], []],
      [[['Second', false]], [['Your choice: ', false], ['6', false]], []],
    ],
  );
  const rule = '='.repeat(80);
  assert.equal(
    screen.transcript(),
    `First\nKestrune: a warning\n\n${rule}\nSecond\nYour choice: 6\n\n${rule}\nThird\n`,
  );
  screen.reset();
  assert.deepEqual([screen.earlier, screen.text(), screen.transcript()], [[], '', '\n']);
});

// Pseudo-random answers from a small generator: with the game's seed, a session that is the same
// on every run and reaches screens that a typed script would take long to find.
function randomAnswers(seed, count) {
  const answers = ['1', '1', '1', '1', '2', '3', '4', '5', '6', '1', '2', '3', '1', '1', '2', '4', '1', '2', '3', '1'];
  let state = seed * 7919;
  return Array.from({ length: count }, () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return answers[Math.floor((state / 2147483648) * answers.length)];
  });
}

// The screens of native games that together show every kind of screen the game has: the first
// session visits each place of the village, the arena's rules, list and creature, and fights; the
// others reach the forest's events, monsters and healer, a level-up and the spells, the pub's
// events and the dice game. `language` is the one they speak, as LANGUAGE asks for it.
function nativeScreens(t, language = '') {
  const sessions = [
    [1700000000, ['6', '0', '2', '2', '3', '2', '4', '1', '4', '5', '3', '1', '0', '4', '1', '1', '1', '1', '1', '5']],
    [1, randomAnswers(1, 113)],
    [4, randomAnswers(4, 66)],
    [8, randomAnswers(8, 117)],
    [9, randomAnswers(9, 5)],
    [10, randomAnswers(10, 48)],
    [20, randomAnswers(20, 65)],
    [22, randomAnswers(22, 120)],
    [58, randomAnswers(58, 24)],
    [65, randomAnswers(65, 50)],
    [1014, [...randomAnswers(1014, 75), '1', '10', '1', '1', '2']],
  ];
  return sessions.flatMap(([seed, answers]) => {
    const input = answers.map((line) => `${line}\n`).join('');
    const run = runNative(seededGame, [String(seed)], scratchDirectory(t), input, language);
    return Buffer.from(run.out, 'latin1').toString('utf8').split(clearSequence);
  });
}

// How a narrow screen reads: each block that is not one line of its own, with the lines of a
// paragraph joined by a space; a drawing by its number of lines; the rules board by its parts
// without the frame ("-" for a line that is only frame).
function reading(screen) {
  const lines = screen.split('\n');
  return layout(lines)
    .filter((block) => block.type !== 'paragraph' || block.lines.length > 1)
    .map((block) => {
      const text = (indexes, of = (line) => line) => indexes.map((index) => of(lines[index])).join(' ');
      if (block.type === 'drawing') return `[drawing of ${block.lines.length} lines]`;
      if (block.type === 'paragraph') return text(block.lines);
      const parts = block.parts.map((part) =>
        part.type === 'border' ? '-' : text(part.lines, (line) => boardParts(line)[1]),
      );
      return `[board: ${parts.join(' | ')}]`;
    });
}

const village =
  'In the middle of the town square there is a big fountain, and all around you people are busy with their chores.';
const arena = [
  'You decide to go and try your luck at the big arena on the fields behind the city. As you come near the huge ' +
    'building, you hear the sounds of battle.',
  'You know the man behind it: Silas Varro, once one of the greatest gladiators of the arena, until the day he broke ' +
    'his leg.',
  'Now he sells tickets to fighters and spectators, and now and then he gives a piece of advice to a warrior who is ' +
    'in need of it.',
];
const arenaHall = arena.slice(1);
const forest =
  'You stand in the middle of a green forest. Sunlight falls through the leaves onto the plants all around you, and ' +
  'here and there you see animals moving between the trees.';
const healer =
  'Around it lies an herb garden ringed by rocks, where the healer grows what she needs for her potions. As you step ' +
  'inside, the healer looks up from her kettle and begins to speak: "I take 1 gold piece for each level you have, ' +
  'for each wound I heal," she says. You think about it for a moment, and you find that to be an affordable price.';

// Each kind of screen, found by a line of its own, and how it reads. A line of its own that the
// rule joined, or a broken line that it left alone, changes the reading.
const screens = [
  [
    'the first start: the reset, the credits, the pause and the village',
    'Character reset.',
    [
      'The point of the game is to gain levels, get better weapons and armor, and then beat all the champions of the ' +
        'arena. Some of them give special rewards when they are defeated.',
      "Everything in the game is controlled by inputing a number, then hitting enter. Don't try letters.",
      'A sequel is on its way. It will have a story, and gameplay with many tactical decisions. You will choose ' +
        'between several kinds of character, and there will be an inventory and magical items. But most of all, it ' +
        'will be a lot of fun.',
      village,
    ],
  ],
  ['the stats block, each field a line of its own', 'Experience: 0/100', [village]],
  [
    'the weapons store, with "1=yes 2=no" above the prompt',
    'Current weapon level:',
    [
      "Looking around at the weapons, you see a sign on the counter: 'We will make your weapon better for only 100 " +
        'gold pieces.',
    ],
  ],
  [
    'the armor store',
    'Current armor level:',
    [
      'A big, stout, bald man with a big head grins. "I can attach more plates to your armor if you want, good ' +
        'sir." He says. "It\'s only 100 gold pieces."',
    ],
  ],
  [
    "the pub's menu and the waitress",
    'Embarrassed, you look away.',
    ['You stare at her until she asks, teasing: "Do you want a drink, or will you just go on staring at me?"'],
  ],
  ['the arena', 'You decide to go and try your luck', arena],
  [
    'the rules board',
    'Arena Rules',
    [
      '[board: Arena Rules | - | 1. Choose your opponent and give the gold for the pot to the potholder, Silas. Then ' +
        'the two of you fight until one of you dies. | 2. The survivor gets all the money in the pot. If both ' +
        'fighters die, the one who entered the arena last loses. | 3. When the battle is over, both fighters are ' +
        'brought back to life if needed and healed to full health. | 4. For a low price the wizard summoner Osric ' +
        'Vanheim summons a creature of your liking for you to practise against. | - | Good Luck]',
      ...arenaHall,
    ],
  ],
  ["the champions' list, each row a line of its own", 'Battle which enemy?', []],
  ["the creature's four numbers", 'Enter max hp: 1', []],
  ['the creature as entered', 'Max hp:  1', []],
  [
    'a fight begins: the banner, and a monster under it',
    '< - Battle! - >',
    ['[drawing of 3 lines]', '[drawing of 2 lines]'],
  ],
  ['a turn of a fight', 'What do you do?', []],
  ['the forest', 'Go back to the village.', [forest]],
  ["the healer's hut", 'kettle and begins to speak', [healer]],
  [
    'the healer heals what the gold pays for: a line of 64 columns that is prose',
    'She does as much as your gold can pay for, and not one bit more.',
    ['You pay her, thank her, and walk back into the forest, feeling a little better than before.', forest],
  ],
  [
    "the forest's events: the old man",
    'I see great potential',
    [
      'On your way through the forest you meet a tall, very old man with a long white beard. He studies you for a ' +
        'while, then says: "I see great potential in you. Let me teach you some more magic."',
      'You train with him for a couple of hours, and when he leaves you feel a little better with magic.',
      forest,
    ],
  ],
  [
    'the gnome, with its own menu',
    'Walk away',
    [
      'Something moves in the bushes. You raise your weapon, but out steps a little gnome. "Please spare my life!" ' +
        'he cries. "If you let me go, you can have my weapon for only 200 gold pieces."',
    ],
  ],
  [
    'a hint of three lines',
    'Choose your spells wisely.',
    [
      '"Choose your spells wisely. Mana will regenerate slowly in battle, but there is no other way to regain it. ' +
        'Make sure you have mana when a powerful enemy attacks."',
      ...arenaHall,
    ],
  ],
  ['a level-up', 'Attack increased by', [forest]],
  ['the spells', 'Choose a spell.', []],
  [
    'the beggar in the pub, with "1=yes 2=no" in his question',
    'Give him the money?',
    [
      '"With one hundred gold pieces I could buy a sword," he says, "and then I could make my own living, fighting ' +
        'monsters in the forest like you."',
    ],
  ],
  [
    'the dice game offered',
    'offers you a game of dice',
    [
      '"Each of us tosses a die," he explains. "Whoever throws a 1, 2 or 3 puts gold in the pot, and whoever throws ' +
        'a 6 takes the pot. A 4 or a 5 does nothing. Do you want to play?"',
    ],
  ],
  ['a throw of the dice game', 'Gold in pot:', []],
];

test('every kind of screen the game shows: lines broken for 80 columns are joined, lines of their own are not', (t) => {
  const shown = nativeScreens(t);
  for (const [name, line, expected] of screens) {
    const screen = shown.find((text) => text.includes(line));
    assert.ok(screen, `${name}: no screen shows "${line}"`);
    assert.deepEqual(reading(screen), expected, `${name}:\n${screen}`);
  }
});

// Each kind of screen that asks for a choice, found by a line of it, and the menu whose lines
// become buttons: how many lines, the start of its first and of its last. Lines that are not
// choices can stand between the menu and the prompt; the stores ask with "1=yes 2=no" instead.
const menus = [
  ['the village', 'What do you want to do?', 8, '1. Go to the forest', '0. Credits and info.'],
  ['the forest', 'You stand in the middle of a green forest.', 3, '1. Look for something', '3. Go back to the village.'],
  ["the healer's hut: the gold and hp between the menu and the prompt", 'Current hp:', 2, '1. Full heal(', '3. Go back'],
  ['the pub: the gold between', '4. Exit the bar.', 4, '1. Ask the waitress', '4. Exit the bar.'],
  ['the arena', '5. Return to town', 5, '1. Fight a duel', '5. Return to town'],
  ["the champions' list: its question between", 'Battle which enemy?', 20, '[ ] level  1 (', '[ ] level 20 ('],
  ['a turn of a fight', 'What do you do?', 2, '1. Attack', '3. Run'],
  ['the spells', 'Choose a spell.', 1, '1. Fireball.', '1. Fireball.'],
  ['the gnome', 'Walk away', 3, '1. Buy his weapon', '3. Walk away'],
  ['a throw of the dice game', 'Gold in pot:', 2, '1. Throw a die', '2. Bail out'],
  ['the weapons store', 'Current weapon level:', 0],
];

test("the menu of every kind of prompt: the choice lines nearest above it, the lines between them skipped", (t) => {
  const shown = nativeScreens(t);
  for (const [name, line, count, first, last] of menus) {
    const screen = shown.find((text) => text.includes(line));
    assert.ok(screen, `${name}: no screen shows "${line}"`);
    // The screen as it is when the game waits at the first prompt after that line.
    const prompt = screen.indexOf('Your choice: ', screen.indexOf(line)) + 'Your choice: '.length;
    const lines = screen.slice(0, prompt).split('\n');
    const menu = menuAbovePrompt(lines).map((index) => lines[index]);
    assert.equal(menu.length, count, `${name}:\n${menu.join('\n')}`);
    if (count > 0) assert.ok(menu[0].startsWith(first) && menu.at(-1).startsWith(last), `${name}:\n${menu.join('\n')}`);
  }
});

test('the storage messages of the page: the diagnostic and the advice are each one paragraph', () => {
  const screen = [
    'Kestrune: could not save Kestrune.sav:',
    "cannot keep it in the browser's storage: The quota has been exceeded.",
    'Your character is still in play. Use Download save to keep it as a file, or',
    'let this site store data (free some space in the browser, or allow storage in',
    'its settings), then choose 7 again.',
    '',
    'Kestrune: cannot lock this folder (this browser cannot keep it to one tab);',
    'a second game started here would not be stopped.',
  ].join('\n');
  assert.deepEqual(reading(screen), [
    "Kestrune: could not save Kestrune.sav: cannot keep it in the browser's storage: The quota has been exceeded.",
    'Your character is still in play. Use Download save to keep it as a file, or let this site store data (free ' +
      'some space in the browser, or allow storage in its settings), then choose 7 again.',
    'Kestrune: cannot lock this folder (this browser cannot keep it to one tab); a second game started here would ' +
      'not be stopped.',
  ]);
});

// What the page makes of a screen, whatever its words: its blocks, and at each prompt (a line that
// the game waits at, found in the English screen) the answers that its menu offers and the choices
// within its last two lines, each [answer, its text].
function structure(screen, prompts) {
  const lines = screen.split('\n');
  const offered = prompts.map((prompt) => {
    const asked = lines.slice(0, prompt + 1);
    const menu = menuAbovePrompt(asked).map((index) => choiceNumber(asked, index));
    return [...menu, ...asked.slice(-2).flatMap((line) => inlineChoices(line).map(({ answer, text }) => [answer, text]))];
  });
  return { blocks: layout(lines).map((block) => [block.type, block.lines]), offered };
}

// The structure without the words of the choices within a line: their answers alone.
const answersOf = ({ blocks, offered }) => ({ blocks, offered: offered.map((choices) => choices.map((choice) => [choice].flat()[0])) });

test('the pseudo-language reads as English: the same paragraphs, drawings, board and choices on every screen', (t) => {
  const english = nativeScreens(t);
  const pseudo = nativeScreens(t, 'qps');
  assert.equal(pseudo.length, english.length);
  assert.ok(pseudo.some((screen) => screen.includes('\u27e6')), 'the pseudo-language is spoken');
  english.forEach((screen, index) => {
    const prompts = screen.split('\n').flatMap((line, at) => (line.startsWith('Your choice: ') ? [at] : []));
    assert.deepEqual(answersOf(structure(pseudo[index], prompts)), answersOf(structure(screen, prompts)), `${screen}\n${pseudo[index]}`);
  });
});

// The languages of the game's catalogs (po/LL.po) but the testers' pseudo-language, each with its
// words for the prompt "Your choice: ".
const realLanguages = fs
  .readdirSync(path.join(root, 'po'))
  .filter((name) => name.endsWith('.po') && name !== 'qps.po')
  .map((name) => {
    const catalog = fs.readFileSync(path.join(root, 'po', name), 'utf8');
    return [name.slice(0, -'.po'.length), /\nmsgid "Your choice: "\nmsgstr "(.*)"\n/.exec(catalog)[1]];
  });

// The answers of the choices offered at each prompt of a screen whose prompts begin with `prompt`.
function offeredAt(screen, prompt) {
  const prompts = screen.split('\n').flatMap((line, at) => (line.startsWith(prompt) ? [at] : []));
  return answersOf(structure(screen, prompts)).offered;
}

test('every language offers the choices that English offers, prompt by prompt, on every screen', (t) => {
  const english = nativeScreens(t);
  for (const [language, prompt] of realLanguages) {
    const translated = nativeScreens(t, language);
    assert.equal(translated.length, english.length, language);
    assert.ok(translated.some((screen) => screen.includes(prompt)), `${language} is spoken`);
    english.forEach((screen, index) => {
      const [want, got] = [offeredAt(screen, 'Your choice: '), offeredAt(translated[index], prompt)];
      assert.deepEqual(got, want, `${language}:\n${screen}\n${translated[index]}`);
    });
  }
});

// Screens as a German or a Polish translation could lay them out, and how a narrow screen reads
// them (as `reading` puts it).
const translatedScreens = [
  [
    'German prose broken before a noun, which has its capital, and after a comma',
    [
      'Du stehst mitten in einem grünen Wald. Sonnenlicht fällt durch die',
      'Blätter auf die Pflanzen um dich herum, und hier und da siehst du',
      'Tiere zwischen den Bäumen,',
      'Vögel in den Zweigen und 200 Goldstücke im Gras.',
      '1. Etwas zum Töten suchen',
      'Deine Wahl: ',
    ],
    [
      'Du stehst mitten in einem grünen Wald. Sonnenlicht fällt durch die Blätter auf die Pflanzen um dich herum, ' +
        'und hier und da siehst du Tiere zwischen den Bäumen, Vögel in den Zweigen und 200 Goldstücke im Gras.',
    ],
  ],
  [
    'German sentences that end their lines, and the fields of a block, stay lines of their own',
    [
      'Sie tut so viel, wie dein Gold bezahlen kann, und kein bisschen mehr.',
      'Du bezahlst sie und gehst zurück in den Wald.',
      'Einsatz: 10 Gold',
      'Gold im Topf: 0',
      'Aktuelle Stufe: 1',
      'Angriff: 2',
      'Willst du es? 1=ja 2=nein',
      'Deine Wahl: 1',
    ],
    [],
  ],
  [
    'Polish prose whose next line begins with a letter of its own, ż, and with a capital Ś',
    [
      'Stoisz pośrodku zielonego lasu. Światło słońca pada przez',
      'żółte liście na rośliny wokół ciebie, a tu i ówdzie widzisz',
      'Świstaki biegające między drzewami.',
      'Łódź czeka przy brzegu.',
    ],
    [
      'Stoisz pośrodku zielonego lasu. Światło słońca pada przez żółte liście na rośliny wokół ciebie, a tu i ' +
        'ówdzie widzisz Świstaki biegające między drzewami.',
    ],
  ],
];

test('German and Polish screens: lines broken for 80 columns are joined, lines of their own are not', () => {
  for (const [name, lines, expected] of translatedScreens) assert.deepEqual(reading(lines.join('\n')), expected, name);
});

// Prompts in other words, and the answers that their choices give.
const translatedPrompts = [
  ['the pairs of a question in Polish', ['Czy chcesz to zrobić? 1=tak 2=nie', 'Twój wybór: '], [['1', '1=tak'], ['2', '2=nie']]],
  ['the pairs of a question in Spanish', ['¿Quieres hacerlo? 1=sí 2=no', 'Tu elección: '], [['1', '1=sí'], ['2', '2=no']]],
  ['a way back in German', ['Gegen wen kämpfen? (0, um zurückzugehen)', 'Deine Wahl: '], [['0', '(0, um zurückzugehen)']]],
  [
    'a way back in Polish, with the mark that closes a text',
    ['Z kim walczyć? (0, aby wrócić)\u27e7', 'Twój wybór: '],
    [['0', '(0, aby wrócić)']],
  ],
  ['numbers in parentheses that are no choice', ['Złoto: 5/20 (50%)', 'Twój wybór: '], []],
  [
    'a menu in German, its first line after the mark that opens a text',
    ['\u27e61. In den Wald gehen', '2. Zum Waffenladen', 'Aktuelles Gold: 5', 'Deine Wahl: '],
    ['1', '2'],
  ],
  [
    "the champions' rows, answered by their places whatever their words say first",
    [
      'Du siehst dir die Liste der Krieger an:',
      '[x] Ansel Brightwater, Stufe 1 (1000 Gold)',
      '[ ] Ćma Nocna, Stufe 2 (2000 Gold)',
      '[ ] Ździsław 3000, Stufe 3 (3000 Gold)',
      'Gegen wen kämpfen? (0, um zurückzugehen)',
      'Deine Wahl: ',
    ],
    ['1', '2', '3', ['0', '(0, um zurückzugehen)']],
  ],
];

test('choices in other words: the pairs, the way back, menus and the champions in their order', () => {
  for (const [name, lines, answers] of translatedPrompts) {
    assert.deepEqual(structure(lines.join('\n'), [lines.length - 1]).offered, [answers], name);
  }
});
