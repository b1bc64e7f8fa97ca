#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The recorded games of tests/recordings and how much of the rules they reach.

  tools/recordings.py coverage [--uncovered]
      Replays every recording of tests/recordings/recordings.list with the game built for
      Clang's source-based coverage (the "coverage" preset) and reports, for each folder of the
      rules, the lines and branches the recordings reach; --uncovered lists the others.

  tools/recordings.py make [--sessions N]
      Plays seeded sessions of a simple player (kestrune_session_player, tests/recordings), from
      new characters and from crafted saves, measures what each reaches, and keeps a small set
      chosen greedily that reaches all the sessions reach together: it replaces the recordings,
      their transcripts and the list. N (default 16) scales the number of sessions.

After a change to the rules made on purpose, tools/rerecord.sh records the same games anew.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "coverage"
RECORDINGS = ROOT / "tests" / "recordings"
LIST = RECORDINGS / "recordings.list"
# The rules, whose every reachable line and branch the recordings reach; the start-up order and
# the final save (game.cpp) count in the choice but are reported apart.
RULE_FOLDERS = ["combat", "forest", "village", "arena", "hints", "core"]
ALSO_CHOSEN_FOR = ["program/game.cpp"]
# Test-only code among the rules' files.
NOT_RULES = ["core/testing.cpp"]
# Sessions kept whatever they reach: what they catch is not a line of their own (the output
# check before the save).
ALWAYS_KEPT = ["output-fails-before-save-1"]
# What a line or a branch cannot say: boundaries met to the gold piece, each champion's row of the
# table, a menu number one past the last. A session whose transcript shows one of these holds it
# as it holds a line it reaches.
STATS_TO_GOLD = r"Current level: \d+\nAttack: \d+\nDefense: \d+\nMp: [^\n]*\nHp: [^\n]*\nExperience: [^\n]*\nGold: "
LANDMARKS = {
    "a weapon for all the gold": r"only (\d+) gold pieces\.\nYou look in your purse\.\n\1 gold pieces, you can",
    "armor for all the gold": r"It's only (\d+) gold pieces\.\"\nYou look in your purse\. \1 gold pieces, you can",
    "an ale for the last 50 gold": r"Current gold: 50\nYour choice: \[answer \d+ \"2\"\]\n\[clear\]\nYou order a pint",
    "a wine for the last 100 gold": r"Current gold: 100\nYour choice: \[answer \d+ \"3\"\]\n\[clear\]\nYou order a glass",
    "a full heal for all the gold": r"1\. Full heal\((\d+) gold\.\)\n3\. [^\n]*\nCurrent gold: \1\n[^\n]*\n"
                                    r"Your choice: \[answer \d+ \"1\"\]",
    "the beggar given an empty purse": r"give him all you have: 0 gold",
    "the gnome's weapon for the last 200 gold": r"the 200 he asked for, and you get his weapon\.\n\n" + STATS_TO_GOLD + "0\n",
    "8 refused at the village": r"\[answer \d+ \"8\"\]\n\[clear\]\n\[clear\]\nNot a valid choice",
    "a partial heal that spends every gold piece": r"2\. Heal what you can afford\.\(([1-9]\d*)hp, (\d+) gold\.\)\n"
                                                  r"3\. [^\n]*\nCurrent gold: \2\n",
    "a creature typed past the level cap": r"Enter level: \[answer \d+ \"(2[1-9]|[3-9]\d|\d{3,})\"\]",
    # 200,000,000 x 15 wraps in 32 bits: the next threshold is -129,496,629, not 300,000,100.
    "a level threshold wrapped past 32 bits": r"Experience: -?\d+/-129496629\n",
}
LANDMARKS.update({f"champion {n} beaten": f"You got {100 * n} experience and won {1000 * n} gold pieces\\."
                  for n in range(1, 21)})
# An answer costs as much as a line or branch reached; a recording costs some answers more.
RECORDING_COST = 40

LIST_HEADER = """\
# The recorded games that the suite replays, one name a line. NAME.rec and its transcript NAME.txt
# are beside this file: "kestrune --replay NAME.rec", piped, ends with status 0 and writes NAME.txt
# exactly. tools/recordings.py make chooses them; tools/rerecord.sh records them anew.
"""


def tool_path(name):
    """An LLVM tool, with Debian's version suffix or without."""
    for candidate in (name, name + "-14", name + "-15", name + "-16"):
        found = shutil.which(candidate)
        if found:
            return found
    return None


