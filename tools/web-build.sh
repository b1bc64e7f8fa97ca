#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the browser version into build/web/, a static site: the game compiled to WebAssembly
# with Emscripten (in build/web-build), the page, and xterm.js from the pinned node packages.
# Installs what is missing first (Debian's emscripten, npm, the packages of web/package-lock.json).
# With --test-site it also builds build/web-test/, the same site with the clock the browser
# tests set.
# Usage: tools/web-build.sh [--test-site]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
test_site=OFF
[ "${1:-}" = "--test-site" ] && test_site=ON
"$root/tools/install-deps.sh" --web
# Debian's emscripten runs its JavaScript optimizer with the system's node, which finds the
# optimizer's modules (acorn) only in Debian's folder when node itself is not Debian's.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

build="$root/build/web-build"
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
    -DBUILD_TESTING=OFF -DKESTRUNE_WARNINGS_AS_ERRORS=ON -DKESTRUNE_WEB_TESTS=$test_site >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# site FOLDER GAME_FOLDER: the page's files and the game's .js and .wasm from GAME_FOLDER.
site() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$2/kestrune.js" "$2/kestrune.wasm" "$root/web/index.html" "$root/web/page.js" "$root/web/kestrune.css" \
        "$root/web/node_modules/@xterm/xterm/css/xterm.css" "$1/"
    # The source map is not served, so its reference is left out.
    sed '/^\/\/# sourceMappingURL=/d' "$root/web/node_modules/@xterm/xterm/lib/xterm.mjs" >"$1/xterm.mjs"
}
site "$root/build/web" "$build"
[ "$test_site" = OFF ] || site "$root/build/web-test" "$build/fixed-clock"
echo "Built $root/build/web: serve it with python3 -m http.server --directory build/web 8000"
