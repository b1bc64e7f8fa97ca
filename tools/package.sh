#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package in build/package (the "package" preset) with Debian's hardening flags
# and checks it: its files, its control fields and changelog, lintian (no error, no warning, no
# hardening tag), and a short session of the unpacked game. With --install (root only) it then
# installs the package with dpkg, plays a session from /usr/games/kestrune, removes it and checks
# that nothing is left.
# Usage: tools/package.sh [--install]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
"" | --install) ;;
*)
    echo "usage: tools/package.sh [--install]" >&2
    exit 2
    ;;
esac
"$root/tools/install-deps.sh" --package
build="$root/build/package"

fail() {
    echo "package check failed: $*" >&2
    exit 1
}

# The flags Debian builds its packages with: fortify, the stack protector, relro and immediate
# binding (PIE is the compiler's own default). dpkg-buildflags maps the current folder to "." in
# the debug information, so it runs from the top of the tree.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake --preset package -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build --preset package -j "$(nproc)" >/dev/null
(cd "$build" && rm -f ./*.deb && cpack -G DEB >cpack.log 2>&1) || {
    cat "$build/cpack.log" >&2
    exit 1
}
deb=$(ls "$build"/kestrune_*.deb)
version=$(dpkg-deb -f "$deb" Version)

contents=$(dpkg-deb -c "$deb")
for file in games/kestrune share/man/man6/kestrune.6.gz share/doc/kestrune/copyright \
    share/doc/kestrune/changelog.gz; do
    echo "$contents" | grep -q " \./usr/$file\$" || fail "no /usr/$file in $deb"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
dpkg-deb -f "$deb" Depends | grep -q libstdc++ || fail "the shared-library dependencies are missing"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked/root"
zcat "$unpacked/root/usr/share/doc/kestrune/changelog.gz" >"$unpacked/changelog"
changelog_version=$(dpkg-parsechangelog -l "$unpacked/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's last entry is for $changelog_version, the package is $version: add an entry"

# lintian fails on errors and warnings. Its hardening tags are only informational, but with
# Debian's flags none of them may appear (packaging/README says how a false alarm would be
# overridden, with its reason).
lintian --display-info --fail-on error,warning "$deb" >"$build/lintian.log" 2>&1 || {
    cat "$build/lintian.log" >&2
    fail "lintian reports errors or warnings"
}
if grep -q 'hardening-' "$build/lintian.log"; then
    cat "$build/lintian.log" >&2
    fail "the game is built without some of Debian's hardening"
fi

# The packaged game, unpacked beside the package, knows its version, starts, saves and quits.
game="$unpacked/root/usr/games/kestrune"
[ "$("$game" --version)" = "kestrune $version" ] || fail "kestrune --version does not say $version"
(cd "$unpacked" && printf '6\n7\n' | "$game" >/dev/null) || fail "the packaged game did not end with status 0"
[ -f "$unpacked/Kestrune.sav" ] || fail "the packaged game saved no Kestrune.sav"
echo "Package $deb checked; lintian: no error, no warning"
cat "$build/lintian.log"

[ "${1:-}" = --install ] || exit 0

# Installed with dpkg, the game plays from /usr/games; removed, it leaves none of its files.
[ "$(id -u)" -eq 0 ] || fail "--install needs root, for dpkg"
if dpkg-query -W -f '${db:Status-Status}' kestrune 2>/dev/null | grep -qv not-installed; then
    fail "kestrune is installed already; this check installs and removes its own package only"
fi
dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb failed"
# A failed check below must not leave the package installed.
trap 'dpkg -r kestrune >/dev/null 2>&1; rm -rf "$unpacked"' EXIT
mkdir "$unpacked/play"
(cd "$unpacked/play" && printf '6\n7\n' | /usr/games/kestrune >/dev/null) || fail "the installed game did not end with status 0"
[ -f "$unpacked/play/Kestrune.sav" ] || fail "the installed game saved no Kestrune.sav"
dpkg -r kestrune >/dev/null || fail "dpkg -r kestrune failed"
trap 'rm -rf "$unpacked"' EXIT
# Every file of the package, and its own doc folder, is gone; shared folders such as /usr/games stay.
left=$(echo "$contents" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | while read -r path; do
    if [ -e "$path" ]; then echo "$path"; fi
done)
if [ -d /usr/share/doc/kestrune ]; then left="$left /usr/share/doc/kestrune"; fi
[ -z "$left" ] || fail "left behind after dpkg -r: $left"
if dpkg-query -W -f '${db:Status-Status}' kestrune 2>/dev/null | grep -qv not-installed; then
    fail "dpkg still lists kestrune after dpkg -r"
fi
echo "Package $deb installed, played and removed cleanly"
