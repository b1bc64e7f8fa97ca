#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the game and its tests with warnings treated as errors (installing what is missing)
# and runs every test.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --tests
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WARNINGS_AS_ERRORS=ON
cmake --build "$root/build/test" -j "$(nproc)"
cd "$root/build/test"
ctest --output-on-failure -j "$(nproc)"
