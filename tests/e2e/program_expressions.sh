#!/usr/bin/env bash
# Descriptions whose strings without parameters hold expressions (d220's op, ctrm's sgr0 and
# bold, wy350-w's sgr0 keep state in variables): the terminal gets them worked out, never an
# expression's own text, from the first screen to the end.
source "$(dirname "$0")/lib.sh"

# tmux knows nothing of these terminals' own sequences: what the program sent is looked at,
# not the pane.
sent() { grep -aq -- "$1" "$WORK/output"; }
wait_for_sent() { wait_until "'$1' sent" sent "$1"; }

PANE_HOLD=1 start_pane ./korvane c
record_output
release_pane
wait_for_sent "Barre d'Espacement"
tm send-keys Space
wait_for_sent "Guide"
tm send-keys Escape
wait_for_sent "pour OUI"
tm send-keys O
wait_for_file status
[ "$(cat "$WORK/status")" = 10 ] || fail "exit status $(cat "$WORK/status")"
expression=$(grep -aoE '%[?{gPpt;e]' "$WORK/output" | head -1 || true)
[ -z "$expression" ] || fail "an expression sent as text ('$expression'): $(cat -v "$WORK/output" | head -c 300)"
