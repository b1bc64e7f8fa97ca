#!/bin/sh
# SPDX-License-Identifier: MIT
# Cross-compiles the game for 64-bit Windows with MinGW-w64 (the "windows" preset) and packs the
# Windows download, build/windows/kestrune-<version>-win64.zip: a stripped, statically linked
# kestrune.exe with its version resource, README.txt and LICENSE.txt. The zip is checked after
# packing. With --wine-tests it also runs the end-to-end tests against the kestrune.exe unpacked
# from the zip, under wine: the native test programs are built in build/wine-tests (the
# "wine-tests" preset), and the game they start is replaced by a wrapper that runs the .exe under
# wine and turns its CRLF line ends back into LF.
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
# The first start creates the wine prefix and prints notes about it; do it once, before the tests.
"$wine" wineboot --init >/dev/null 2>&1 || true

# The end-to-end tests start "$tests/kestrune" in a scratch directory with redirected streams.
cat >"$tests/kestrune" <<WRAPPER
#!/bin/sh
# Stands in for the native game: runs the kestrune.exe unpacked from the zip under wine.
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all
'$wine' '$exe' "\$@" >.wine-out 2>.wine-errors
status=\$?
sed 's/\r\$//' .wine-out
sed 's/\r\$//' .wine-errors >&2
if [ -f Kestrune.sav ]; then sed 's/\r\$//' Kestrune.sav >.wine-save && mv .wine-save Kestrune.sav; fi
rm -f .wine-out .wine-errors
exit \$status
WRAPPER
chmod +x "$tests/kestrune"

status=0
ctest --test-dir "$tests" --output-on-failure -R EndToEnd || status=$?
# Stop this prefix's wine server now rather than when it times out.
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status
