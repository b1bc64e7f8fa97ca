// SPDX-License-Identifier: MIT
// For the browser tests only: the game's clock reads the seconds a test put in
// globalThis.kestruneClock, so that the generator is seeded with a number the test knows.
mergeInto(LibraryManager.library, {
  time: function (ptr) {
    const clock = globalThis.kestruneClock;
    const seconds = typeof clock === 'number' ? clock : Math.floor(Date.now() / 1000);
    if (ptr) HEAP32[ptr >> 2] = seconds;
    return seconds;
  },
});
