// SPDX-License-Identifier: MIT
// How the site's build (web/site.cmake) names the languages of its catalogs, without a browser:
// the manifest in index.html holds each language by its own name, the translation of the page's
// "English" in its catalog, and offers all but the pseudo-language of the tests; the offline copy
// (sw.js) lists the catalogs apart from the files it keeps from the first visit; a built page put
// together again gets the new manifest; and a name that could end the manifest's script element,
// or is not text, does not pass.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { root, scratchDirectory } from './support.js';

// A catalog whose page calls its language `name` (written as a .po file writes a text).
const catalog = (name) =>
  [
    'msgid ""',
    'msgstr ""',
    '"Content-Type: text/plain; charset=UTF-8\\n"',
    '"Plural-Forms: nplurals=2; plural=(n != 1);\\n"',
    '',
    'msgid "English"',
    'msgstr "Not the page\'s"',
    '',
    'msgctxt "page"',
    'msgid "English"',
    `msgstr "${name}"`,
    '',
  ].join('\n');

// Builds a site in a scratch folder from catalogs named { code: name } and the page `page`: { status,
// error, manifest, worker, page }, the manifest as the page reads it, sw.js as text and the path
// of the site's page.
function buildSite(t, catalogs, page = path.join(root, 'web/index.html')) {
  const folder = scratchDirectory(t);
  const sources = [];
  const compiled = [];
  for (const [code, name] of Object.entries(catalogs)) {
    const source = path.join(folder, `${code}.po`);
    fs.writeFileSync(source, catalog(name));
    const binary = path.join(folder, `${code}.mo`);
    assert.equal(spawnSync('msgfmt', ['--output-file', binary, source]).status, 0);
    sources.push(source);
    compiled.push(binary);
  }
  const site = path.join(folder, 'site');
  const run = spawnSync(
    'cmake',
    [
      `-DSITE=${site}`,
      `-DFILES=${page}|${path.join(root, 'web/kestrune.css')}`,
      `-DCATALOGS=${compiled.join('|')}`,
      `-DSOURCES=${sources.join('|')}`,
      '-DMSGGREP=msggrep',
      '-DTEST_LANGUAGE=qps',
      `-DWORKER=${path.join(root, 'web/sw.js.in')}`,
      '-P',
      path.join(root, 'web/site.cmake'),
    ],
    { encoding: 'utf8' },
  );
  if (run.status !== 0) return { status: run.status, error: run.stderr };
  const built = path.join(site, 'index.html');
  const manifest = /<script type="application\/json" id="languages">([^<]*)<\/script>/.exec(fs.readFileSync(built, 'utf8'))[1];
  return { status: 0, manifest: JSON.parse(manifest), worker: fs.readFileSync(path.join(site, 'sw.js'), 'utf8'), page: built };
}

test("the manifest names each language by its catalog's own name and offers all but the pseudo-language", (t) => {
  const pseudo = '\u27e6\u00c9\u00f1\u011d\u013c\u00ee\u0161\u0125\u27e7';
  const built = buildSite(t, { de: 'Deutsch', pl: 'Polski', qps: pseudo, x: '</script> \\"x\\"' });
  assert.deepEqual(built.manifest, {
    names: { de: 'Deutsch', pl: 'Polski', qps: pseudo, x: '</script> "x"' },
    offered: ['de', 'pl', 'x'],
  });
  const [files, catalogs] = /const files = ([^]*)const catalogs = ([^]*)const cacheName/.exec(built.worker).slice(1);
  assert.match(files, /'index\.html'/);
  assert.doesNotMatch(files, /\.mo'/);
  assert.deepEqual(catalogs.match(/'[a-z]+\.mo'/g), ["'de.mo'", "'pl.mo'", "'qps.mo'", "'x.mo'"]);
});

test('a site without catalogs offers English alone; a name that is not text stops the build', (t) => {
  assert.deepEqual(buildSite(t, {}).manifest, { names: {}, offered: [] });
  // A site put together again from a built page holds the new manifest alone.
  const rebuilt = buildSite(t, { pl: 'Polski' }, buildSite(t, { de: 'Deutsch' }).page);
  assert.deepEqual(rebuilt.manifest, { names: { pl: 'Polski' }, offered: ['pl'] });
  const broken = buildSite(t, { de: 'Deutsch\\a' });
  assert.notEqual(broken.status, 0);
  assert.match(broken.error, /de\.po: the name of the language/);
});
