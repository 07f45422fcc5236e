#!/usr/bin/env bash
# The program in a real terminal emulator under a virtual X server, as a user starts it there:
# a screenshot of its About box must show the VGA colours exactly (screen_colours.py says how
# it looks). Argument: the terminal (konsole, gnome-terminal, xterm, kitty, alacritty, stterm,
# xfce4-terminal). A terminal that is not installed is skipped (status 77), with a message;
# scripts/deps/test-x11.txt lists what the test needs.
#
# Environment (set by CTest): KORVANE_EXE, KORVANE_DATA, and KORVANE_SHOTS, the folder that
# keeps the last screenshot of each terminal (x11-colours-TERMINAL.png).
set -euo pipefail
TERMINAL=${1:?usage: $0 TERMINAL}
HERE=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP ($TERMINAL): $*"
    exit 77
}
command -v "$TERMINAL" >/dev/null || skip "$TERMINAL is not installed (scripts/install-deps.sh test-x11)"
for tool in Xvfb import convert dbus-daemon python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test-x11)"
done

WORK=$(mktemp -d)
SHOT="${KORVANE_SHOTS:-$WORK}/x11-colours-$TERMINAL.png"
pids=()
finish() {
    # Each process this test started, by its id; then what the private bus started for it.
    [ ! -s "$WORK/pid" ] || kill "$(cat "$WORK/pid")" 2>/dev/null || true
    local pid
    for pid in "${pids[@]}"; do
        kill $(pgrep -P "$pid" 2>/dev/null) 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap finish EXIT
fail() {
    echo "FAIL ($TERMINAL): $*" >&2
    exit 1
}

cp "$KORVANE_DATA"/KORVANE.GDE "$KORVANE_DATA"/KORVANE.AID "$KORVANE_DATA"/KORVANE.LCN "$WORK"/
ln -s "$KORVANE_EXE" "$WORK/korvane"
mkdir -p "$WORK/home"
chmod 700 "$WORK/home" # a runtime folder, as Qt wants it
# As a user starts it from the terminal's shell: what the terminal says of itself, then the
# program, quiet (no sound device is needed) and in colour.
cat > "$WORK/run.sh" << EOS
cd '$WORK'
echo "TERM=\$TERM COLORTERM=\${COLORTERM:-}" > terminal.txt
echo \$\$ > pid.part && mv pid.part pid
exec ./korvane c
EOS

# Nothing of the surroundings this test runs in: the terminal says what it says itself.
unset COLORTERM TMUX STY VTE_VERSION KONSOLE_VERSION WAYLAND_DISPLAY
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache"
export XDG_RUNTIME_DIR="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share"
export LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 LIBGL_ALWAYS_SOFTWARE=1

exec {display_fd}> "$WORK/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
pids+=($!)
exec {display_fd}>&-
tries=0
until [ -s "$WORK/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || fail "the X server did not start: $(cat "$WORK/xvfb.log")"
    sleep 0.05
done
export DISPLAY=":$(head -n 1 "$WORK/display")"
# A session bus of its own, for the terminals that need one (gnome-terminal, xfce4, konsole).
dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$WORK/bus" \
    > "$WORK/bus.txt"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"
pids+=("$(sed -n 2p "$WORK/bus.txt")")

# Each at 90 x 30 cells, so that the program's 80 x 25 fit whatever the window's borders.
case "$TERMINAL" in
xterm) xterm -fa Monospace -fs 11 -geometry 90x30 -e sh "$WORK/run.sh" & ;;
konsole) konsole --nofork -p TerminalColumns=90 -p TerminalRows=30 -e sh "$WORK/run.sh" & ;;
gnome-terminal) gnome-terminal --wait --geometry=90x30 -- sh "$WORK/run.sh" & ;;
kitty) kitty -o initial_window_width=90c -o initial_window_height=30c \
    -o remember_window_size=no sh "$WORK/run.sh" & ;;
alacritty) alacritty -o window.dimensions.columns=90 -o window.dimensions.lines=30 \
    -e sh "$WORK/run.sh" & ;;
stterm) stterm -g 90x30 -e sh "$WORK/run.sh" & ;;
xfce4-terminal) xfce4-terminal --disable-server --geometry=90x30 -x sh "$WORK/run.sh" & ;;
*) fail "no way known to start $TERMINAL" ;;
esac
pids+=($!)

tries=0
until [ -s "$WORK/pid" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || fail "the program did not start in $TERMINAL"
    sleep 0.05
done
started=$(date +%s%N)
echo "$TERMINAL: $(cat "$WORK/terminal.txt")"

# Polled until the colours are right, and still right once the program has stopped waiting
# for the terminal's answer about its palette (half a second at most): a palette the
# terminal does not take must not pass for one that it shows.
tries=0
until import -window root "$SHOT" 2> /dev/null &&
    python3 "$HERE/screen_colours.py" "$SHOT" > "$WORK/measured" &&
    [ $(($(date +%s%N) - started)) -gt 1000000000 ]; do
    tries=$((tries + 1))
    if [ "$tries" -ge 150 ]; then
        cat "$WORK/measured" >&2
        fail "the About box does not show the VGA colours (screenshot: $SHOT)"
    fi
    sleep 0.2
done
cat "$WORK/measured"
