#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Follows HACKING.md's recipe for a new system literally, so that it cannot rot: in a scratch
copy of the tree, every block of the recipe marked <!-- recipe: FILE --> becomes that file, and
one marked <!-- recipe: FILE, before: LINE --> or <!-- recipe: FILE, replace: LINE --> goes
before, or in place of, that line of FILE. The copy is then built with the recipe's console and
store (unoptimised, which is all a check of the build needs), its store contract run alone, and
a game played on them that must save and end well.
Usage: tools/recipes.py [--keep]   (--keep: leave the scratch copy, and say where)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MARK = re.compile(r"^\s*<!-- recipe: ([^,>]+?)(?:, (before|replace): (.+?))? -->\s*$")
FENCE = re.compile(r"^(\s*)```")


def blocks(text):
    """(file, how, line, code) for every marked block of `text`, in order."""
    found = []
    lines = text.splitlines()
    for number, line in enumerate(lines):
        mark = MARK.match(line)
        if not mark:
            continue
        opening = FENCE.match(lines[number + 1]) if number + 1 < len(lines) else None
        if not opening:
            sys.exit(f"HACKING.md:{number + 1}: a recipe mark is not followed by a block of code")
        indent = len(opening.group(1))
        end = next((n for n in range(number + 2, len(lines)) if FENCE.match(lines[n])), None)
        if end is None:
            sys.exit(f"HACKING.md:{number + 2}: the recipe's block of code never ends")
        code = "".join(l[indent:] + "\n" for l in lines[number + 2:end])
        found.append((mark.group(1), mark.group(2), mark.group(3), code))
    return found


def follow(tree, recipe):
    """Writes each block where the recipe says, in the copy at `tree`."""
    for name, how, line, code in recipe:
        target = tree / name
        if how is None:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(code)
            continue
        text = target.read_text().splitlines(keepends=True)
        at = next((n for n, l in enumerate(text) if l.strip() == line.strip()), None)
        if at is None:
            sys.exit(f"recipes: {name} has no line \"{line}\" any more: change the recipe in HACKING.md")
        text[at:at + (how == "replace")] = [code]
        target.write_text("".join(text))


def copy_tree(scratch):
    """The tree as git sees it (tracked files and new ones not ignored), without the builds."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=ROOT,
                            check=True, capture_output=True).stdout.split(b"\0")
    tree = scratch / "tree"
    for name in filter(None, (n.decode() for n in listed)):
        source = ROOT / name
        if source.is_file():
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, tree / name)
    return tree


def run(command, **options):
    print("+", " ".join(str(c) for c in command), flush=True)
    if subprocess.run(command, **options).returncode != 0:
        sys.exit("recipes: the recipe of HACKING.md, followed as written, fails at the step above")


def main():
    recipe = blocks((ROOT / "HACKING.md").read_text())
    if not recipe:
        sys.exit("recipes: HACKING.md marks no recipe")
    scratch = Path(tempfile.mkdtemp(prefix="kestrune-recipes-"))
    try:
        tree = copy_tree(scratch)
        follow(tree, recipe)
        build = scratch / "build"
        jobs = str(min(os.cpu_count() or 1, 2))
        run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-O0",
             "-DKESTRUNE_WARNINGS_AS_ERRORS=ON", "-DKESTRUNE_CONSOLE=acme", "-DKESTRUNE_STORE=acme"],
            stdout=subprocess.DEVNULL)
        run(["cmake", "--build", build, "-j", jobs, "--target", "kestrune", "kestrune_store_contract"],
            stdout=subprocess.DEVNULL)
        run([build / "tests/platform/kestrune_store_contract", "--gtest_brief=1"])
        run(["ctest", "--test-dir", build, "-R", "^Layout\\.(Includes|TheInclude)", "--output-on-failure"],
            stdout=subprocess.DEVNULL)
        game = scratch / "game"
        game.mkdir()
        played = subprocess.run([build / "kestrune"], cwd=game, input=b"6\n7\n", capture_output=True)
        if played.returncode != 0 or not (game / "Kestrune.sav").is_file():
            sys.exit(f"recipes: the game on Acme's seams ended with {played.returncode}, its save "
                     f"{'written' if (game / 'Kestrune.sav').is_file() else 'missing'}:\n"
                     + played.stderr.decode(errors="replace"))
        print(f"recipes: {len(recipe)} blocks of HACKING.md build a console and a store that pass the contract and play")
    finally:
        if "--keep" in sys.argv[1:]:
            print(f"recipes: the copy is in {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
