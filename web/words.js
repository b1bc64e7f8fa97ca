// SPDX-License-Identifier: MIT
// The page's own texts in the page's language. Each is written in English where the page shows it,
// and that English is its key in the game's catalogs, in the context "page" (a text that the
// browser wraps, unlike the game's lines of 80 columns): tools/translations.sh finds t(), tn() and
// N_() here and in the page's other scripts. The game's module looks each text up in the catalog
// of the page's language and picks a counted text's plural form, so the rules of plurals live in
// the game alone; the page fills in the values. English needs no module.

// The separator of a context and a text in a catalog's keys, as gettext writes them.
const page = 'page\u0004';

// The module that speaks the page's language, or null for English.
let translator = null;

// Makes the page's texts those of the language that `module` speaks (null: English).
export function speakWith(module) {
  translator = module;
}

// The pieces of `text` with its places filled by `values`: %1$s (or %1$d) takes the first, and a
// place with no value stays as it stands. The values are left as they are given, so that a place
// may hold an element of the page.
export function filledPieces(text, values) {
  const pieces = [];
  let at = 0;
  for (const place of text.matchAll(/%(\d+)\$[sd]/g)) {
    const index = Number(place[1]) - 1;
    if (index >= values.length) continue;
    pieces.push(text.slice(at, place.index), values[index]);
    at = place.index + place[0].length;
  }
  pieces.push(text.slice(at));
  return pieces.filter((piece) => piece !== '');
}

const filled = (text, values) => filledPieces(text, values).join('');

// `english` in the page's language; `english` itself where the catalog has no translation.
export function t(english, ...values) {
  if (!translator) return filled(english, values);
  const translated = translator.translate(page + english);
  return filled(translated === page + english ? english : translated, values);
}

// A text that counts: `singular` or `plural` (English, a text for 1 and one for other counts, as
// gettext does without a catalog), in the form that the page's language gives `count`.
export function tn(singular, plural, count, ...values) {
  if (!translator) return filled(count === 1 ? singular : plural, values);
  const form = translator.translatePlural(page + singular, plural, count);
  return filled(form === page + singular ? singular : form, values);
}

// Marks a text for the catalogs without translating it here.
export const N_ = (english) => english;
