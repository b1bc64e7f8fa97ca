// SPDX-License-Identifier: MIT
// ESLint for Kestrune's JavaScript, run by tools/lint.sh from the repository's top folder: the
// page (web/), the browser's platform half (src/platform/browser/platform_web.js), the browser tests and
// the measuring script of the browser version.
import js from '@eslint/js';
import globals from 'globals';

// A caught error that goes unused is named for what it means ("catch (refused)"), on purpose.
const unusedVariables = { caughtErrors: 'none' };

export default [
  { ignores: ['**/node_modules/**', 'build/**'] },
  {
    files: ['web/**/*.js', 'src/platform/browser/platform_web.js', 'tests/web/**/*.js', 'bench/**/*.js'],
    ...js.configs.recommended,
  },
  {
    files: ['web/**/*.js', 'src/platform/browser/platform_web.js', 'tests/web/**/*.js', 'bench/**/*.js'],
    rules: { 'no-unused-vars': ['error', unusedVariables] },
  },
  {
    files: ['web/**/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
  {
    // Emscripten pastes this file into the game's module (--pre-js): a script whose globals are
    // the module's own and Emscripten's runtime.
    files: ['src/platform/browser/platform_web.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        Module: 'writable',
        FS: 'readonly',
        IDBFS: 'readonly',
        abort: 'readonly',
        ccall: 'readonly',
        addRunDependency: 'readonly',
        removeRunDependency: 'readonly',
        stackSave: 'readonly',
        stackRestore: 'readonly',
        stackAlloc: 'readonly',
        stringToUTF8: 'readonly',
        UTF8ToString: 'readonly',
        HEAPU8: 'readonly',
        _malloc: 'readonly',
        _free: 'readonly',
        HEAP32: 'readonly',
      },
    },
    rules: {
      // The game's C++ half calls these by name (EM_JS, EM_ASYNC_JS), which ESLint cannot see.
      'no-unused-vars': ['error', { ...unusedVariables, varsIgnorePattern: '^kestrune' }],
    },
  },
  {
    files: ['tests/web/**/*.js', 'bench/**/*.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
  {
    // An Emscripten library (--js-library): a script with Emscripten's library globals.
    files: ['tests/web/fixed_clock.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { mergeInto: 'readonly', LibraryManager: 'readonly', HEAP32: 'readonly' },
    },
  },
];
