#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the game and every test with AddressSanitizer and UndefinedBehaviorSanitizer (installing
# what is missing) and runs them all, with Linux's extras off: the portable fallbacks, which the
# "test" preset does not build, get the whole suite under the sanitizers. Where Clang can build
# libFuzzer targets, that is the "fuzz" preset (build/fuzz), whose fuzz targets each run for a few
# seconds among the tests; elsewhere the "sanitize" preset with the default compiler
# (build/sanitize). The "fuzz" build carries Clang's coverage too: with it, the recorded games of
# tests/recordings are held to what tests/recordings/reached.txt says they reach.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --tests --coverage --asciinema
cd "$root"
preset=fuzz
if ! command -v clang++ >/dev/null 2>&1 || ! cmake --preset fuzz; then
    echo "sanitize.sh: no working libFuzzer; building with the sanitizers alone." >&2
    preset=sanitize
    cmake --preset sanitize
fi
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
if [ "$preset" = fuzz ]; then
    python3 "$root/tools/recordings.py" check --build "$root/build/fuzz"
else
    echo "sanitize.sh: no coverage build, so what the recorded games reach is not checked." >&2
fi