def tool(name):
    return tool_path(name) or sys.exit(f"recordings.py: {name} is missing (apt-get install llvm)")


def build(targets):
    subprocess.run([str(ROOT / "tools" / "install-deps.sh"), "--tests"], check=True)
    missing = [package for package, command in (("clang", "clang++"), ("llvm", "llvm-profdata")) if not tool_path(command)]
    if missing and os.geteuid() != 0:
        sys.exit(f"recordings.py: install {' '.join(missing)} (apt-get install {' '.join(missing)}) and run this again")
    if missing:
        subprocess.run(["apt-get", "install", "-y", "-qq", *missing], check=True)
    subprocess.run(["cmake", "--preset", "coverage"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "coverage", "-j", "2", "--target", *targets], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)


def rule_sources():
    sources = []
    for folder in RULE_FOLDERS:
        sources += sorted(str(p) for p in (ROOT / "src" / folder).glob("*.cpp")
                          if f"{folder}/{p.name}" not in NOT_RULES)
    return sources + [str(ROOT / "src" / path) for path in ALSO_CHOSEN_FOR]


def short(path):
    return str(Path(path).relative_to(ROOT / "src"))


def replay_with_profile(recording, profile_stem):
    """Replays one recording with the coverage build; returns its .profdata and its transcript."""
    raw = profile_stem.with_suffix(".profraw")
    data = profile_stem.with_suffix(".profdata")
    environment = dict(os.environ, LLVM_PROFILE_FILE=str(raw))
    replayed = subprocess.run([str(BUILD / "kestrune"), "--replay", str(recording)], env=environment,
                              capture_output=True, text=True)
    if replayed.returncode != 0:
        sys.exit(f"recordings.py: {recording} does not replay:\n{replayed.stderr}")
    subprocess.run([tool("llvm-profdata"), "merge", "-sparse", str(raw), "-o", str(data)], check=True)
    raw.unlink()
    return data, replayed.stdout


def coverage_of(profdata):
    """The lines and branch sides reached, and all there are: {file: (reached set, all set)}."""
    export = subprocess.run([tool("llvm-cov"), "export", "-format=lcov", "-instr-profile", str(profdata),
                             str(BUILD / "kestrune"), *rule_sources()], check=True, capture_output=True,
                            text=True).stdout
    files = {}
    current = None
    for line in export.splitlines():
        if line.startswith("SF:"):
            current = files.setdefault(short(line[3:]), (set(), set()))
        elif line.startswith("DA:"):
            number, count = line[3:].split(",")[:2]
            current[1].add(("line", int(number)))
            if int(count) > 0:
                current[0].add(("line", int(number)))
        elif line.startswith("BRDA:"):
            number, block, branch, count = line[5:].split(",")
            side = ("branch", int(number), int(block), int(branch))
            current[1].add(side)
            if count not in ("-", "0"):
                current[0].add(side)
    return files


def landmarks(transcript):
    return {name for name, pattern in LANDMARKS.items() if re.search(pattern, transcript)}


def features(files, transcript):
    return ({(name,) + item for name, (reached, _) in files.items() for item in reached} |
            {("landmark", name) for name in landmarks(transcript)})


def answers_in(recording):
    return sum(1 for line in recording.read_text().splitlines() if line.startswith(("answer ", "key ")))


def listed():
    return [line for line in LIST.read_text().splitlines() if line and not line.startswith("#")]


def report(files, uncovered):
    print(f"{'folder':<10} {'lines':>16} {'branches':>16}")
    groups = {}
    for name, (reached, every) in files.items():
        group = name.split("/")[0] if name.split("/")[0] in RULE_FOLDERS else name
        totals = groups.setdefault(group, [0, 0, 0, 0])
        totals[0] += sum(1 for item in reached if item[0] == "line")
        totals[1] += sum(1 for item in every if item[0] == "line")
        totals[2] += sum(1 for item in reached if item[0] == "branch")
        totals[3] += sum(1 for item in every if item[0] == "branch")
    for group in RULE_FOLDERS + [g for g in groups if g not in RULE_FOLDERS]:
        if group in groups:
            lines, all_lines, branches, all_branches = groups[group]
            print(f"{group:<10} {lines:>7} of {all_lines:<6} {branches:>7} of {all_branches:<6}")
    if uncovered:
        for name in sorted(files):
            reached, every = files[name]
            missing = sorted(every - reached, key=lambda item: item[1:])
            for item in missing:
                what = f"line {item[1]}" if item[0] == "line" else f"line {item[1]}, branch {item[3]}"
                print(f"not reached: src/{name}: {what}")


