#!/usr/bin/env bash
# Colours through the multiplexers, which pass them on their own way: tmux takes 24-bit colour
# (and shows it as well as its own terminal can) where COLORTERM says so, GNU screen 4 does not,
# so that COLORTERM inherited from the terminal screen runs in is not believed there.
source "$(dirname "$0")/lib.sh"

# The top frame row's first cell: yellow on cyan.
frame_is() { [ "$(cell_look 1 0)" = "$1" ]; }
colours_case() {
    local expected=$1
    shift
    tm kill-server 2> /dev/null || true
    rm -f "$WORK/pid" "$WORK/status"
    PANE_ENV="$*" start_pane ./korvane c
    wait_for_text "Barre d'Espacement"
    wait_until "the frame as '$expected' under '$*'" frame_is "$expected"
}

colours_case "fg=227 bg=37"
colours_case "fg=255,255,85 bg=0,170,170" COLORTERM=truecolor
colours_case "fg=255,255,85 bg=0,170,170" COLORTERM=24bit
colours_case "fg=227 bg=37" COLORTERM=truecolor STY=1.pts-0.host TERM=screen-256color

# GNU screen itself, inside the pane, started from a shell that says truecolor.
if command -v screen > /dev/null; then
    colours_case "fg=3 bg=6 bold" COLORTERM=truecolor screen -q -c /dev/null
    # Ended from inside, so that screen ends with it (a killed tmux would leave it detached).
    kill -TERM "$(program_pid)"
    expect_clean_end 0
else
    echo "GNU screen is not installed: its part is skipped"
fi
