#!/bin/sh
# SPDX-License-Identifier: MIT
# Records the games of tests/recordings anew after a change to the rules made on purpose: each
# recording of recordings.list is played again by the game of build/test from the same seed, save
# and answers (kestrune --replay OLD --record NEW), and replaced with its new transcript beside it.
# `git diff tests/recordings` then shows a reviewer what the change does to every game. With no
# name, the hostile recordings of tests/recordings/hostile are made anew too. Then it says whether
# the recorded games still reach what tests/recordings/reached.txt says (tools/recordings.py).
# Usage: tools/rerecord.sh [NAME...]   (every listed recording when no name is given)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
folder="$root/tests/recordings"
"$root/tools/install-deps.sh" --tests
(cd "$root" && cmake --preset test >/dev/null &&
    cmake --build --preset test --target kestrune kestrune_with_faults >/dev/null)
game="$root/build/test/kestrune"

if [ "$#" -eq 0 ]; then
    set -- $(grep -v -e '^#' -e '^$' "$folder/recordings.list")
    python3 "$root/tools/hostile-recordings.py" "$root/build/test"
fi
new=$(mktemp -d)
trap 'rm -rf "$new"' EXIT
for name in "$@"; do
    [ -f "$folder/$name.rec" ] || {
        echo "rerecord.sh: no recording $name in tests/recordings" >&2
        exit 2
    }
    (cd "$new" && "$game" --replay "$folder/$name.rec" --record "$name.rec" >"$name.txt" 2>"$name.errors") || {
        cat "$new/$name.errors" >&2
        exit 1
    }
    mv "$new/$name.rec" "$folder/$name.rec"
    mv "$new/$name.txt" "$folder/$name.txt"
done
echo "Recorded $# games anew; git diff tests/recordings shows what changed."
# What the games reach now, against tests/recordings/reached.txt: the suite's check of it (CI's
# sanitizers' step) fails until a lost rule is reached again or the loss is kept on purpose.
python3 "$root/tools/recordings.py" check ||
    echo "rerecord.sh: the recordings are written; restore what they reach as said above."
