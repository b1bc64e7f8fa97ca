#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the game and every test with AddressSanitizer and UndefinedBehaviorSanitizer (installing
# what is missing) and runs them all. Where Clang can build libFuzzer targets, the build is a
# Clang one with the fuzz targets on, and each fuzz target runs for a few seconds among the tests.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/sanitize"
"$root/tools/install-deps.sh" --tests

configure() {
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WARNINGS_AS_ERRORS=ON \
        -DKESTRUNE_SANITIZE=ON "$@"
}
fuzz=""
if command -v clang++ >/dev/null 2>&1; then
    # A build directory configured for another compiler cannot switch to Clang: start it afresh.
    grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$build/CMakeCache.txt" 2>/dev/null || rm -rf "$build"
    configure -DCMAKE_CXX_COMPILER=clang++ -DKESTRUNE_FUZZ=ON && fuzz=yes
fi
if [ -z "$fuzz" ]; then
    echo "sanitize.sh: no working libFuzzer; building with the sanitizers alone." >&2
    rm -rf "$build"
    configure -DKESTRUNE_FUZZ=OFF
fi
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
