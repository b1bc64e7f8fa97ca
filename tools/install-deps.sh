#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what building and checking Kestrune needs, where it is missing (Debian or Ubuntu).
# Usage: tools/install-deps.sh [--tests] [--asciinema] [--bench] [--package] [--windows] [--wine] [--tidy]
#        [--coverage] [--lint] [--web] [--browser] [--firefox] [--webkit]
set -eu

missing=""
need() { # need PACKAGE: installs PACKAGE unless the test that follows it succeeds
    package=$1
    shift
    "$@" >/dev/null 2>&1 || missing="$missing $package"
}
need cmake command -v cmake
need make command -v make
need ninja-build command -v ninja
need g++ command -v g++
# msgfmt makes the languages' catalogs that the game carries.
need gettext command -v msgfmt
for option in "$@"; do
    case $option in
    --tests)
        need libgtest-dev test -f /usr/include/gtest/gtest.h
        # setfacl and getfacl, for the test of a save that keeps its ACL; libacl's headers, which
        # the builds without Linux's extras copy a save's ACL with (tools/sanitize.sh).
        need acl command -v setfacl
        need libacl1-dev test -f /usr/include/sys/acl.h
        # A FAT file system through FUSE, for the test of copies where there are no hard links.
        need fusefat command -v fusefat
        need dosfstools command -v mkfs.vfat
        ;;
    # The player of casts, which the tests of --cast give them to (script, which runs it in a
    # pseudo-terminal, is in bsdutils, which every Debian has).
    --asciinema) need asciinema command -v asciinema ;;
    --bench)
        need libbenchmark-dev test -f /usr/include/benchmark/benchmark.h
        need valgrind command -v valgrind
        need time test -x /usr/bin/time
        ;;
    --package)
        need dpkg-dev command -v dpkg-shlibdeps
        need lintian command -v lintian
        ;;
    --windows) need g++-mingw-w64-x86-64-posix command -v x86_64-w64-mingw32-g++-posix ;;
    --wine) need wine64 test -x /usr/lib/wine/wine64 ;;
    --tidy) need clang-tidy command -v clang-tidy ;;
    --coverage)
        # Clang's source-based coverage and the tools that read it (tools/recordings.py).
        need clang command -v clang++
        need llvm command -v llvm-profdata
        ;;
    --lint)
        need clang-format command -v clang-format
        need npm command -v npm
        ;;
    --web)
        need emscripten command -v emcmake
        need npm command -v npm
        ;;
    --browser) need chromium command -v chromium ;;
    --firefox) need firefox-esr command -v firefox-esr ;;
    --webkit)
        # WebKitWebDriver and MiniBrowser, which has no headless mode: a virtual display.
        need webkit2gtk-driver command -v WebKitWebDriver
        need xvfb command -v xvfb-run
        need xauth command -v xauth
        ;;
    *)
        echo "install-deps.sh: unknown option $option" >&2
        exit 2
        ;;
    esac
done
[ -z "$missing" ] && exit 0

# Root installs directly, another user through sudo where it exists; without either, the user is
# told what to install.
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "install-deps.sh: missing packages:$missing" >&2
    echo "Install them as root (apt-get install$missing) and run this again." >&2
    exit 1
fi
echo "Installing:$missing"
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
