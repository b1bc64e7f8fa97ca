#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the game (installing the compiler and CMake if missing) and starts it in the current
# directory, where it keeps Kestrune.sav.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >/dev/null
exec "$root/build/release/kestrune"
