#!/bin/sh
# SPDX-License-Identifier: MIT
# The game's catalogs, in GNU gettext's formats: po/kestrune.pot, the template that xgettext makes
# from the sources (every text of tr(), tr_n() and the platform's english() in the game, and of
# t(), tn() and N_() in the browser's page, whose texts are in the context "page": the browser
# wraps them, where the game's lines fit 80 columns), without source locations and sorted, so that
# moving code leaves it as it is; po/LL.po, a language's translations; and po/qps.po, the pseudo-language of the tests, made
# from the template (tools/pseudo_language.py).
# Usage: tools/translations.sh update   the template anew, each language merged with it, and the
#                                       pseudo-language anew
#        tools/translations.sh check    fails when the template or the pseudo-language is not the
#                                       code's, or a language has an entry untranslated or fuzzy
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cd "$root"

# The template from the code, with a fixed creation date so that two runs give the same file.
template() {
    game="${TMPDIR:-/tmp}/kestrune-game.pot.$$"
    page="${TMPDIR:-/tmp}/kestrune-page.pot.$$"
    git ls-files 'src/*.cpp' 'src/*.hpp' | LC_ALL=C sort | xargs xgettext --language=C++ --from-code=UTF-8 \
        --keyword= --keyword=tr:1 --keyword=tr_n:1,2 --keyword=english:1 --add-comments=TRANSLATORS: --sort-output \
        --no-location --force-po --package-name=Kestrune --msgid-bugs-address= --output="$game" 2>/dev/null
    # Each of the page's texts in the context "page": every msgid but the header's.
    git ls-files 'web/*.js' | LC_ALL=C sort | xargs xgettext --language=JavaScript --from-code=UTF-8 \
        --keyword= --keyword=t:1 --keyword=tn:1,2 --keyword=N_:1 --add-comments=TRANSLATORS: \
        --sort-output --no-location --force-po --output=- 2>/dev/null |
        awk 'BEGIN { header = 1 } /^msgid / { if (header) header = 0; else print "msgctxt \"page\"" } { print }' >"$page"
    sed -i -e 's/^"Content-Type: text\/plain; charset=CHARSET\\n"$/"Content-Type: text\/plain; charset=UTF-8\\n"/' \
        "$game" "$page"
    msgcat --use-first --sort-output --no-location "$game" "$page" |
        sed -e 's/^"POT-Creation-Date: .*\\n"$/"POT-Creation-Date: 2026-12-01 00:00+0000\\n"/'
    rm -f "$game" "$page"
}

case ${1:-} in
update)
    template >po/kestrune.pot
    for catalog in po/*.po; do
        [ -f "$catalog" ] && [ "$catalog" != po/qps.po ] || continue
        msgmerge --quiet --update --backup=none --no-location --sort-output "$catalog" po/kestrune.pot
    done
    python3 tools/pseudo_language.py po/kestrune.pot >po/qps.po
    echo "po/kestrune.pot: $(grep -c '^msgid ' po/kestrune.pot) texts; the languages merged with it."
    ;;
check)
    status=0
    template >"${TMPDIR:-/tmp}/kestrune.pot.$$"
    if ! cmp -s "${TMPDIR:-/tmp}/kestrune.pot.$$" po/kestrune.pot; then
        echo "po/kestrune.pot is not the code's: run tools/translations.sh update and commit it." >&2
        diff -u po/kestrune.pot "${TMPDIR:-/tmp}/kestrune.pot.$$" | head -40 >&2
        status=1
    fi
    if ! python3 tools/pseudo_language.py po/kestrune.pot | cmp -s - po/qps.po; then
        echo "po/qps.po is not the template's: run tools/translations.sh update." >&2
        status=1
    fi
    rm -f "${TMPDIR:-/tmp}/kestrune.pot.$$"
    for catalog in po/*.po; do
        msgfmt --check --statistics --output-file=/dev/null "$catalog" 2>"${TMPDIR:-/tmp}/statistics.$$" || status=1
        if grep -q 'untranslated\|fuzzy' "${TMPDIR:-/tmp}/statistics.$$"; then
            echo "$catalog: $(cat "${TMPDIR:-/tmp}/statistics.$$")" >&2
            status=1
        fi
        # Every text of the template is in the language, and nothing else.
        if [ "$(msgcmp --use-untranslated "$catalog" po/kestrune.pot 2>&1)" != "" ]; then
            echo "$catalog does not hold the template's texts: run tools/translations.sh update." >&2
            status=1
        fi
    done
    rm -f "${TMPDIR:-/tmp}/statistics.$$"
    [ "$status" = 0 ] && echo "The template, the pseudo-language and every language are the code's, and whole."
    exit "$status"
    ;;
*)
    echo "Usage: tools/translations.sh update|check" >&2
    exit 2
    ;;
esac
