#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the game and every test with AddressSanitizer and UndefinedBehaviorSanitizer (installing
# what is missing) and runs them all, with Linux's extras off: the portable fallbacks, which the
# "test" preset does not build, get the whole suite under the sanitizers. Where Clang can build
# libFuzzer targets, that is the "fuzz" preset (build/fuzz), whose fuzz targets each run for a few
# seconds among the tests; elsewhere the "sanitize" preset with the default compiler
# (build/sanitize).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --tests --asciinema
cd "$root"
preset=fuzz
if ! command -v clang++ >/dev/null 2>&1 || ! cmake --preset fuzz; then
    echo "sanitize.sh: no working libFuzzer; building with the sanitizers alone." >&2
    preset=sanitize
    cmake --preset sanitize
fi
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
