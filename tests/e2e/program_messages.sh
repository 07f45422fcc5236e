#!/usr/bin/env bash
# Where the program's messages go: what the user must see (no terminal, a bad command line, a
# missing data file) on standard error, whatever standard output is; what was asked for (the
# usage text, the version, the memory report) on standard output, its failure to get there
# told on standard error with a status that says so; a hard-copy terminal named as one.
source "$(dirname "$0")/lib.sh"

# In a terminal, standard output into a file: the message on the screen, none in the file.
start_pane bash -c './korvane c > out.txt'
expect_clean_end 8
wait_for_text "besoin d'un terminal"
[ ! -s "$WORK/out.txt" ] || fail "message in the file: $(cat "$WORK/out.txt")"

# Standard output into a pipe that closes at once: the message, and no SIGPIPE.
tm kill-server
rm -f "$WORK/status" "$WORK/pid"
start_pane bash -c './korvane c | true; exit ${PIPESTATUS[0]}'
expect_clean_end 8
wait_for_text "besoin d'un terminal"

# A hard-copy terminal (it prints on paper) is known, and refused as such.
for hard_copy in diablo tty33; do
    tm kill-server
    rm -f "$WORK/status" "$WORK/pid"
    PANE_ENV="TERM=$hard_copy" start_pane ./korvane c
    expect_clean_end 8
    wait_for_text "Le terminal \(TERM=$hard_copy\) imprime sur papier"
    lacks "Terminal inconnu" || fail "$hard_copy called unknown"
done

# Without a terminal: each stream gets its own.
cd "$WORK"
check_streams() { # EXPECTED_STATUS STDOUT_PATTERN STDERR_PATTERN COMMAND...
    local expected=$1 out_pattern=$2 err_pattern=$3 status=0
    shift 3
    "$@" >"$WORK/stdout" 2>"$WORK/stderr" </dev/null || status=$?
    [ "$status" = "$expected" ] || fail "$*: status $status, expected $expected"
    if [ -z "$out_pattern" ]; then
        [ ! -s "$WORK/stdout" ] || fail "$*: on standard output: $(cat "$WORK/stdout")"
    else
        grep -q -- "$out_pattern" "$WORK/stdout" || fail "$*: standard output: $(cat "$WORK/stdout")"
    fi
    if [ -z "$err_pattern" ]; then
        [ ! -s "$WORK/stderr" ] || fail "$*: on standard error: $(cat "$WORK/stderr")"
    else
        grep -q -- "$err_pattern" "$WORK/stderr" || fail "$*: standard error: $(cat "$WORK/stderr")"
    fi
}
usage_line=$(sed -n 14p "$KORVANE_DATA/KORVANE.GDE" | iconv -f CP437 -t UTF-8 | tr -d '\r')
check_streams 8 "" "besoin d'un terminal" ./korvane c
check_streams 0 "^korvane [0-9]" "" ./korvane --version
check_streams 0 "$usage_line" "" ./korvane --help
check_streams 2 "" "$usage_line" ./korvane xyz
mkdir -p "$WORK/class"
cp "$KORVANE_DATA/KORVANE.GDE" "$WORK/class/"
(cd "$WORK/class" && check_streams 3 "" "Fichier: KORVANE.AID Absent" ../korvane c)

# What was asked for but could not be written: said, with a failing status.
for request in --help --version; do
    status=0
    message=$(./korvane "$request" 2>&1 >/dev/full) || status=$?
    [ "$status" = 7 ] || fail "$request > /dev/full: status $status"
    grep -q "korvane : erreur d'écriture" <<<"$message" || fail "$request > /dev/full: '$message'"
done
status=0
message=$(./korvane m 2>&1 >/dev/full) || status=$?
[ "$status" = 6 ] || fail "m > /dev/full: status $status"
[ -n "$message" ] || fail "m > /dev/full: no message"
echo "PASS: messages on the streams they belong to"
