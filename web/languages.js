// SPDX-License-Identifier: MIT
// The languages of the site: which one the page speaks at its start (the player's choice,
// remembered, else the first of the browser's languages that the site has, else English), the
// catalogs the site serves, fetched when needed and never trusted, and the language menu.
// English is built into the game and the page; every other language is a catalog, LL.mo, that the
// site's build put beside the page and named in its manifest (index.html, web/site.cmake), each
// language by its own name. The manifest names the pseudo-language of the tests too, which the
// menu does not offer.
import { N_, t } from './words.js';

// The key of the player's choice in the browser's storage: a language's code, '' for English.
const choiceKey = 'kestrune.language';
// A catalog of the game is some tens of KB: a file over this is not one.
const largestCatalog = 1024 * 1024;

function readManifest() {
  try {
    const manifest = JSON.parse(document.getElementById('languages').textContent);
    const names = Object.fromEntries(Object.entries(manifest.names).filter(([, name]) => typeof name === 'string'));
    return { names, offered: manifest.offered.filter((code) => Object.hasOwn(names, code)) };
  } catch (broken) {
    return { names: {}, offered: [] };
  }
}

const manifest = readManifest();

// Whether the site has a catalog of the language `code` ('' is English, which needs none).
export const hasCatalog = (code) => Object.hasOwn(manifest.names, code);

// A language by its own name.
// TRANSLATORS: the name of your language, in your language, as the language menu shows it.
const english = N_('English');
export const nameOf = (code) => (code === '' ? english : manifest.names[code] || code);

// The code of a language as HTML's lang attribute takes it: "pt_BR" is "pt-BR".
export const htmlLanguage = (code) => (code === '' ? 'en' : code.split('@')[0].replace('_', '-'));

// The language the page speaks at its start: the player's choice where the site still has it,
// else the first of the browser's languages that it has, "de-AT" as "de_AT" or "de". An English
// one, or none that the site has, is English, as a native game reads the locale's variables.
export function initialLanguage() {
  let chosen = null;
  try {
    chosen = localStorage.getItem(choiceKey);
  } catch (refused) {
    // Storage turned off: nothing was remembered.
  }
  if (chosen === '' || (chosen !== null && hasCatalog(chosen))) return chosen;
  for (const tag of navigator.languages || [navigator.language]) {
    const [language, region] = String(tag).split('-');
    if (language.toLowerCase() === 'en') break;
    const candidates = [region && region.length === 2 ? `${language.toLowerCase()}_${region.toUpperCase()}` : null, language.toLowerCase()];
    const found = candidates.find((code) => code && hasCatalog(code));
    if (found) return found;
  }
  return '';
}

// Keeps the player's choice for the next visits.
export function rememberLanguage(code) {
  try {
    localStorage.setItem(choiceKey, code);
  } catch (refused) {
    // Storage turned off: the choice lasts for this visit.
  }
}

// The bytes of `response`, refused past `limit` without reading further.
async function boundedBytes(response, limit) {
  const reader = response.body.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel();
      throw new Error(t('it is over the limit of %1$s for a catalog', '1 MiB'));
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  chunks.reduce((at, chunk) => (bytes.set(chunk, at), at + chunk.length), 0);
  return bytes;
}

// The catalogs fetched, by code: each a promise of its bytes, forgotten when it fails.
const fetched = new Map();

// Resolves to the bytes of the site's catalog of `code` (one of its manifest), or rejects with an
// error that says why in a few words.
function catalogBytes(code) {
  if (!fetched.has(code)) {
    const loading = (async () => {
      const response = await fetch(`${code}.mo`);
      if (!response.ok) throw new Error(t('the site answered with HTTP status %1$d', response.status));
      return boundedBytes(response, largestCatalog);
    })();
    loading.catch(() => fetched.delete(code));
    fetched.set(code, loading);
  }
  return fetched.get(code);
}

// Resolves to the bytes of the catalog of `code` once `module` (the game's code) has taken them,
// or rejects with why it could not.
export async function catalogTakenBy(module, code) {
  const bytes = await catalogBytes(code);
  if (!module.addCatalog(code, bytes)) throw new Error(t('the game does not read it as a catalog'));
  return bytes;
}

// Puts the language `code`, whose catalog `bytes` the page has, into use in `module`: false when
// the module refuses the bytes.
export function speakIn(module, code, bytes) {
  return module.addCatalog(code, bytes) && module.useLanguage(code);
}

// The language menu: English and each language the site offers, by its own name, and `current`
// where the menu would not offer it (the pseudo-language of the tests), so that the player can
// leave it. The menu shows when it has more than English. `choose(code)` hears the player's choice.
export function buildLanguageMenu(select, current, choose) {
  const codes = ['', ...manifest.offered];
  if (!codes.includes(current)) codes.push(current);
  select.replaceChildren(
    ...codes.map((code) => {
      const option = document.createElement('option');
      option.value = code;
      option.lang = htmlLanguage(code);
      option.textContent = nameOf(code);
      return option;
    }),
  );
  select.value = current;
  document.documentElement.classList.toggle('offers-languages', codes.length > 1);
  select.addEventListener('change', () => choose(select.value));
}