def measure(recordings, work):
    """The coverage of all `recordings` together."""
    work.mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        replays = list(pool.map(lambda r: replay_with_profile(r, work / r.stem), recordings))
    merged = work / "all.profdata"
    subprocess.run([tool("llvm-profdata"), "merge", "-sparse", *(str(p) for p, _ in replays), "-o", str(merged)],
                   check=True)
    return coverage_of(merged), set().union(*(landmarks(t) for _, t in replays))


def command_coverage(arguments):
    build(["kestrune"])
    recordings = [RECORDINGS / f"{name}.rec" for name in listed()]
    files, shown = measure(recordings, BUILD / "recordings-coverage")
    print(f"{len(recordings)} recordings, {sum(answers_in(r) for r in recordings)} answers and keys")
    report(files, arguments.uncovered)
    print(f"landmarks shown: {len(shown)} of {len(LANDMARKS)}")
    for name in LANDMARKS:
        if name not in shown:
            print(f"not shown: {name}")


def choose(sessions):
    """Greedy: the session that adds most for its cost, until none adds anything; then those that
    the others have made redundant are left out again."""
    reached = set().union(*(s["features"] for s in sessions.values()))
    chosen = [name for name in ALWAYS_KEPT if name in sessions]
    covered = set().union(*(sessions[name]["features"] for name in chosen)) if chosen else set()
    while covered != reached:
        def worth(name):
            return len(sessions[name]["features"] - covered) / (sessions[name]["answers"] + RECORDING_COST)
        best = max((name for name in sessions if name not in chosen), key=worth)
        chosen.append(best)
        covered |= sessions[best]["features"]
    for name in reversed(list(chosen)):
        if name in ALWAYS_KEPT:
            continue
        others = set().union(*(sessions[n]["features"] for n in chosen if n != name))
        if sessions[name]["features"] <= others:
            chosen.remove(name)
    return sorted(chosen)


def command_make(arguments):
    build(["kestrune", "kestrune_session_player"])
    candidates = BUILD / "sessions"
    shutil.rmtree(candidates, ignore_errors=True)
    subprocess.run([str(BUILD / "tests" / "recordings" / "kestrune_session_player"), str(candidates),
                    str(arguments.sessions)], check=True, env=dict(os.environ, LLVM_PROFILE_FILE=os.devnull))
    recordings = sorted(candidates.glob("*.rec"))
    profiles = candidates / "profiles"
    profiles.mkdir()

    def score(recording):
        profile, transcript = replay_with_profile(recording, profiles / recording.stem)
        return recording.stem, {"features": features(coverage_of(profile), transcript),
                                "answers": answers_in(recording)}

    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        sessions = dict(pool.map(score, recordings))
    chosen = choose(sessions)

    for name in listed():
        for suffix in (".rec", ".txt"):
            (RECORDINGS / f"{name}{suffix}").unlink(missing_ok=True)
    for name in chosen:
        shutil.copyfile(candidates / f"{name}.rec", RECORDINGS / f"{name}.rec")
        with open(RECORDINGS / f"{name}.txt", "w") as transcript:
            subprocess.run([str(BUILD / "kestrune"), "--replay", f"{name}.rec"], cwd=RECORDINGS, stdout=transcript,
                           stderr=subprocess.DEVNULL, check=True,
                           env=dict(os.environ, LLVM_PROFILE_FILE=str(profiles / "transcript.profraw")))
    LIST.write_text(LIST_HEADER + "".join(f"{name}\n" for name in chosen))
    print(f"{len(chosen)} of {len(recordings)} sessions kept, "
          f"{sum(sessions[n]['answers'] for n in chosen)} answers and keys:")
    for name in chosen:
        print(f"  {name}")
    command_coverage(argparse.Namespace(uncovered=arguments.uncovered))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    coverage = commands.add_parser("coverage", help="the coverage of the recordings, by folder")
    coverage.add_argument("--uncovered", action="store_true", help="list the lines and branches not reached")
    make = commands.add_parser("make", help="choose the recordings anew from seeded sessions")
    make.add_argument("--sessions", type=int, default=16, help="scales the number of sessions (default 16)")
    make.add_argument("--uncovered", action="store_true", help="list the lines and branches not reached")
    arguments = parser.parse_args()
    {"coverage": command_coverage, "make": command_make}[arguments.command](arguments)


if __name__ == "__main__":
    main()
