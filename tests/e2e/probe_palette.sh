#!/usr/bin/env bash
# Where the terminal can set its palette (xterm: ccc, initc, oc), entries 16-31 get the VGA
# colours exactly for as long as the program runs, and the user's palette is given back.
source "$(dirname "$0")/lib.sh"

PANE_HOLD=1 start_pane "$TERMINAL_PROBE" colours
record_output
release_pane
wait_for_text "PROBE READY"
look=$(cell_look $((1 + (0x1E >> 4))) $((1 + 2 * (0x1E & 15))))
[ "$look" = "fg=30 bg=17" ] || fail "yellow on blue looks '$look', expected entries 30 on 17"
tm send-keys q
expect_clean_end 0
output=$(cat -v "$WORK/output")
for entry in '4;22;rgb:AA/55/00' '4;17;rgb:00/00/AA' '4;23;rgb:AA/AA/AA' '4;31;rgb:FF/FF/FF'; do
    [[ "$output" == *"^[]$entry"* ]] || fail "palette entry $entry not set: $output"
done
[[ "$output" == *'^[]104^G'* ]] || fail "user's palette not given back"
