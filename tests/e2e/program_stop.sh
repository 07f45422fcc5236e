#!/usr/bin/env bash
# Stopped from outside (kill -STOP) under a shell with job control: the shell takes the
# terminal and puts its own modes back. Asked to stop (kill -TSTP), the program gives the
# terminal back first and takes it again at fg. Brought back with fg, the program has its modes again
# (keys one by one, no echo) and its whole screen; continued while the shell keeps the
# terminal, it leaves the shell's prompt alone, and fg brings it back all the same.
source "$(dirname "$0")/lib.sh"

cp "$KORVANE_DATA"/KORVANE.GDE "$KORVANE_DATA"/KORVANE.AID "$KORVANE_DATA"/KORVANE.LCN "$WORK"/
ln -sf "$KORVANE_EXE" "$WORK/korvane"
printf 'PS1="shell> "\ncd %q\n' "$WORK" > "$WORK/rc"
tm start-server \; set -sg escape-time 10 \; set -g default-terminal "$E2E_TERM" \; \
    new-session -d -x 80 -y 25 "bash --noprofile --rcfile $WORK/rc -i"
wait_for_text "shell>"
tm send-keys "sh -c 'echo \$\$ > pid; exec ./korvane'" Enter
wait_for_file pid
edit_name_field

pane_modes() { stty -a -F "$(pane_flag pane_tty)"; }
program_modes() {
    local modes
    modes=$(pane_modes)
    grep -q -- "-isig" <<< "$modes" && grep -q -- "-icanon" <<< "$modes" && grep -q -- "-echo " <<< "$modes"
}
stopped() { [ "$(ps -o stat= -p "$(program_pid)" | cut -c1)" = T ]; }

kill -STOP "$(program_pid)"
wait_for_text "Stopped"
tm send-keys "fg" Enter
wait_for_no_text "Stopped"
wait_until "the program's terminal modes after fg" program_modes
wait_for_text "Saisir le Nom  F1 Aide"
tm send-keys -l "abc"
wait_for_text "Nom: abc"
tm send-keys Enter
wait_for_text "Écriture"

# Continued from outside while stopped: the shell keeps the terminal, and its lines stay; the
# program stops again by itself, as a read in the background would stop it.
kill -STOP "$(program_pid)"
wait_for_text "Stopped"
kill -CONT "$(program_pid)"
tm send-keys "echo continued-in-background" Enter
wait_for_text "^continued-in-background"
wait_until "the program to stop again" stopped
shows "Stopped" || fail "the program painted over the shell"

# Then brought back with fg: its modes and its whole screen again, and keys reach it.
tm send-keys "fg" Enter
wait_until "the program's terminal modes after fg" program_modes
wait_for_no_text "continued-in-background"
tm send-keys F6
wait_for_text "Saisir le Nom  F1 Aide"

# Asked to stop (kill -TSTP, as a shell's Ctrl-Z would): the terminal is given back before the
# stop, the shell's prompt on the user's screen with no mouse reports and no keypad mode; fg
# takes it again, as it was.
terminal_flags() {
    echo "$(pane_flag alternate_on) $(pane_flag mouse_standard_flag) $(pane_flag keypad_cursor_flag) $(pane_flag cursor_flag)"
}
# The editor's cursor comes onto its field in an update of its own, after the prompt.
cursor_shown() { [ "$(pane_flag cursor_flag)" = 1 ]; }
wait_until "the editor's cursor on its field" cursor_shown
taken=$(terminal_flags) # the Linux console has no alternate screen
kill -TSTP "$(program_pid)"
wait_for_text "Stopped"
wait_until "the program to stop" stopped
[ "$(terminal_flags)" = "0 0 0 1" ] ||
    fail "stopped without giving the terminal back (alternate, mouse, keypad, cursor): $(terminal_flags)"
shows "^shell>" || fail "no prompt while stopped"
tm send-keys "echo while-stopped" Enter
wait_for_text "^while-stopped"
tm send-keys "fg" Enter
given_again() { [ "$(terminal_flags)" = "$taken" ]; }
wait_until "the terminal taken again after fg" given_again
wait_until "the program's terminal modes after fg" program_modes
wait_for_no_text "while-stopped"
wait_for_text "Saisir le Nom  F1 Aide"
tm send-keys -l "d"
wait_for_text "Nom: dabc"
kill -KILL "$(program_pid)"
