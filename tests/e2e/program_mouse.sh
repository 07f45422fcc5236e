#!/usr/bin/env bash
# The mouse, beyond the keyboard: a click on a bar entry is its function key, the wheel turns
# the viewer's pages, a click elsewhere does nothing; mouse reports end with the program.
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
tm send-keys C-End
expect_clean_end 10
