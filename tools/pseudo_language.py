#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The pseudo-language of the tests, made from the template: tools/pseudo_language.py TEMPLATE > po/qps.po

Every translation is its English with each letter swapped for an accented one and the whole put
between ⟦ and ⟧, its line ends and the places of its values (%1$d) left as they are: a game
played in it that shows a plain letter outside a picture shows a text that bypassed the catalog.
"""
import re
import sys

PLAIN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
ACCENTED = "àƀçðéƒĝĥîĵķļɱñöþǫŕšţüṽŵẋýžÅƁÇÐÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÜṼŴẊÝŽ"
SWAP = str.maketrans(PLAIN, ACCENTED)
# What stays as it is: a value's place, a percent sign, and an escape of the .po file.
KEPT = re.compile(r"%(?:\d+\$)?[ds]|%%|\\.")


def pseudo(text):
    """`text` (as the .po file writes it, escapes and all) in the pseudo-language."""
    body = text
    ends = ""
    while body.endswith("\\n"):
        body, ends = body[:-2], "\\n" + ends
    if not body:
        return text
    swapped = []
    at = 0
    for kept in KEPT.finditer(body):
        swapped.append(body[at:kept.start()].translate(SWAP))
        swapped.append(kept.group(0))
        at = kept.end()
    swapped.append(body[at:].translate(SWAP))
    return "⟦" + "".join(swapped) + "⟧" + ends


def entries(lines):
    """The template's entries: (comments, {keyword: text}), the text as the file writes it."""
    entry, comments, keyword = {}, [], None
    for line in lines + [""]:
        if line.startswith('"'):
            entry[keyword] += line[1:-1]
        elif line.startswith("#"):
            comments.append(line)
        elif line.strip():
            keyword, text = line.split(" ", 1)
            entry[keyword] = text[1:-1]
        elif entry:
            yield comments, entry
            entry, comments = {}, []


def main():
    with open(sys.argv[1], encoding="utf-8") as template:
        lines = template.read().splitlines()
    out = []
    for comments, entry in entries(lines):
        if entry.get("msgid") == "":
            header = entry["msgstr"].replace("Language: \\n", "Language: qps\\n")
            header = re.sub(r"Plural-Forms: [^\\]*\\n", "", header)
            header += "Plural-Forms: nplurals=2; plural=(n != 1);\\n"
            out += ['# The pseudo-language of the tests: made by tools/pseudo_language.py, never by hand.',
                    'msgid ""', f'msgstr "{header}"', ""]
            continue
        out += [c for c in comments if c.startswith("#,")]
        if "msgctxt" in entry:
            out.append(f'msgctxt "{entry["msgctxt"]}"')
        out.append(f'msgid "{entry["msgid"]}"')
        if "msgid_plural" in entry:
            out.append(f'msgid_plural "{entry["msgid_plural"]}"')
            out.append(f'msgstr[0] "{pseudo(entry["msgid"])}"')
            out.append(f'msgstr[1] "{pseudo(entry["msgid_plural"])}"')
        else:
            out.append(f'msgstr "{pseudo(entry["msgid"])}"')
        out.append("")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
