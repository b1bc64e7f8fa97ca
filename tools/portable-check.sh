#!/bin/sh
# SPDX-License-Identifier: MIT
# Follows the porting recipe of HACKING.md with the console and the store that need no system: the
# "portable" preset builds the game with the scripted console on the standard streams and the
# store in memory, and no other platform file. A game played through it must show exactly what
# the system's game shows for the same answers.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cd "$root"
jobs=$(($(nproc) < 2 ? $(nproc) : 2))
for preset in portable release; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs" >/dev/null
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The stats screen, the credits with their pause, a refused number, the two stores, Save and quit:
# no random draw, so both games show the same screens whatever the clock.
answers='6
0
9
2
3
2
3
7
'
play() { # play GAME FOLDER: the game's output, errors and status in FOLDER
    mkdir "$scratch/$2"
    (cd "$scratch/$2" && printf '%s' "$answers" | "$1" >out 2>err && echo 0 >status || echo $? >status)
}
play "$root/build/portable/kestrune" portable
play "$root/build/release/kestrune" system
for file in out err status; do
    cmp -s "$scratch/portable/$file" "$scratch/system/$file" || {
        echo "portable-check: the game without system code differs in its $file:" >&2
        diff "$scratch/system/$file" "$scratch/portable/$file" | head -20 >&2
        exit 1
    }
done
[ ! -e "$scratch/portable/Kestrune.sav" ] || { echo "portable-check: the store in memory wrote a file" >&2; exit 1; }
echo "portable-check: the game without system code plays as the system's game does"
