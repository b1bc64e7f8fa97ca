#!/bin/sh
# SPDX-License-Identifier: MIT
# The style checks that CI runs: clang-format (the project's .clang-format) over every C++ file,
# and ESLint (pinned in tools/lint/package-lock.json, configured in tools/lint/eslint.config.js)
# over the page, the browser's platform half, the browser tests and the browser's measuring
# script. Installs what is missing; fails on any finding. clang-tidy is tools/tidy.sh.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --lint
cd "$root"

status=0
# shellcheck disable=SC2046
clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.hpp') || {
    echo "clang-format: run clang-format -i on the files above" >&2
    status=1
}

(cd tools/lint && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
tools/lint/node_modules/.bin/eslint --config tools/lint/eslint.config.js --max-warnings 0 \
    web src/platform/browser/platform_web.js tests/web bench || status=1

[ "$status" -eq 0 ] && echo "clang-format and ESLint: no findings"
exit "$status"
