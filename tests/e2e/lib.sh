# Helpers of the end-to-end tests, sourced by each test script. Each test runs its own tmux
# server (-L, no configuration file, a short escape-time) in a working folder of its own, and
# waits by polling the screen, never by fixed sleeps.
#
# Environment (set by CTest): KORVANE_EXE, KORVANE_DATA (the data folder), TERMINAL_PROBE,
# CAPTURE_CELLS. First argument of every test: the TERM to run under.
set -euo pipefail

E2E_TERM=${1:?usage: $0 TERM}
SOCKET="korvane-e2e-$$"
WORK=$(mktemp -d)
export LC_ALL=C.UTF-8
# The program's own tmux server, not the session the tests were started from: inside GNU screen
# the program would leave the mouse alone, and the colours a test expects follow its TERM and
# PANE_ENV, not the terminal it was run from.
unset STY COLORTERM

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

finish() {
    tm kill-server >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap finish EXIT

fail() {
    echo "FAIL ($E2E_TERM): $*" >&2
    echo "--- screen:" >&2
    tm capture-pane -p >&2 2>/dev/null || true
    exit 1
}

command -v tmux >/dev/null || fail "tmux is not installed (make test installs it)"

# start_pane [VAR=value...] PROGRAM [ARGS...]: runs the program in the pane's terminal, as a
# user would from a shell: the terminal modes are recorded before and after it, then its
# exit status; the pane stays open afterwards so that its state can be read.
#
# With PANE_DIR set, the program runs in that folder instead, which is left as it is (no data
# files, no program put there): an installed program started from wherever the user is.
start_pane() {
    local width=${PANE_WIDTH:-80} height=${PANE_HEIGHT:-25}
    if [ -z "${PANE_DIR:-}" ]; then
        cp "$KORVANE_DATA"/KORVANE.GDE "$KORVANE_DATA"/KORVANE.AID "$KORVANE_DATA"/KORVANE.LCN "$WORK"/
        ln -sf "$KORVANE_EXE" "$WORK/korvane"
    fi
    {
        echo "cd '$WORK'"
        echo "stty -g > stty.before"
        # With PANE_HOLD set, the program starts only once release_pane is called, so that
        # everything it writes can be recorded from its first byte.
        [ -z "${PANE_HOLD:-}" ] || echo "until [ -e go ]; do sleep 0.01; done"
        echo "date +%s%N > started"
        [ -z "${PANE_DIR:-}" ] || printf 'cd %q\n' "$PANE_DIR"
        printf 'env %s sh -c '\''echo $$ > "$0"; exec "$@"'\'' %q' "${PANE_ENV:-}" "$WORK/pid"
        printf ' %q' "$@"
        echo
        echo "status=\$?; cd '$WORK'"
        echo 'echo $status > status.part; stty -g > stty.after; mv status.part status'
        echo 'exec sleep 100000'
    } > "$WORK/run.sh"
    tm start-server \; set -sg escape-time 10 \; set -g default-terminal "$E2E_TERM" \; \
        new-session -d -x "$width" -y "$height" "bash --norc --noprofile $WORK/run.sh"
    [ -n "${PANE_HOLD:-}" ] || wait_for_file pid
}

# record_output: everything the pane's program writes from now on goes to $WORK/output.
record_output() { tm pipe-pane -O "cat > '$WORK/output'"; }
release_pane() {
    touch "$WORK/go"
    wait_for_file pid
}

screen_text() { tm capture-pane -p; }
screen_colours() { tm capture-pane -p -e; }

# wait_until DESCRIPTION COMMAND...: polls until the command succeeds (20 s at most).
wait_until() {
    local description=$1
    shift
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 400 ] || fail "timed out waiting for $description"
        sleep 0.05
    done
}

shows() { screen_text | grep -qE -- "$1"; }
wait_for_text() { wait_until "text /$1/" shows "$1"; }
wait_for_file() { wait_until "file $1" test -e "$WORK/$1"; }

lacks() { ! screen_text | grep -qE -- "$1"; }
wait_for_no_text() { wait_until "text /$1/ to go" lacks "$1"; }

highlighted() { screen_colours | "$CAPTURE_CELLS" highlighted "$1"; }
highlight_is() { [ "$(highlighted "$1")" = "$2" ]; }
wait_for_highlight() { wait_until "highlight '$2' on row $1" highlight_is "$1" "$2"; }

cell_look() { screen_colours | "$CAPTURE_CELLS" cell "$1" "$2"; }

program_pid() { cat "$WORK/pid"; }
pane_flag() { tm display -p "#{$1}"; }

# The program has ended: its status is as expected, the terminal modes are those it started
# with, the alternate screen is left and the cursor shown.
expect_clean_end() {
    local expected_status=$1
    wait_for_file status
    local status
    status=$(cat "$WORK/status")
    [ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
        fail "terminal modes changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"
    [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
    [ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor left hidden"
    [ "$(pane_flag keypad_cursor_flag)" = 0 ] || fail "cursor keys left in keypad mode"
    [ "$(pane_flag mouse_any_flag)$(pane_flag mouse_standard_flag)$(pane_flag mouse_button_flag)" = 000 ] ||
        fail "mouse reports left on"
}

# click ROW COLUMN (a press and a release), wheel_up ROW COLUMN, wheel_down ROW COLUMN: the
# pane's terminal reports the mouse as a terminal does (X10 encoding, 0-based cells).
character() { printf "\\$(printf '%03o' "$1")"; }
mouse_report() {
    tm send-keys -l "$(printf '\033[M')$(character "$1")$(character $((33 + $3)))$(character $((33 + $2)))"
}
click() {
    mouse_report 32 "$1" "$2" # press
    mouse_report 35 "$1" "$2" # release
}
wheel_up() { mouse_report 96 "$1" "$2"; }
wheel_down() { mouse_report 97 "$1" "$2"; }

# The main menu's bottom bar (its help page names the same keys, but not in one row).
main_menu="F6  Guide +F7  Leçon"
menu_shown() { shows "$main_menu" && lacks "Barre d.Espacement"; }
wait_for_main_menu() { wait_until "the main menu" menu_shown; }

# From the About box of a program just started to the main menu, and out through its question
# (Escape, then O): a normal end, in the first run's mode (colour with sound, 11).
quit_through_main_menu() {
    wait_for_text "Barre d'Espacement"
    tm send-keys Space
    wait_for_main_menu
    tm send-keys Escape
    wait_for_text "pour OUI"
    tm send-keys O
    expect_clean_end 11
}

# From the About box of a program just started, through the menu and the record card, to the
# Nom field being edited.
edit_name_field() {
    wait_for_text "Barre d'Espacement"
    tm send-keys Space
    wait_for_main_menu
    tm send-keys F8
    wait_for_text "Fichier: KORVANE.SCR"
    tm send-keys F6
    wait_for_text "Saisir le Nom  F1 Aide"
}
