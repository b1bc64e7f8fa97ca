#!/bin/sh
# SPDX-License-Identifier: MIT
# Cross-compiles the game for 64-bit Windows with MinGW-w64 (the "windows" preset) and packs the
# Windows download, build/windows/kestrune-<version>-win64.zip: a stripped, statically linked
# kestrune.exe with its version resource, README.txt and LICENSE.txt. The zip is checked after
# packing. With --wine-tests it also runs, under wine, the contract of every save store against
# the Windows store, and the end-to-end tests against the kestrune.exe unpacked from the zip: the
# native test programs are built in build/wine-tests (the "wine-tests" preset), and the game they
# start is replaced by a wrapper that runs the .exe under wine and turns its CRLF line ends back
# into LF.
# Usage: tools/windows-build.sh [--wine-tests]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
case "${1:-}" in
"") "$root/tools/install-deps.sh" --windows ;;
--wine-tests) "$root/tools/install-deps.sh" --windows --wine --tests ;;
*)
    echo "usage: tools/windows-build.sh [--wine-tests]" >&2
    exit 2
    ;;
esac

fail() {
    echo "Windows zip check failed: $*" >&2
    exit 1
}

build="$root/build/windows"
(cd "$root" && cmake --preset windows >/dev/null && cmake --build --preset windows -j "$jobs" >/dev/null)
(cd "$build" && rm -f ./*.zip && cpack -G ZIP >cpack.log 2>&1) || {
    cat "$build/cpack.log" >&2
    exit 1
}
zip=$(ls "$build"/kestrune-*-win64.zip)
folder=$(basename "$zip" .zip)

# The zip holds one folder with exactly the three files; the text files have Windows line ends.
unzipped="$build/unzipped"
rm -rf "$unzipped"
mkdir "$unzipped"
(cd "$unzipped" && cmake -E tar xf "$zip")
listing=$(cd "$unzipped" && find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./$folder/LICENSE.txt ./$folder/README.txt ./$folder/kestrune.exe " ] ||
    fail "the zip holds $listing"
for text in README.txt LICENSE.txt; do
    [ "$(grep -c "$(printf '\r')\$" "$unzipped/$folder/$text")" = "$(wc -l <"$unzipped/$folder/$text")" ] ||
        fail "$text has lines without CRLF"
done

# kestrune.exe carries no debug sections and needs no MinGW DLL; Windows shows its version.
exe="$unzipped/$folder/kestrune.exe"
objdump=x86_64-w64-mingw32-objdump
if "$objdump" -h "$exe" | grep -q '\.debug'; then fail "kestrune.exe is not stripped"; fi
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')
if echo "$dlls" | grep -Eiq 'libstdc|libgcc|libwinpthread'; then fail "kestrune.exe needs $dlls"; fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
resource=$(strings -n 3 -el "$exe" | sed -n '/^VS_VERSION_INFO$/,$p')
echo "$resource" | grep -qx 'ProductName' || fail "kestrune.exe has no version resource"
echo "$resource" | grep -A1 -x 'ProductVersion' | grep -qx "$version" ||
    fail "the version resource of kestrune.exe does not say $version"
echo "Packed $zip: $(du -k "$exe" | cut -f1) kB kestrune.exe (DLLs: $dlls), README.txt, LICENSE.txt"

[ "${1:-}" = "--wine-tests" ] || exit 0

tests="$root/build/wine-tests"
(cd "$root" && cmake --preset wine-tests >/dev/null && cmake --build --preset wine-tests -j "$jobs" >/dev/null)

wine=/usr/lib/wine/wine64
export WINEPREFIX="$tests/wine-prefix" WINEDEBUG=-all
# One wine server for every test, rather than one started for each run of the game; then the
# first start, which creates the prefix and starts wine's own services under that server. A
# service started by a game would hold the game's output pipe open, and its test would wait.
/usr/lib/wine/wineserver -k 2>/dev/null || true
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
"$wine" wineboot --init >/dev/null 2>&1 || true

# The tests start "$tests/kestrune" and "$tests/tests/kestrune_with_faults" in a scratch folder with
# redirected streams; each becomes a wrapper that runs the .exe under wine. Wine takes its code
# page from the locale: C.UTF-8, the one locale every Debian has, gives Windows 1252, as on a
# Western-European Windows, and UTF-8 names for the files. The language a test names for the
# game's messages stays, as the game reads it: LC_ALL before LC_MESSAGES before LANG (given to
# wine alone: bash would warn that it has no such locale). The CRLF line ends of the output are
# turned back into LF as they come (a prompt ends no line), and those of the save once it ends.
wrap_exe() { # wrap_exe WRAPPER EXE
    cat >"$1" <<WRAPPER
#!/bin/bash
# Stands in for the native game: runs $(basename "$2") under wine.
messages="\${LC_ALL:-\${LC_MESSAGES:-\${LANG:-}}}"
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all LANG=C.UTF-8 LC_CTYPE=C.UTF-8
unset LC_ALL
set -o pipefail
{ env LC_MESSAGES="\$messages" '$wine' '$2' "\$@" 2>&1 1>&3 3>&- | stdbuf -o0 tr -d '\r' >&2 3>&-; } 3>&1 | stdbuf -o0 tr -d '\r'
status=\$?
if [ -f Kestrune.sav ] && grep -q \$'\r' Kestrune.sav; then
    sed 's/\r\$//' Kestrune.sav >.wine-save && mv .wine-save Kestrune.sav
fi
exit \$status
WRAPPER
    chmod +x "$1"
}
wrap_exe "$tests/kestrune" "$exe"
wrap_exe "$tests/tests/kestrune_with_faults" "$build/kestrune_with_faults.exe"

# Every test that runs the built game about the save, the lock, the copies, the command line and
# piped play. Left out: the pseudo-terminal, other users, POSIX modes, links, ACLs and limits,
# /dev/full, the POSIX fault names, and the long random sessions (HACKING.md).
under_wine='EndToEnd|^Windows|^SaveFaults\.(AFileThatDoesNotLoadIsKeptByteForByte)$|^SavePromises\.(AFileCopiedInDuringPlayIsKept)$'
status=0
ctest --test-dir "$tests" --output-on-failure -R "$under_wine" || status=$?
# The contract of every save store, against the Windows store and the one in memory.
"$wine" "$build/kestrune_store_contract.exe" --gtest_brief=1 || status=$?
# Stop this prefix's wine server now rather than when it times out.
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status
