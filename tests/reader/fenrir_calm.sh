#!/usr/bin/env bash
# Fenrir on the idle main menu: without calm mode, the banners are read out; in calm mode
# nothing is said, and the program is not woken at all: it sleeps in its key read, so the
# silence holds for as long as the pupil does nothing (the scenario tests show the menu
# unchanged over 30 s of the program's own time).
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

start_reader c
wait_said 0 "Appuyer sur la Barre d'Espacement"
say Space "Ventoria|Pseudonymes et Vrais Noms|Qui se cache|150 noms|Lisez le Guide|Testez-vous"
stop_reader
: >"$SPOKEN"

# Context switches of every thread of the program, to the /proc files it has.
switches() {
    cat /proc/"$(cat "$WORK/korvane.pid")"/task/*/status |
        awk '/ctxt_switches/ { total += $2 } END { print total }'
}

start_reader c --calme
wait_said 0 "Appuyer sur la Barre d'Espacement"
say Space "F6 Guide F7 Leçon F8 Fiche F9 Tests F10 Score"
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
    [ "$(said_count)" = "$quiet_since" ] || fail "calm, the menu was read: $(said_since "$quiet_since")"
    sleep 0.2
done
after=$(switches)
[ "$before" = "$after" ] || fail "calm, the idle program woke up ($before -> $after context switches)"
[ ! -s "$WORK/output" ] || fail "calm, the idle program wrote $(wc -c <"$WORK/output") bytes"
