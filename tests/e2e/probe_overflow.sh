#!/usr/bin/env bash
# A stack overflow still gives the terminal back: the fatal handler runs on a stack of its own.
source "$(dirname "$0")/lib.sh"

start_pane "$TERMINAL_PROBE" overflow
wait_for_text "PROBE READY"
tm send-keys o
expect_clean_end 139
