#!/usr/bin/env bash
# Started from the desktop's menu (gio launch of the installed desktop entry, under Xvfb), the
# program's terminal window holds its 80x25 screen and shows the About box: in gnome-terminal,
# the system's chosen terminal (x-terminal-emulator), and in xterm, the only terminal found.
# Skipped (status 77) without Xvfb, gio or ImageMagick, or without either terminal; a missing
# terminal is skipped with a message.
# Environment: KORVANE_BUILD (the build folder), beside those of the end-to-end tests.
source "$(dirname "$0")/lib.sh"

for tool in Xvfb gio import convert python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

gio=$(command -v gio)
prefix="$WORK/prefix"
cmake --install "$KORVANE_BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
entry="$prefix/share/applications/fr.ventoria.korvane.desktop"

# Everything started here carries a mark, so that nothing is left running.
MARK="KORVANE_DESKTOP_TEST=$$"
export "${MARK?}"
marked() { { grep -lzxF "$MARK" /proc/[0-9]*/environ || true; } 2>/dev/null | cut -d/ -f3; }
cleanup() {
    local pid
    for pid in $(marked); do [ "$pid" = $$ ] || kill -KILL "$pid" 2>/dev/null || true; done
    finish
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$WORK/display" 2>/dev/null &
wait_until "the X display" test -s "$WORK/display"
export DISPLAY=":$(cat "$WORK/display")"
mkdir -p "$WORK/home" "$WORK/config" "$WORK/menu"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" SDL_AUDIODRIVER=dummy
# A folder without data files: the installed ones are used, as from a desktop's session.
cd "$WORK/menu"

# The installed program running in a terminal: "pid rows columns" of its window.
program_window() {
    python3 - "$prefix/bin/korvane" <<'EOF'
import fcntl, os, struct, sys, termios
for pid in filter(str.isdigit, os.listdir('/proc')):
    try:
        if os.readlink(f'/proc/{pid}/exe') != sys.argv[1]:
            continue
        if not os.readlink(f'/proc/{pid}/fd/0').startswith('/dev/pts/'):
            continue
        fd = os.open(f'/proc/{pid}/fd/0', os.O_RDONLY | os.O_NOCTTY)
        rows, columns = struct.unpack('hhhh', fcntl.ioctl(fd, termios.TIOCGWINSZ, bytes(8)))[:2]
        print(pid, rows, columns)
    except OSError:
        pass
EOF
}
has_window() { [ -n "$(program_window)" ]; }
window_fits() { program_window | awk '$2 >= 25 && $3 >= 80 { found = 1 } END { exit !found }'; }
# The About box on the screen: the program's cyan backdrop covers a good part of it (a window
# too small for the screen shows a few lines of text instead).
about_box_shown() {
    import -window root "$WORK/screen.png" 2>/dev/null || return 1
    convert "$WORK/screen.png" rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
cyan = sum(1 for i in range(0, len(data), 3)
           if data[i] < 0x40 and data[i + 1] > 0x80 and data[i + 2] > 0x80
           and abs(data[i + 1] - data[i + 2]) < 0x30)
sys.exit(0 if cyan * 20 > len(data) // 3 else 1)'
}
program_gone() { ! has_window; }

# launch TERMINAL FOLDER: the entry started from the menu with only that folder's programs to
# be found, as a desktop whose one terminal is that one.
launch() {
    local terminal=$1 folder=$2
    PATH="$folder" "$gio" launch "$entry" || fail "gio launch failed ($terminal)"
    wait_until "the program in a $terminal window" has_window
    wait_until "a $terminal window of 80x25 cells (it is $(program_window | cut -d' ' -f2-))" \
        window_fits
    wait_until "the About box in $terminal" about_box_shown
    cp "$WORK/screen.png" "$WORK/$terminal.png"
    kill -TERM "$(program_window | cut -d' ' -f1)"
    wait_until "the program to end in $terminal" program_gone
    echo "PASS: from the menu in $terminal"
}

ran=0
if command -v gnome-terminal >/dev/null && command -v dbus-daemon >/dev/null; then
    bus=$(dbus-daemon --session --fork --print-address 1)
    export DBUS_SESSION_BUS_ADDRESS=$bus
    mkdir -p "$WORK/gnome"
    ln -s "$prefix/bin/korvane" "$WORK/gnome/korvane"
    ln -s "$(command -v gnome-terminal)" "$WORK/gnome/gnome-terminal"
    chosen=$(command -v gnome-terminal.wrapper || command -v gnome-terminal)
    ln -s "$chosen" "$WORK/gnome/x-terminal-emulator"
    launch gnome-terminal "$WORK/gnome"
    ran=$((ran + 1))
else
    echo "SKIP: gnome-terminal (or dbus-daemon) is not installed"
fi
if command -v xterm >/dev/null; then
    mkdir -p "$WORK/xterm"
    ln -s "$prefix/bin/korvane" "$WORK/xterm/korvane"
    ln -s "$(command -v xterm)" "$WORK/xterm/xterm"
    launch xterm "$WORK/xterm"
    ran=$((ran + 1))
else
    echo "SKIP: xterm is not installed"
fi
[ "$ran" -gt 0 ] || exit 77
