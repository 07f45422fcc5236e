#!/usr/bin/env bash
# A manual page renders with no warning, through man as lintian runs it and through groff with
# every warning on, and has the sections and describes the names it must. Arguments: the page,
# its sections separated by ";", the names it must describe separated by spaces, and optionally
# a header whose "constexpr int NAME = N;" statuses the page's CODE DE RETOUR must each list.
set -euo pipefail
page=${1:?usage: $0 PAGE SECTIONS NAMES}
sections=${2:?usage: $0 PAGE SECTIONS NAMES}
names=${3:?usage: $0 PAGE SECTIONS NAMES}
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: man --warnings: $warnings" >&2; exit 1; }
warnings=$(preconv -e UTF-8 "$page" | groff -ww -man -z -Tutf8 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff -ww: $warnings" >&2; exit 1; }
# Every section that the page must have.
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
IFS=';' read -r -a section_list <<<"$sections"
for section in "${section_list[@]}"; do
    grep -q "^$section\$" <<<"$text" || { echo "FAIL: no section $section" >&2; exit 1; }
done
for name in $names; do
    grep -q -- "$name" <<<"$text" || { echo "FAIL: $name is not described" >&2; exit 1; }
done
if [ -n "${4:-}" ]; then
    codes=$(sed -n '/^CODE DE RETOUR$/,/^[A-Z]/p' <<<"$text")
    for status in $(grep -oP 'constexpr int \w+ = \K[0-9]+' "$4"); do
        grep -qE "^ +$status( |\$)" <<<"$codes" ||
            { echo "FAIL: exit status $status is not listed" >&2; exit 1; }
    done
fi
echo "PASS: manual page $(basename "$page")"
