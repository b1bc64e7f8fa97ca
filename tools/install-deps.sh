#!/bin/sh
# Installs what building and testing Kestrune needs, where it is missing (Debian or Ubuntu).
# Usage: tools/install-deps.sh [--tests]
set -eu

missing=""
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v make >/dev/null 2>&1 || missing="$missing make"
command -v g++ >/dev/null 2>&1 || missing="$missing g++"
if [ "${1:-}" = "--tests" ]; then
    [ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
fi
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
