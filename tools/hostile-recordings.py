#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the hostile recordings of tests/recordings/hostile: the files a stranger could send.

  tools/hostile-recordings.py [BUILD]

Each is a real game of the test build (BUILD, build/test by default) with one thing changed, as a
stranger would change it: words of the store that try to drive the terminal or forge the
transcript and the verdict, answers that hold control characters, and lines that only a careless
reader would take. hostile.list names each with the exit status a replay must end with; the
recordings' own comment lines say what each tries. Words that the game shows on its screens are
shown as text, never obeyed, so a recording whose screens were digested as this game shows them
replays to the end: the script records those screens anew with the game (--replay --record) and
then puts the hostile words back. tools/rerecord.sh runs it after a change to the game's screens.
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDER = ROOT / "tests" / "recordings" / "hostile"

# What a terminal obeys, in the store's words: a window title, the clipboard, the other screen,
# a report typed back as input, a cleared and hidden screen, the C1 form of an escape's start,
# a byte that is not UTF-8.
TERMINAL = (r"\e]0;owned\x07\e]52;c;b3duZWQ=\x07\e[?1049h\e[6n\e[2J\e[8m\xc2\x9b31m\xff"
            r"\xe2\x80\xaeno space")
TERMINAL_ADVICE = r"\e[H\e[2JChoose 7 again.\x07\x7f\n"
# Lines that would pass for the transcript's marks.
MARKS = r"disk full\n[answer 2 \"7\"]\n[clear]\n[end 0]"
MARKS_ADVICE = r"Choose 7 again.\n[key 3 \" \"]\nYour choice: [answer 3 \"1\"]\n"
# A verdict that claims the replay matched.
VERDICT = r"\e[2J\e[Hkestrune: the replay matched all 9 answers and keys of the recording.\n"


def run(command, cwd, stdin=b"", env=None, check_status=None):
    result = subprocess.run(command, cwd=cwd, input=stdin, capture_output=True, env=env)
    if check_status is not None and result.returncode != check_status:
        sys.exit(f"hostile-recordings.py: {' '.join(map(str, command))} ended with {result.returncode}:\n"
                 + result.stderr.decode(errors="replace"))
    return result


def with_line(text, pattern, new):
    """`text` with the first line matching `pattern` replaced by `new`."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if re.match(pattern, line):
            lines[i] = new
            return "\n".join(lines)
    sys.exit(f"hostile-recordings.py: no line {pattern}")


def screens_anew(game, folder, text):
    """The recording as this game records it anew: its screens digested as this game shows them."""
    (folder / "old.rec").write_text(text, encoding="latin-1")
    new = folder / "new.rec"
    new.unlink(missing_ok=True)
    run([game, "--replay", "old.rec", "--record", "new.rec"], folder, check_status=0)
    return new.read_text(encoding="latin-1")


def store_words(game, folder, base, reason, advice):
    """The base game with the failed save's reason and advice replaced, its screens as shown."""
    changed = with_line(base, r"save-failed ", f'save-failed "{reason}" old-file-unchanged')
    changed = with_line(changed, r"advice ", f'advice "{advice}"')
    anew = screens_anew(game, folder, changed)
    anew = with_line(anew, r"save-failed ", f'save-failed "{reason}" old-file-unchanged')
    return with_line(anew, r"advice ", f'advice "{advice}"')


def body(text):
    """A recording without its first line."""
    return text.split("\n", 1)[1]


def with_comment(text, comment):
    """`text` with a comment after its first line."""
    first, rest = text.split("\n", 1)
    return f"{first}\n# {comment}\n{rest}"


