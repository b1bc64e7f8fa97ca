#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the built game from outside against its physical limits and prints every figure with
# its goal: (a) a scripted session against `cat` writing the same bytes, (b) start-up against a
# minimal C++ program, (c) peak memory against that program, (d) a child shell per cleared screen
# against our escape sequences. It runs the Google benchmarks first.
# It ends with (e), what replaying a stranger's recording costs at the limits of a recording, and
# writing the largest one as a cast.
# Usage: bench/measure.sh [--quick]   (--quick: a few short runs, only to check that it all works)
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
quick=${1:-}
"$root/tools/install-deps.sh" --bench

build="$root/build/bench"
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j "$(nproc)" >/dev/null)
game="$build/kestrune"
minimal="$build/bench/kestrune_minimal"
benchmarks="$build/bench/kestrune_benchmarks"

if [ "$quick" = "--quick" ]; then
    answers=2000 repeats=2 starts=20 min_time=0.01
else
    answers=200000 repeats=9 starts=300 min_time=0.5
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "== Google benchmarks"
"$benchmarks" --benchmark_min_time="$min_time" --benchmark_out="$work/benchmarks.json" \
    --benchmark_out_format=json 2>/dev/null

# best_of N COMMAND...: the shortest of N wall-clock times of COMMAND, in seconds.
best_of() {
    local count=$1 best="" start end took
    shift
    for ((run = 0; run < count; run++)); do
        # EPOCHREALTIME reads the clock in microseconds without starting a process.
        start=$EPOCHREALTIME
        "$@"
        end=$EPOCHREALTIME
        took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
        best=$(awk -v t="$took" -v b="$best" 'BEGIN { print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.3f ms", s * 1000 }'; }
verdict() {
    if [ "$quick" = "--quick" ]; then
        echo "not judged in a quick run"
    else
        awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "MISSED" }'
    fi
}

# The session: the stats screen, the credits with their pause and a refused number in turn,
# then "Save and quit". A first run writes the save file, so every timed run starts from it.
for ((n = 0; n < answers; n++)); do
    case $((n % 3)) in 0) echo 6 ;; 1) echo 0 ;; 2) echo 9 ;; esac
done >answers.txt
echo 7 >>answers.txt
"$game" <answers.txt >/dev/null
"$game" <answers.txt >session.out
bytes=$(wc -c <session.out)
clears=$(tr -cd '\f' <session.out | wc -c)

play_to_null() { "$game" <answers.txt >/dev/null; }
cat_to_null() { cat session.out >/dev/null; }
play_to_pipe() { "$game" <answers.txt | cat >/dev/null; }
cat_to_pipe() { cat session.out | cat >/dev/null; }
game_null=$(best_of "$repeats" play_to_null)
cat_null=$(best_of "$repeats" cat_to_null)
game_pipe=$(best_of "$repeats" play_to_pipe)
cat_pipe=$(best_of "$repeats" cat_to_pipe)

echo
echo "== (a) a session of $answers answers, $bytes bytes of output, best of $repeats runs"
null_ratio=$(ratio "$game_null" "$cat_null")
pipe_ratio=$(ratio "$game_pipe" "$cat_pipe")
echo "into /dev/null:     game $(ms "$game_null"), cat $(ms "$cat_null"): $null_ratio x cat" \
    "(goal: within 3 x cat, $(verdict "$null_ratio" 3))"
echo "into a pipe to cat: game $(ms "$game_pipe"), cat $(ms "$cat_pipe"): $pipe_ratio x cat" \
    "(goal: within 3 x cat, $(verdict "$pipe_ratio" 3))"

# Start-up: from the program's start to its first prompt, where the empty input ends it.
starts_of() {
    local program=$1 run
    for ((run = 0; run < starts; run++)); do "$program" </dev/null >/dev/null 2>&1 || true; done
}
start_game() { starts_of "$game"; }
start_minimal() { starts_of "$minimal"; }
game_start=$(best_of 5 start_game)
minimal_start=$(best_of 5 start_minimal)
game_start=$(awk -v t="$game_start" -v n="$starts" 'BEGIN { printf "%.6f", t / n }')
minimal_start=$(awk -v t="$minimal_start" -v n="$starts" 'BEGIN { printf "%.6f", t / n }')
start_ratio=$(ratio "$game_start" "$minimal_start")
echo
echo "== (b) start-up to the first prompt, mean of $starts starts, best of 5 rounds"
echo "game $(ms "$game_start"), minimal program $(ms "$minimal_start"): $start_ratio x" \
    "(goal: within 1.5 x, $(verdict "$start_ratio" 1.5))"

# Peak memory: the largest resident set (kB) that GNU time reports.
peak_kb() { /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>&1 || true; tail -n 1 peak.txt; }
game_peak_start=$(peak_kb "$game" </dev/null)
game_peak_session=$(peak_kb "$game" <answers.txt)
minimal_peak=$(peak_kb "$minimal")
peak_ratio=$(ratio "$game_peak_session" "$minimal_peak")
echo
echo "== (c) peak resident memory"
echo "game at start-up ${game_peak_start} kB, game over the session ${game_peak_session} kB," \
    "minimal program ${minimal_peak} kB: $peak_ratio x (goal: within 1.2 x, $(verdict "$peak_ratio" 1.2))"

