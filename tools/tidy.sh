#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs clang-tidy with the repository's .clang-tidy over every source file of the game, its tests
# and its benchmarks (installing clang-tidy if it is missing), from the compile commands of the
# "tidy" preset (build/tidy). Fails on any finding.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --tests --bench --tidy
build="$root/build/tidy"
(cd "$root" && cmake --preset tidy >/dev/null)
# Sources are listed from the compile commands, so a new file is checked as soon as it is built.
run-clang-tidy -p "$build" -quiet -j "$(nproc)" "$root/(src|tests|bench)/" >"$build/tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/tidy.log" >&2 || cat "$build/tidy.log" >&2
    exit 1
}
echo "clang-tidy: no findings"
