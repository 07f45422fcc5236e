#!/usr/bin/env bash
# Fenrir started the program, so the program starts calm without being asked: on the main
# menu each move is said and nothing else, and the idle program is not woken at all (it sleeps
# in its key read, so the silence holds for as long as the pupil does nothing); a test's
# shuffle shows no names flying by, and its question follows the shuffle's notice. The pupil's
# --calme=non brings the banners back, and is kept for the next runs.
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

start_reader c
to_main_menu
expect_said_only Right "Bruit"

# Context switches of every thread of the program, to the /proc files it has.
switches() {
    cat /proc/"$(cat "$WORK/korvane.pid")"/task/*/status |
        awk '/ctxt_switches/ { total += $2 } END { print total }'
}
# Settled: what the menu's update wrote has been read, and the program waits for its key.
settled() {
    local first
    first=$(switches)
    sleep 0.3
    [ "$(switches)" = "$first" ]
}
wait_until "the program to wait for its key" settled
quiet_since=$(said_count)
before=$(switches)
record_output
deadline=$(($(date +%s) + 3))
until [ "$(date +%s)" -ge "$deadline" ]; do
    [ "$(said_count)" = "$quiet_since" ] || fail "the idle menu was read: $(said_since "$quiet_since")"
    sleep 0.2
done
after=$(switches)
[ "$before" = "$after" ] || fail "the idle program woke up ($before -> $after context switches)"
[ ! -s "$WORK/output" ] || fail "the idle program wrote $(wc -c <"$WORK/output") bytes"

# A test: the shuffle's notice, then (some 13 s later) the screen with its question, and no
# flying names in between.
expect_said_only Left "Aide"
expect_said_last Left "Score"
expect_said_only Left "Tests"
say Enter "Test portant sur:"
say 1 "Longueur du Test:"
say 1 "Mélange des Noms \.\.\."
shuffled=$FROM
wait_said "$shuffled" "Le Pseudonyme d.* est"
between=$(said_since "$shuffled" | sed -n '2,$p' | sed '/Le Pseudonyme d.* est/,$d')
[ "$(printf '%s' "$between" | grep -c .)" -le 1 ] || fail "the shuffle was read: $between"
stop_reader

# The pupil's own word: the banners are read out, in this run and the next.
: >"$SPOKEN"
start_reader c --calme=non
wait_said 0 "Appuyer sur la Barre d'Espacement"
say Space "Ventoria|Pseudonymes et Vrais Noms|Qui se cache|150 noms|Lisez le Guide|Testez-vous"
stop_reader
[ "$(cat "$WORK/KORVANE.CLM")" = 0 ] || fail "the choice was not kept: $(cat "$WORK/KORVANE.CLM")"
: >"$SPOKEN"
start_reader c
wait_said 0 "Appuyer sur la Barre d'Espacement"
say Space "Ventoria|Pseudonymes et Vrais Noms|Qui se cache|150 noms|Lisez le Guide|Testez-vous"
