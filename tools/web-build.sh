#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the browser version into build/web/, a static site: the game compiled to WebAssembly
# with Emscripten (build/web-build), the page, and xterm.js from the pinned node packages.
# Installs what is missing first (Debian's emscripten, npm, the packages of web/package-lock.json).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --web
# Debian's emscripten runs its JavaScript optimizer with the system's node, which finds the
# optimizer's modules (acorn) only in Debian's folder when node itself is not Debian's.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

build="$root/build/web-build"
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
    -DBUILD_TESTING=OFF -DKESTRUNE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

site="$root/build/web"
rm -rf "$site"
mkdir -p "$site"
cp "$build/kestrune.js" "$build/kestrune.wasm" "$root/web/index.html" "$root/web/page.js" \
    "$root/web/kestrune.css" "$root/web/node_modules/@xterm/xterm/css/xterm.css" "$site/"
# The source map is not served, so its reference is left out.
sed '/^\/\/# sourceMappingURL=/d' "$root/web/node_modules/@xterm/xterm/lib/xterm.mjs" >"$site/xterm.mjs"
echo "Built $site: serve it with python3 -m http.server --directory build/web 8000"
