#!/bin/sh
# SPDX-License-Identifier: MIT
# Measures the browser version: builds the site (tools/web-build.sh), installs Chromium and the
# pinned puppeteer-core where missing, and runs bench/web_measure.js, which prints the bytes the
# page loads and the time to its first screen, each against its goal.
# Usage: bench/web-measure.sh [--quick]   (--quick: one run, only to check that it all works)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --web --browser
"$root/tools/web-build.sh" >/dev/null
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node "$root/bench/web_measure.js" "$@"