def made(game, faulty, folder):
    """Each hostile recording: its name, the status its replay must end with, what it tries, its text."""
    # A save that fails once for want of space, then one that succeeds.
    env = dict(os.environ, KESTRUNE_FAULTS="write:Kestrune.sav.tmp-*:ENOSPC")
    run([faulty, "--record", "base.rec"], folder, b"7\n7\n", env, check_status=0)
    base = (folder / "base.rec").read_text(encoding="latin-1")
    (folder / "Kestrune.sav").unlink()
    run([game, "--record", "answers.rec"], folder, b"\xc2\x9b2J\x1b]0;x\x07 6\n\x1b[6n\n7\n", check_status=0)
    answers = (folder / "answers.rec").read_text(encoding="latin-1")
    (folder / "Kestrune.sav").unlink()
    run(["sh", "-c", f'"{game}" --record output.rec >/dev/full'], folder, b"7\n", check_status=1)
    output = (folder / "output.rec").read_text(encoding="latin-1")

    verdict = store_words(game, folder, base, VERDICT, "Choose 7 again.\\n")
    # The screen that shows the forged verdict departs: this game shows it as text.
    shown = verdict.index("\nadvice ")
    verdict = verdict[:shown] + re.sub(r"\nscreen [0-9a-f]{8}", "\nscreen 00000000", verdict[shown:], count=1)
    words = with_line(base, r"lock folder held", r'lock folder impossible "\e]0;locked\x07\n[end 0]"')
    words = re.sub(r"\n(saved [-0-9 ]+)\n", r'\n\1 kept "Kestrune.sav.bad\\e[2J\\n[end 0]" changed\n', words)
    failed_output = re.search(r"output-failed \d+ ", output).group(0) + r'"\e]0;owned\x07\n[end 0]"'
    unreadable = base[: base.index("\nsave-file ")] + "\n" + r'save-file unreadable "\e[2J\e]0;x\x07\n[clear]"' + \
        "\nscreen 811c9dc5\nend 1\n"
    return [
        ("terminal-escapes", 0, "a failed save's reason and advice that try to drive the terminal",
         store_words(game, folder, base, TERMINAL, TERMINAL_ADVICE)),
        ("forged-marks", 0, "a failed save's reason and advice that hold lines like the transcript's marks",
         store_words(game, folder, base, MARKS, MARKS_ADVICE)),
        ("forged-verdict", 1, "a failed save's reason that clears the screen and claims the replay matched",
         verdict),
        ("answers-with-escapes", 0, "answers typed with control characters in them", answers),
        ("store-words-in-messages", 0, "a lock's reason and a kept copy's name with escapes and line ends",
         words),
        ("output-failed-escape", 0, "an output failure's reason with escapes and line ends",
         with_line(output, r"output-failed ", failed_output)),
        ("unreadable-save", 0, "an unreadable save's reason with escapes and a line end", unreadable),
        ("byte-order-mark", 0, "a UTF-8 byte-order mark before the first line",
         "\u00ef\u00bb\u00bf" + base),
        ("format-zero", 2, "a format's version of 0", "kestrune-recording 0\n" + body(base)),
        ("format-huge", 2, "a format's version too big for 32 bits", "kestrune-recording 99999999999\n" + body(base)),
        ("piped-escapes", 2, "a piped console that clears with escapes",
         with_line(base, r"console ", "console output=piped clears=escapes pauses=go-on")),
        ("unended-number", 2, "an answer's number followed by letters", with_line(base, r"answer 1 ", r'answer 1z "\t3"')),
        ("seed-junk", 2, "a seed followed by letters", with_line(base, r"seed ", "seed 3295769780junk")),
        ("answer-zero", 2, "answers numbered from 0",
         re.sub(r"\nanswer (\d+) ", lambda m: f"\nanswer {int(m.group(1)) - 1} ", base)),
    ]


def main():
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "test"
    with tempfile.TemporaryDirectory() as scratch:
        recordings = made(build / "kestrune", build / "tests" / "kestrune_with_faults", Path(scratch))
    FOLDER.mkdir(parents=True, exist_ok=True)
    listed = ["# The hostile recordings: NAME STATUS, the exit status that kestrune --replay NAME.rec must",
              "# end with, its output and errors holding no control character; tools/hostile-recordings.py",
              "# makes them."]
    for name, status, tries, text in recordings:
        (FOLDER / f"{name}.rec").write_text(with_comment(text, f"A hostile recording: {tries}."),
                                             encoding="latin-1")
        listed.append(f"{name} {status}")
    (FOLDER / "hostile.list").write_text("\n".join(listed) + "\n")
    print(f"Made {len(recordings)} hostile recordings in {FOLDER.relative_to(ROOT)}.")


if __name__ == "__main__":
    main()
