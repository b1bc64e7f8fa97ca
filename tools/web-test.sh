#!/bin/sh
# SPDX-License-Identifier: MIT
# The browser tests: builds the site and its fixed-clock twin (tools/web-build.sh --test-site) and
# the native game they compare with (build/test), installs the browsers and the pinned
# puppeteer-core and selenium-webdriver where missing, and runs the tests of tests/web with node's
# test runner: the screen's model (screen.test.js) and the site's languages (site.test.js); in
# Chromium, what every engine must do (engines.test.js, and the page in another language,
# languages.test.js) and the tests that need Chromium's own protocol (browser, devices and phone);
# then engines.test.js and languages.test.js in Firefox ESR (headless, WebDriver BiDi) and in
# WebKitGTK (MiniBrowser under xvfb-run, through WebKitWebDriver).
# Usage: tools/web-test.sh [chromium] [firefox] [webkit]   (no engine named: all three)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
engines=${*:-chromium firefox webkit}
options=""
for engine in $engines; do
    case $engine in
    chromium) options="$options --browser" ;;
    firefox) options="$options --firefox" ;;
    webkit) options="$options --webkit" ;;
    *)
        echo "web-test.sh: no such engine: $engine (chromium, firefox or webkit)" >&2
        exit 2
        ;;
    esac
done
# shellcheck disable=SC2086
"$root/tools/install-deps.sh" --tests --web $options
"$root/tools/web-build.sh" --test-site
(cd "$root" && cmake --preset test >/dev/null && cmake --build --preset test -j "$(nproc)" --target kestrune kestrune_seeded kestrune_save_with >/dev/null)
cd "$root/tests/web"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
node --test screen.test.js site.test.js
for engine in $engines; do
    echo "== the page in $engine"
    case $engine in
    chromium) node --test --test-concurrency=1 engines.test.js languages.test.js browser.test.js devices.test.js phone.test.js ;;
    firefox) KESTRUNE_BROWSER=firefox node --test --test-concurrency=1 engines.test.js languages.test.js ;;
    webkit) KESTRUNE_BROWSER=webkit xvfb-run --auto-servernum node --test --test-concurrency=1 engines.test.js languages.test.js ;;
    esac
done
