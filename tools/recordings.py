#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The recorded games of tests/recordings and how much of the rules they reach.

  tools/recordings.py coverage [--uncovered] [--write]
      Replays every recording of tests/recordings/recordings.list with the game built for
      Clang's source-based coverage (the "coverage" preset) and reports, for each folder of the
      rules, the lines and branches the recordings reach; --uncovered lists the others. --write
      keeps what they reach in tests/recordings/reached.txt, which CI holds them to.

  tools/recordings.py check [--build DIR]
      Replays them with a build that carries the coverage instrumentation (DIR: build/coverage,
      or the sanitizers' build/fuzz, as CI does) and fails when they reach less than
      reached.txt says, naming what was lost and the command that restores it.

  tools/recordings.py make [--sessions N]
      Plays seeded sessions of a simple player (kestrune_session_player, tests/recordings), from
      new characters and from crafted saves, measures what each reaches, and keeps a small set
      chosen greedily that reaches all the sessions reach together: it replaces the recordings,
      their transcripts and the list. N (default 16) scales the number of sessions.

After a change to the rules made on purpose, tools/rerecord.sh records the same games anew.
"""
import argparse
import collections
import concurrent.futures
import json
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
REACHED = RECORDINGS / "reached.txt"
# The rules, whose every reachable line and branch the recordings reach; the start-up order and
# the final save (game.cpp) count in the choice but are reported apart.
RULE_FOLDERS = ["combat", "forest", "village", "arena", "hints", "core"]
ALSO_CHOSEN_FOR = ["program/game.cpp"]
# Test-only code among the rules' files.
NOT_RULES = ["core/testing.cpp", "core/utf8_text.cpp"]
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
    subprocess.run([str(ROOT / "tools" / "install-deps.sh"), "--tests", "--coverage"], check=True)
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


def replay_with_profile(recording, profile_stem, build_folder=BUILD):
    """Replays one recording with a coverage build; returns its .profdata and its transcript."""
    raw = profile_stem.with_suffix(".profraw")
    data = profile_stem.with_suffix(".profdata")
    environment = dict(os.environ, LLVM_PROFILE_FILE=str(raw))
    replayed = subprocess.run([str(build_folder / "kestrune"), "--replay", str(recording)], env=environment,
                              capture_output=True, text=True)
    if replayed.returncode != 0:
        sys.exit(f"recordings.py: {recording} does not replay:\n{replayed.stderr}")
    subprocess.run([tool("llvm-profdata"), "merge", "-sparse", str(raw), "-o", str(data)], check=True)
    raw.unlink()
    return data, replayed.stdout


REACHED_HEADER = """\
# What the recorded games reach of the rules, kept by tools/recordings.py coverage --write: each
# line, branch side and landmark they reach, named by its file, its function and its own source
# text (not by numbers that shift when code moves or the compiler changes), with #N for the Nth
# of the same text in a function. tools/recordings.py check (CI) fails when they reach less.
"""


def identities(profdata, build_folder):
    """What each rule file holds and what the recordings reach of it, each named robustly:
    {identity: reached?} where an identity is ("line"|"branch", file, function, text)."""
    export = subprocess.run([tool("llvm-cov"), "export", "-format=text", "-instr-profile", str(profdata),
                             str(build_folder / "kestrune"), *rule_sources()], check=True, capture_output=True,
                            text=True).stdout
    data = json.loads(export)["data"][0]
    sources = {short(f["filename"]): Path(f["filename"]).read_text().splitlines() for f in data["files"]}
    # The function around each line: the innermost whose regions hold it.
    functions = {}
    names = demangled([f["name"] for f in data["functions"]])
    for function, name in zip(data["functions"], names):
        for region in function["regions"]:
            if region[5] != 0 or region[7] != 0:  # only the function's own file, no expansions
                continue
            if not Path(function["filenames"][0]).is_relative_to(ROOT / "src"):
                continue  # a generated file, such as the catalogs built into the game
            filename = short(function["filenames"][0])
            for number in range(region[0], region[2] + 1):
                current = functions.get((filename, number))
                if current is None or region[2] - region[0] < current[1]:
                    functions[(filename, number)] = (name, region[2] - region[0])
    found = {}
    seen = collections.Counter()

    def add(kind, filename, number, text, reached):
        function = functions.get((filename, number), ("(file)", 0))[0]
        key = (kind, filename, function, text)
        seen[key] += 1
        identity = key if seen[key] == 1 else key[:3] + (f"{text} #{seen[key]}",)
        found[identity] = found.get(identity, False) or reached

    counts = line_counts(profdata, build_folder)
    for entry in data["files"]:
        filename = short(entry["filename"])
        lines = sources[filename]
        for number, count in sorted(counts.get(filename, {}).items()):
            text = lines[number - 1].strip()
            if text.strip("{}();, ") == "":
                continue
            add("line", filename, number, text, count > 0)
        for branch in sorted(entry["branches"], key=lambda b: (b[0], b[1])):
            line_start, column_start, line_end, column_end, true_count, false_count = branch[:6]
            if line_start != line_end:
                continue
            condition = lines[line_start - 1][column_start - 1:column_end - 1].strip()
            # A range-for's branch is its ':': its line says more.
            if not re.search(r"\w", condition):
                condition = lines[line_start - 1].strip()
            add("branch", filename, line_start, f"{condition} = true", true_count > 0)
            add("branch", filename, line_start, f"{condition} = false", false_count > 0)
    return found


def line_counts(profdata, build_folder):
    """{file: {line: count}} as llvm-cov counts lines."""
    export = subprocess.run([tool("llvm-cov"), "export", "-format=lcov", "-instr-profile", str(profdata),
                             str(build_folder / "kestrune"), *rule_sources()], check=True, capture_output=True,
                            text=True).stdout
    counts = {}
    current = None
    for line in export.splitlines():
        if line.startswith("SF:"):
            current = counts.setdefault(short(line[3:]), {})
        elif line.startswith("DA:"):
            number, count = line[3:].split(",")[:2]
            current[int(number)] = int(count)
    return counts


def demangled(names):
    result = subprocess.run([tool("llvm-cxxfilt")], input="\n".join(names), capture_output=True, text=True,
                            check=True).stdout.splitlines()
    # The name alone: no namespaces, no arguments; a lambda keeps the name of the function it is in.
    names = [re.sub(r"\(.*$", "", name.replace("(anonymous namespace)", "").replace("[abi:cxx11]", ""))
             for name in result]
    return [re.sub(r"::\{lambda$", "", name).split("::")[-1] or name for name in names]


def identity_text(identity):
    kind, filename, function, text = identity
    return f"{kind} {filename} {function}: {text}"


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


def measure(recordings, work, build_folder=BUILD):
    """The coverage of all `recordings` together: the merged profile and the landmarks shown."""
    work.mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        replays = list(pool.map(lambda r: replay_with_profile(r, work / r.stem, build_folder), recordings))
    merged = work / "all.profdata"
    subprocess.run([tool("llvm-profdata"), "merge", "-sparse", *(str(p) for p, _ in replays), "-o", str(merged)],
                   check=True)
    return merged, set().union(*(landmarks(t) for _, t in replays))


def reached_now(profdata, shown, build_folder):
    """{entry of reached.txt: reached?} for every line and branch of the rules, and the landmarks."""
    found = {identity_text(identity): reached for identity, reached in identities(profdata, build_folder).items()}
    found.update({f"landmark {name}": name in shown for name in LANDMARKS})
    return found


def command_coverage(arguments):
    build(["kestrune"])
    recordings = [RECORDINGS / f"{name}.rec" for name in listed()]
    profile, shown = measure(recordings, BUILD / "recordings-coverage")
    print(f"{len(recordings)} recordings, {sum(answers_in(r) for r in recordings)} answers and keys")
    report(coverage_of(profile), arguments.uncovered)
    print(f"landmarks shown: {len(shown)} of {len(LANDMARKS)}")
    for name in LANDMARKS:
        if name not in shown:
            print(f"not shown: {name}")
    if arguments.write:
        now = reached_now(profile, shown, BUILD)
        REACHED.write_text(REACHED_HEADER + "".join(f"{entry}\n" for entry in sorted(e for e, r in now.items() if r)))
        print(f"{REACHED.relative_to(ROOT)}: {sum(now.values())} lines, branch sides and landmarks")


def command_check(arguments):
    """Fails when the recordings reach less than reached.txt says."""
    build_folder = Path(arguments.build).resolve() if arguments.build else BUILD
    if not arguments.build:
        build(["kestrune"])
    recordings = [RECORDINGS / f"{name}.rec" for name in listed()]
    profile, shown = measure(recordings, build_folder / "recordings-check", build_folder)
    now = reached_now(profile, shown, build_folder)
    kept = [line for line in REACHED.read_text().splitlines() if line and not line.startswith("#")]
    lost = [entry for entry in kept if entry in now and not now[entry]]
    # An entry whose code changed is gone; its function must still reach as many entries as before.
    function_of = lambda entry: entry.split(":", 1)[0]
    gone = [entry for entry in kept if entry not in now]
    reached_by = collections.Counter(function_of(entry) for entry, reached in now.items() if reached)
    kept_by = collections.Counter(function_of(entry) for entry in kept)
    lost += [entry for entry in gone if reached_by[function_of(entry)] < kept_by[function_of(entry)]]
    added = sorted(entry for entry, reached in now.items() if reached and entry not in kept)
    if lost:
        print(f"The recorded games reach less than {REACHED.relative_to(ROOT)} says; no longer reached:")
        for entry in lost:
            print(f"  {entry}")
        print("Choose a set of recordings that reaches it again with tools/recordings.py make, then keep what\n"
              "it reaches with tools/recordings.py coverage --write; where the change means the game to\n"
              "reach less, tools/recordings.py coverage --write alone.")
        sys.exit(1)
    if gone or added:
        print(f"{len(gone)} entries of {REACHED.relative_to(ROOT)} name code that has changed, and {len(added)} "
              "lines, branch sides or landmarks are reached besides; tools/recordings.py coverage --write "
              "keeps them.")
    print(f"The recorded games reach all that {REACHED.relative_to(ROOT)} says.")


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
    command_coverage(argparse.Namespace(uncovered=arguments.uncovered, write=True))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    coverage = commands.add_parser("coverage", help="the coverage of the recordings, by folder")
    coverage.add_argument("--uncovered", action="store_true", help="list the lines and branches not reached")
    coverage.add_argument("--write", action="store_true", help="keep what they reach in reached.txt")
    check = commands.add_parser("check", help="fail when the recordings reach less than reached.txt says")
    check.add_argument("--build", help="a build with the coverage instrumentation (default: build/coverage)")
    make = commands.add_parser("make", help="choose the recordings anew from seeded sessions")
    make.add_argument("--sessions", type=int, default=16, help="scales the number of sessions (default 16)")
    make.add_argument("--uncovered", action="store_true", help="list the lines and branches not reached")
    arguments = parser.parse_args()
    {"coverage": command_coverage, "check": command_check, "make": command_make}[arguments.command](arguments)


if __name__ == "__main__":
    main()
