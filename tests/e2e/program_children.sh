#!/usr/bin/env bash
# What the program starts: a sound mode under an X display with no session bus leaves no
# process behind (the audio library would start a bus of its own), and what the audio library
# starts when the user asks for a bus to be started (DBUS_SESSION_BUS_ADDRESS=autolaunch:)
# blocks no signal, so that SIGTERM stops it. Every process the program starts carries a mark
# in its environment. Skipped (status 77) without Xvfb or dbus-launch.
source "$(dirname "$0")/lib.sh"

for tool in Xvfb dbus-launch; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

MARK="KORVANE_E2E_MARK=children-$$"
# The processes that carry the mark, as /proc paths.
marked() {
    { grep -lzxF "$MARK" /proc/[0-9]*/environ || true; } 2>/dev/null | sed 's,/environ$,,'
}
describe() {
    local process
    for process in $(marked); do
        echo "$(tr '\0' ' ' <"$process/cmdline" 2>/dev/null) ($(grep SigBlk "$process/status" 2>/dev/null))"
    done
}
none_marked() { [ -z "$(marked)" ]; }
a_bus_started() { [[ "$(describe)" == *dbus-launch* ]]; }

cleanup() {
    local process
    for process in $(marked); do kill -KILL "${process#/proc/}" 2>/dev/null || true; done
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
    finish
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
wait_until "the X display" test -s "$WORK/display"
export DISPLAY=":$(cat "$WORK/display")"
# No session bus: none in the environment, none in the runtime folder.
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$WORK/runtime" "$WORK/home"
chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime" HOME="$WORK/home" SDL_AUDIODRIVER=dummy

# Without an argument and without KORVANE.CFG the start-up buzzes: the audio library is loaded.
run_and_quit() {
    start_pane ./korvane
    quit_through_main_menu
}

PANE_ENV="$MARK" run_and_quit
wait_until "the program's processes to be gone" none_marked ||
    fail "left running: $(describe)"

tm kill-server
rm -f "$WORK/status" "$WORK/pid" "$WORK/KORVANE.CFG"
SOCKET="korvane-e2e-$$-bus"
PANE_ENV="$MARK DBUS_SESSION_BUS_ADDRESS=autolaunch:" run_and_quit
wait_until "the bus the user asked for" a_bus_started
for process in $(marked); do
    blocked=$(awk '/^SigBlk:/ {print $2}' "$process/status" 2>/dev/null || true)
    [ -z "$blocked" ] || [ "$blocked" = 0000000000000000 ] ||
        fail "started with signals blocked: $(describe)"
    kill -TERM "${process#/proc/}" 2>/dev/null || true
done
wait_until "SIGTERM to end what the audio library started" none_marked ||
    fail "SIGTERM did not end: $(describe)"
echo "PASS: nothing the program starts outlives it or blocks a signal"
