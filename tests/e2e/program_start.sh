#!/usr/bin/env bash
# Start and quit: the About box, then Escape and O, or Ctrl-C, each leaving the terminal as it
# was with status 11; without a usable terminal, one console line and status 8.
source "$(dirname "$0")/lib.sh"

start_pane ./korvane
quit_through_main_menu
shows "^ {11}Les auteurs vous remercient d'avoir utilisé ce programme\.$" ||
    fail "farewell not from column 12"

tm kill-server
rm -f "$WORK/status" "$WORK/pid"
start_pane ./korvane
wait_for_text "Barre d'Espacement"
tm send-keys C-c
expect_clean_end 11

# An unknown terminal type: one French line that names it, status 8, nothing drawn.
tm kill-server
rm -f "$WORK/status" "$WORK/pid"
PANE_ENV="TERM=no-such-terminal" start_pane ./korvane
expect_clean_end 8
shows "Terminal inconnu \(TERM=no-such-terminal\)" || fail "no message for an unknown TERM"

# No terminal at all (input redirected).
status=0
message=$(cd "$WORK" && ./korvane </dev/null 2>&1) || status=$?
[ "$status" = 8 ] || fail "status $status without a terminal"
grep -q "besoin d'un terminal" <<<"$message" || fail "message without a terminal: $message"
