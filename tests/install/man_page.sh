#!/usr/bin/env bash
# The manual page renders with no warning, through man as lintian runs it and through groff
# with every warning on. Argument: the page.
set -euo pipefail
page=${1:?usage: $0 PAGE}
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: man --warnings: $warnings" >&2; exit 1; }
warnings=$(preconv -e UTF-8 "$page" | groff -ww -man -z -Tutf8 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff -ww: $warnings" >&2; exit 1; }
# Every section that the page must have.
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NOM SYNOPSIS DESCRIPTION "LETTRES DU MODE" TOUCHES FICHIERS ENVIRONNEMENT "CODE DE RETOUR"; do
    grep -q "^$section\$" <<<"$text" || { echo "FAIL: no section $section" >&2; exit 1; }
done
for name in ESCDELAY SDL_AUDIODRIVER PRINTER LPDEST NO_COLOR XDG_CONFIG_HOME; do
    grep -q "$name" <<<"$text" || { echo "FAIL: $name is not described" >&2; exit 1; }
done
echo "PASS: manual page"
