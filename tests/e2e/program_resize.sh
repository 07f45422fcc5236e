#!/usr/bin/env bash
# A terminal too small shows the notice and the program keeps running, deaf to every key but
# Ctrl-C (a key acting on a screen nobody sees would act unseen); large enough again, the
# screen comes back whole; in a larger terminal the screen is centred.
source "$(dirname "$0")/lib.sh"

start_pane ./korvane
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu

tm resize-window -x 70 -y 20
wait_for_text "80 colonnes et 25 lignes"
lacks "$main_menu" || fail "screen drawn in a terminal too small"
# Keys typed meanwhile are read and dropped: F2 would switch the sound, F6 open the Guide.
bytes_read() { awk '$1 == "rchar:" { print $2 }' "/proc/$(program_pid)/io"; }
has_read() { [ "$(bytes_read)" -ge "$1" ]; }
before=$(bytes_read)
tm send-keys F2 F6 a
wait_until "the keys to be read" has_read $((before + 9)) # ESC O Q, ESC [ 1 7 ~, a
tm resize-window -x 80 -y 25
wait_for_main_menu
lacks "80 colonnes" || fail "notice left on the screen"
shows "F2  Calme" || fail "a key typed under the notice switched the sound"
lacks "Page: " || fail "a key typed under the notice opened the Guide"

# Ctrl-C still breaks through the notice: the orderly quit.
tm resize-window -x 70 -y 20
wait_for_text "80 colonnes et 25 lignes"
tm send-keys C-c
expect_clean_end 11
[ -e "$WORK/KORVANE.CFG" ] || fail "configuration not written"
tm kill-server
rm -f "$WORK/status" "$WORK/pid"
start_pane ./korvane
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu

tm resize-window -x 100 -y 31
wait_for_text "^ {10}    F1  Aide"
first_line=$(screen_text | grep -n "F1  Aide" | cut -d: -f1)
[ "$first_line" = 4 ] || fail "top bar on line $first_line, expected 4 (3 rows above)"

tm send-keys C-End
expect_clean_end 11
