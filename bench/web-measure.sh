#!/bin/sh
# SPDX-License-Identifier: MIT
# Measures the browser version: builds the site (tools/web-build.sh), installs Chromium, the
# pinned puppeteer-core of the browser tests and the pinned Lighthouse (bench/package-lock.json)
# where missing, and runs bench/web_measure.js, which prints each figure against its goal: the
# bytes of a first visit, the time to the first screen here, on a slow link, and on that link with
# the processor slowed four times, the time from a key to the next screen, the layout shift, and
# Lighthouse's scores on its phone profile (the median of three runs), and what replaying the
# largest recording costs the page on the slowed phone.
# Usage: bench/web-measure.sh [--quick]   (--quick: one run of each, only to check that it all works)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --web --browser
"$root/tools/web-build.sh" >/dev/null
# The native game records the recording that the page replays.
(cd "$root" && cmake --preset test >/dev/null && cmake --build --preset test -j "$(nproc)" --target kestrune >/dev/null)
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
(cd "$root/bench" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node "$root/bench/web_measure.js" "$@"
