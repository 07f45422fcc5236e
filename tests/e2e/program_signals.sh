#!/usr/bin/env bash
# Signals from outside: SIGTERM and SIGHUP quit in the orderly way (configuration written,
# status ui_mode), SIGINT is a Ctrl-Break; every other signal that ends a program gives the
# terminal back and then takes its default course, in the bytes the normal way out sends.
# Second argument: the signal.
source "$(dirname "$0")/lib.sh"
SIGNAL=${2:?usage: $0 TERM SIGNAL}

PANE_HOLD=1 start_pane ./korvane
record_output
release_pane
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu
kill -s "$SIGNAL" "$(program_pid)"

case "$SIGNAL" in
TERM | HUP | INT)
    expect_clean_end 11
    [ -e "$WORK/KORVANE.CFG" ] || fail "configuration not written"
    shows "Les auteurs vous remercient" || fail "no farewell"
    ;;
*) expect_clean_end $((128 + $(kill -l "$SIGNAL"))) ;;
esac
# The terminal's delays ($<2> in vt100's strings) are never sent, on the way out either.
! grep -qF '$<' "$WORK/output" || fail "a delay sent as text: $(grep -aoF '$<' "$WORK/output" | head -1)"

# Before the screen is taken (here during the buzz for a missing data file) there is no mode to
# end with and nothing to give back: SIGTERM and SIGHUP end with their own status, as their
# default action would, never with Ctrl-C's.
catches() { (((0x$(awk '/^SigCgt:/ {print $2}' "/proc/$(program_pid)/status") >> ($1 - 1)) & 1)); }
if [ "$SIGNAL" = TERM ] || [ "$SIGNAL" = HUP ]; then
    tm kill-server
    rm -rf "$WORK/status" "$WORK/pid" "$WORK/class"
    mkdir "$WORK/class"
    cp "$KORVANE_DATA/KORVANE.GDE" "$WORK/class/"
    PANE_DIR="$WORK/class" start_pane "$WORK/korvane"
    wait_until "the program's handler of SIG$SIGNAL" catches "$(kill -l "$SIGNAL")"
    kill -s "$SIGNAL" "$(program_pid)"
    expect_clean_end $((128 + $(kill -l "$SIGNAL")))
    lacks "Absent" || fail "the start-up went on after SIG$SIGNAL"
fi

# The orderly quit never waits for a key that nobody may press: with a configuration file
# that cannot be written, the quit's notice gives way to a second pass of the quit.
if [ "$SIGNAL" = TERM ]; then
    tm kill-server
    rm -rf "$WORK/status" "$WORK/pid" "$WORK/KORVANE.CFG"
    mkdir "$WORK/KORVANE.CFG"
    start_pane ./korvane
    wait_for_text "Barre d'Espacement"
    tm send-keys Space
    wait_for_main_menu
    kill -s TERM "$(program_pid)"
    expect_clean_end 11
fi
