#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the game and its tests with warnings treated as errors (installing what is missing)
# and runs every test: the "test" preset of CMakePresets.json, in build/test.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --tests --asciinema
cd "$root"
cmake --preset test
cmake --build --preset test -j "$(nproc)"
ctest --preset test -j "$(nproc)"
