#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the browser version into build/web/, a static site: the game compiled to WebAssembly
# with Emscripten (the "web" preset, in build/web-build), the page and its offline copy, with a
# .gz beside each file, put together by CMake (web/CMakeLists.txt). Installs Debian's emscripten
# first where it is missing, and the pinned minifiers: the closure compiler for kestrune.js and
# terser for the page's scripts (tools/minify/package-lock.json).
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
(cd "$root/tools/minify" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

build="$root/build/web-build"
(cd "$root" && emcmake cmake --preset web -DKESTRUNE_WEB_TESTS=$test_site >/dev/null &&
    cmake --build --preset web -j "$(nproc)" >/dev/null)

# site FOLDER COMPONENT: a fresh copy of that part of the install.
site() {
    rm -rf "$1"
    cmake --install "$build" --prefix "$1" --component "$2" >/dev/null
}
site "$root/build/web" site
[ "$test_site" = OFF ] || site "$root/build/web-test" test-site
echo "Built $root/build/web: serve it with python3 -m http.server --directory build/web 8000"
