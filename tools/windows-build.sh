#!/bin/sh
# SPDX-License-Identifier: MIT
# Cross-compiles the game for 64-bit Windows with MinGW-w64 into build/windows/kestrune.exe.
# With --wine-tests it also runs the end-to-end tests against that kestrune.exe under wine: the
# native test programs are built in build/wine-tests, and the game they start is replaced by a
# wrapper that runs the .exe under wine and turns its CRLF line ends back into LF.
# Usage: tools/windows-build.sh [--wine-tests]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
if [ "${1:-}" = "--wine-tests" ]; then
    "$root/tools/install-deps.sh" --windows --wine --tests
else
    "$root/tools/install-deps.sh" --windows
fi

cmake -S "$root" -B "$root/build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTRUNE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$root/build/windows" -j "$jobs" >/dev/null
exe="$root/build/windows/kestrune.exe"
echo "Cross-built $exe"

[ "${1:-}" = "--wine-tests" ] || exit 0

tests="$root/build/wine-tests"
cmake -S "$root" -B "$tests" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$tests" -j "$jobs" >/dev/null

wine=/usr/lib/wine/wine64
export WINEPREFIX="$tests/wine-prefix" WINEDEBUG=-all
# The first start creates the wine prefix and prints notes about it; do it once, before the tests.
"$wine" wineboot --init >/dev/null 2>&1 || true

# The end-to-end tests start "$tests/kestrune" in a scratch directory with redirected streams.
cat >"$tests/kestrune" <<EOF
#!/bin/sh
# Stands in for the native game: runs the cross-built kestrune.exe under wine.
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all
'$wine' '$exe' >.wine-out 2>.wine-errors
status=\$?
sed 's/\r\$//' .wine-out
sed 's/\r\$//' .wine-errors >&2
if [ -f Kestrune.sav ]; then sed 's/\r\$//' Kestrune.sav >.wine-save && mv .wine-save Kestrune.sav; fi
rm -f .wine-out .wine-errors
exit \$status
EOF
chmod +x "$tests/kestrune"

cd "$tests"
status=0
ctest --output-on-failure -R EndToEnd || status=$?
# Stop this prefix's wine server now rather than when it times out.
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status
