#!/usr/bin/env bash
# A description that says the palette can be set (xterm-256color) inside tmux, which takes
# palette entries but never reads them back: entries 16-31 are tried, and once tmux has answered
# the device attributes without a word about the palette, the cells are in the nearest of the
# 256 colours and the sixteen entries are given back, each on its own; the user's other entries
# are never reset.
source "$(dirname "$0")/lib.sh"

PANE_HOLD=1 start_pane "$TERMINAL_PROBE" colours
record_output
release_pane
wait_for_text "PROBE READY"
yellow_on_blue() { [ "$(cell_look $((1 + (0x1E >> 4))) $((1 + 2 * (0x1E & 15))))" = "fg=227 bg=19" ]; }
wait_until "yellow on blue in the nearest colours" yellow_on_blue
tm send-keys q
expect_clean_end 0
output=$(cat -v "$WORK/output")
for entry in '4;22;rgb:AA/55/00' '4;17;rgb:00/00/AA' '4;23;rgb:AA/AA/AA' '4;31;rgb:FF/FF/FF'; do
    [[ "$output" == *"^[]$entry"* ]] || fail "palette entry $entry not tried: $output"
done
[[ "$output" == *'^[]4;22;?^G^[[c'* ]] || fail "the palette not read back"
for entry in $(seq 16 31); do
    [[ "$output" == *"^[]104;$entry^G"* ]] || fail "palette entry $entry not given back"
done
[[ "$output" != *'^[]104^G'* ]] || fail "the user's whole palette reset"
