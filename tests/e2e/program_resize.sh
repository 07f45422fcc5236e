#!/usr/bin/env bash
# A terminal too small shows the notice and the program keeps running; large enough again,
# the screen comes back whole; in a larger terminal the screen is centred.
source "$(dirname "$0")/lib.sh"

start_pane ./korvane
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu

tm resize-window -x 70 -y 20
wait_for_text "80 colonnes et 25 lignes"
lacks "$main_menu" || fail "screen drawn in a terminal too small"
# Keys still work meanwhile: F2 switches the sound, seen once the screen is back.
tm send-keys F2
tm resize-window -x 80 -y 25
wait_for_text "F2  Bruit"
wait_for_main_menu
lacks "80 colonnes" || fail "notice left on the screen"

tm resize-window -x 100 -y 31
wait_for_text "^ {10}    F1  Aide"
first_line=$(screen_text | grep -n "F1  Aide" | cut -d: -f1)
[ "$first_line" = 4 ] || fail "top bar on line $first_line, expected 4 (3 rows above)"

tm send-keys C-End
expect_clean_end 10
