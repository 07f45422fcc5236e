#!/usr/bin/env bash
# The mouse, beyond the keyboard: a click on a bar entry is its function key, the wheel turns
# the viewer's pages, a click elsewhere does nothing; every press acts once and at once,
# however long the button is held; mouse reports end with the program.
source "$(dirname "$0")/lib.sh"

start_pane ./korvane
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu

click 12 40 # the backdrop: nothing
click 24 20 # F7, the Lesson
wait_for_text "Page: +1 sur 15"
wheel_down 12 40
wait_for_text "Page: +2 sur 15"
wheel_down 12 40
wait_for_text "Page: +3 sur 15"
wheel_up 12 40
wait_for_text "Page: +2 sur 15"
click 24 36 # F8, the first page
wait_for_text "Page: +1 sur 15"
click 0 70 # F5, back to the main menu
wait_for_main_menu
click 0 25 # F2, the sound off
wait_for_text "F2  Bruit"

# The Guide's F6 entry (row 24, column 8) at human speed: the button held 0 to 150 ms, in the
# X10 encoding and in the SGR one (1-based cells, release ends in m). The hold is the input
# itself, not a wait for the program.
sgr_report() { tm send-keys -l "$(printf '\033[<')$1"; }
tm send-keys F6
wait_for_text "Page: +1 sur 10"
page=1
for hold in 0 0.03 0.05 0.08 0.15; do
    mouse_report 32 24 8
    sleep "$hold"
    mouse_report 35 24 8
    page=$((page + 1))
    wait_for_text "Page: +$page sur 10"
done
for hold in 0 0.05 0.15; do
    sgr_report "0;9;25M"
    sleep "$hold"
    sgr_report "0;9;25m"
    page=$((page + 1))
    wait_for_text "Page: +$page sur 10"
done
# A press acts before its release comes.
mouse_report 32 24 8
page=$((page + 1))
wait_for_text "Page: 10 sur 10"
mouse_report 35 24 8
tm send-keys Escape
wait_for_main_menu

tm send-keys C-End
expect_clean_end 10