# Per-clear costs from the Google benchmarks, in nanoseconds.
per_clear() {
    awk -v name="$1" '
        index($0, "\"name\": \"" name "\"") { found = 1 }
        found && /"real_time"/ { gsub(/[^0-9.e+-]/, "", $2); print $2; exit }' benchmarks.json
}
unit_of() {
    awk -v name="$1" '
        index($0, "\"name\": \"" name "\"") { found = 1 }
        found && /"time_unit"/ { gsub(/[",]/, "", $2); print $2; exit }' benchmarks.json
}
in_ns() { awk -v t="$1" -v u="$2" 'BEGIN { f = (u == "ms") ? 1e6 : (u == "us") ? 1e3 : 1; printf "%.1f", t * f }'; }
escape_ns=$(in_ns "$(per_clear BM_ClearScreenWithEscapes)" "$(unit_of BM_ClearScreenWithEscapes)")
shell_ns=$(in_ns "$(per_clear BM_ClearScreenWithChildShell)" "$(unit_of BM_ClearScreenWithChildShell)")
echo
echo "== (d) one cleared screen"
echo "escape sequence ${escape_ns} ns, child shell running clear ${shell_ns} ns:" \
    "$(ratio "$shell_ns" "$escape_ns") x slower with a child shell"
echo "the session above clears the screen $clears times: with a child shell per clear it would take" \
    "$(awk -v c="$clears" -v ns="$shell_ns" 'BEGIN { printf "%.1f s", c * ns / 1e9 }') more"

# (e) Recordings from strangers: what replaying one costs, at the limits of what a recording holds
# (src/record/limits.hpp). Each is made here with the game: an answer line of 4 MB, 4 MB of short
# events (a long real game), a screen just below the largest, and the largest recording the game
# will write (a game piped until its recording stops at the file's limit).
# replay_cost NAME: the replay's status, seconds and peak kB, and its transcript's bytes per answer.
replay_cost() {
    local status=0 answers
    /usr/bin/time -f "%e %M" -o cost.txt "$game" --replay "$1.rec" >"$1.txt" 2>/dev/null || status=$?
    answers=$(grep -c '^answer ' "$1.rec" || true)
    read -r seconds kb < <(tail -n 1 cost.txt)
    echo "$1: status $status, $seconds s, $((kb / 1024)) MB; $(wc -c <"$1.rec") bytes," \
        "$answers answers, transcript $(awk -v t="$(wc -c <"$1.txt")" -v a="$answers" \
            'BEGIN { printf "%.0f", a ? t / a : t }') bytes per answer" \
        "(goal: within 2 s and 64 MB, $(awk -v s="$seconds" -v k="$kb" \
            'BEGIN { print (s <= 2 && k <= 65536) ? "met" : "MISSED" }'))"
}
if [ "$quick" = "--quick" ]; then scale=20; else scale=1; fi
record_answers() { # record_answers NAME: the answers on standard input, recorded in NAME.rec
    rm -f Kestrune.sav "$1.rec"
    "$game" --record "$1.rec" >/dev/null 2>&1 || true
}
# lines TEXT COUNT: COUNT lines of TEXT (yes | head ends in SIGPIPE, which pipefail takes for a
# failure).
lines() { awk -v text="$1" -v count="$2" 'BEGIN { for (i = 0; i < count; i++) print text }'; }
echo 6 | record_answers header
{
    sed -n 1,4p header.rec
    printf 'answer 1 "'
    head -c $((4000000 / scale)) /dev/zero | tr '\0' '6'
    printf '"\n'
} >long-answer.rec
{ lines 6 $((120000 / scale)); echo 7; } | record_answers short-events
{ lines '0 ' $((3600 / scale)) | tr -d '\n'; printf '\n7\n'; } | record_answers screen-at-limit
{ lines 6 $((300000 / scale)); echo 7; } | record_answers largest
echo
echo "== (e) replaying a stranger's recording"
for name in long-answer short-events screen-at-limit largest; do replay_cost "$name"; done
# The largest recording written as a cast for asciinema, which ends at the largest cast (64 MiB).
cast_status=0
/usr/bin/time -f "%e %M" -o cost.txt "$game" --replay largest.rec --cast largest.cast >/dev/null 2>&1 || cast_status=$?
read -r seconds kb < <(tail -n 1 cost.txt)
echo "largest as a cast: status $cast_status, $seconds s, $((kb / 1024)) MB; a cast of $(wc -c <largest.cast) bytes" \
    "(goal: within 2 s and 64 MB, $(awk -v s="$seconds" -v k="$kb" 'BEGIN { print (s <= 2 && k <= 65536) ? "met" : "MISSED" }'))"
