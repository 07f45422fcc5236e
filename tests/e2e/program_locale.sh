#!/usr/bin/env bash
# In an eight-bit locale (ISO-8859-1, built for the test) the program writes the accented
# letters the character set has as they are, and stand-ins only for what it lacks; a typed
# Latin-1 letter is that letter, a byte the character set cannot decode is a rejected key.
source "$(dirname "$0")/lib.sh"

locales="$WORK/locales"
mkdir -p "$locales"
localedef -i fr_FR -f ISO-8859-1 "$locales/fr_FR.ISO-8859-1" >/dev/null 2>&1 || true
[ -e "$locales/fr_FR.ISO-8859-1" ] || fail "localedef could not build fr_FR.ISO-8859-1"
latin1="LC_ALL=fr_FR.ISO-8859-1 LOCPATH=$locales"

written() { LC_ALL=C grep -qa -- "$1" "$WORK/output"; }

PANE_HOLD=1 PANE_ENV="$latin1" start_pane ./korvane
record_output
release_pane
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_until "Prénom in Latin-1" written $'Pr\xe9nom:'
written $'\xe2\x96' && fail "UTF-8 block characters written in a Latin-1 locale"
written 'Prenom:' && fail "the stand-in written where Latin-1 has the letter"
tm send-keys C-End
expect_clean_end 11
wait_until "the farewell in Latin-1" written $'utilis\xe9 ce programme'

# Typed bytes: e acute in Latin-1 is code page 437 82; 0x80 (a C1 control) is a rejected key.
tm kill-server
rm -f "$WORK/status" "$WORK/pid"
PANE_ENV="$latin1" start_pane "$TERMINAL_PROBE" keys
wait_for_text "PROBE READY"
tm send-keys -H e9
wait_for_text "^KEY 1: 82$"
tm send-keys -H 80 61
wait_for_text "^KEY 3: 61$"
tm send-keys -H 80
wait_for_text "^KEY 4: 00 00$"
tm send-keys q
expect_clean_end 0

# In the C locale (ASCII) a byte past 7F cannot be decoded: a rejected key, not dropped.
tm kill-server
rm -f "$WORK/status" "$WORK/pid"
PANE_ENV="LC_ALL=C" start_pane "$TERMINAL_PROBE" keys
wait_for_text "PROBE READY"
tm send-keys -H e9 62
wait_for_text "^KEY 2: 62$"
tm send-keys -H e9
wait_for_text "^KEY 3: 00 00$"
tm send-keys q
expect_clean_end 0
