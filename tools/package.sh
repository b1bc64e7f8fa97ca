#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package in build/package (installing dpkg-dev if it is missing) and checks it:
# the executable and the manual page are in it, the control fields are filled in, and the packaged
# game plays a short session.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --package
build="$root/build/package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTRUNE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
(cd "$build" && rm -f ./*.deb && cpack -G DEB >cpack.log 2>&1) || {
    cat "$build/cpack.log" >&2
    exit 1
}
deb=$(ls "$build"/kestrune_*.deb)

fail() {
    echo "package check failed: $*" >&2
    exit 1
}
contents=$(dpkg-deb -c "$deb")
echo "$contents" | grep -q ' \./usr/bin/kestrune$' || fail "no usr/bin/kestrune in $deb"
echo "$contents" | grep -q ' \./usr/share/man/man6/kestrune\.6$' || fail "no usr/share/man/man6/kestrune.6 in $deb"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
dpkg-deb -f "$deb" Depends | grep -q libstdc++ || fail "the shared-library dependencies are missing"

# The packaged game, unpacked beside the package, starts, saves and quits.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked/root"
(cd "$unpacked" && printf '6\n7\n' | ./root/usr/bin/kestrune >/dev/null) || fail "the packaged game did not end with status 0"
[ -f "$unpacked/Kestrune.sav" ] || fail "the packaged game saved no Kestrune.sav"
echo "Package $deb checked:"
echo "$contents" | grep -E 'kestrune(\.6)?$'
