#!/usr/bin/env bash
# Every key the program uses, sent by tmux as a terminal would, arrives as its DOS code; the
# type-ahead keeps extended keys whole; Ctrl-C is Ctrl-Break; the terminal is given back.
source "$(dirname "$0")/lib.sh"

start_pane "$TERMINAL_PROBE" keys
wait_for_text "PROBE READY"

count=0
expect_key() {
    local expected=$1
    shift
    tm send-keys "$@"
    count=$((count + 1))
    wait_for_text "^KEY $count: $expected\$"
}

expect_key "00 3B" F1
expect_key "00 3C" F2
expect_key "00 3D" F3
expect_key "00 3E" F4
expect_key "00 3F" F5
expect_key "00 40" F6
expect_key "00 41" F7
expect_key "00 42" F8
expect_key "00 43" F9
expect_key "00 44" F10
expect_key "00 48" Up
expect_key "00 50" Down
expect_key "00 4B" Left
expect_key "00 4D" Right
expect_key "00 47" Home
expect_key "00 4F" End
expect_key "00 49" PPage
expect_key "00 51" NPage
expect_key "00 52" IC
expect_key "00 53" DC
expect_key "00 75" C-End
expect_key "1B" Escape
expect_key "0D" Enter
expect_key "08" BSpace
expect_key "09" Tab
expect_key "20" Space
expect_key "61" a
expect_key "82" -l "é"
expect_key "87" -l "ç"
expect_key "90" -l "É"
expect_key "00 00" -l "€"
# A letter and a combining accent, as decomposed text comes: the accented letter.
expect_key "82" -l "$(printf 'e\314\201')"
expect_key "87" -l "$(printf 'c\314\247')"
# Alt with a character comes as an Escape and the character in one write: one key that no
# screen accepts, not an Escape.
expect_key "00 00" M-l
expect_key "00 00" M-2
expect_key "00 00" M-x
expect_key "1B" Escape
expect_key "6C" l

# Keys typed faster than they are read come out in order, each extended key whole.
tm send-keys F6 x End
count=$((count + 3))
wait_for_text "^KEY $count: 00 4F\$"

# A byte that is not UTF-8 is one rejected key; the bytes after it all arrive.
tm send-keys -H e9 61 62 63
count=$((count + 4))
wait_for_text "^KEY $count: 63\$"
expect_key "00 00" -H 80
expect_key "00 00" -H e2 82
expect_key "64" -l d

# Ctrl-C right after a bad byte still breaks.
tm send-keys -H e9 03
expect_clean_end 42
