#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the game (installing the compiler and CMake if missing) with the "release" preset, in
# build/release, and starts it in the current directory, where it keeps Kestrune.sav.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" >/dev/null)
exec "$root/build/release/kestrune"
