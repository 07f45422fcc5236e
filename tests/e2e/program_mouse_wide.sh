#!/usr/bin/env bash
# The mouse in a window wider than 95 columns: an X10 report's column byte is then 0x7F or
# more, the byte of Backspace among them, and the report is still one click.
source "$(dirname "$0")/lib.sh"

# 120 columns: the screen starts at terminal column 20.
PANE_WIDTH=120 start_pane ./korvane
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu
tm send-keys F6
wait_for_text "Page: +1 sur 10"
# Terminal column 94 (the byte 33 + 94 = 0x7F) is the screen's column 74, the top bar's F5:
# the viewer is left, with no help page opened for a Backspace.
click 0 94
wait_for_main_menu
# Past it, bytes above 0x7F: terminal column 99 is the screen's last, F5 again, which leaves
# the Lesson too.
tm send-keys F7
wait_for_text "Page: +1 sur 15"
click 0 99
wait_for_main_menu

tm send-keys C-End
expect_clean_end 11
