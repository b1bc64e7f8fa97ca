#!/bin/sh
# SPDX-License-Identifier: MIT
# The browser tests: builds the site and its fixed-clock twin (tools/web-build.sh --test-site) and
# the native game they compare with (build/test), installs Chromium and the pinned puppeteer-core
# where missing, and runs the tests of tests/web with node's test runner: the screen's model
# (screen.test.js), then the page in Chromium (browser, devices and phone).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --tests --web --browser
"$root/tools/web-build.sh" --test-site
(cd "$root" && cmake --preset test >/dev/null && cmake --build --preset test -j "$(nproc)" --target kestrune kestrune_seeded >/dev/null)
cd "$root/tests/web"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
node --test --test-concurrency=1 screen.test.js browser.test.js devices.test.js phone.test.js
