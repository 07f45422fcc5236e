#!/usr/bin/env bash
# Bytes that are not UTF-8 in what is typed: each bad byte is one rejected key and everything
# after it arrives; Ctrl-C breaks through anything, a long stream of random bytes included.
source "$(dirname "$0")/lib.sh"

open_name_field() {
    start_pane ./korvane
    edit_name_field
}
restart() {
    tm kill-server
    rm -f "$WORK/status" "$WORK/pid"
}

# A Latin-1 e acute is one rejected key: it sounds and opens the editor's help at once (the
# help empties the type-ahead, as it should). Closed, the field takes abc and a UTF-8 e acute.
open_name_field
tm send-keys -H e9
wait_for_text "SAISIE"
tm send-keys Space
wait_for_text "Saisir le Nom  F1 Aide"
tm send-keys -H 61 62 63 c3 a9
wait_for_text "Nom: abcé"
tm send-keys Enter
wait_for_text "Écriture"
tm send-keys F5
wait_for_text "Nom: abcé"
tm send-keys C-End
expect_clean_end 11

# A bad byte right before Ctrl-C: the break still comes through, and quits.
restart
open_name_field
tm send-keys -H e9 03
expect_clean_end 11
shows "Les auteurs vous remercient" || fail "no farewell"

# Ten kilobytes of random bytes (Ctrl-C left out, a fixed seed), then Ctrl-C.
restart
open_name_field
hex=$(awk 'BEGIN { srand(12); for (i = 0; i < 10240; ) { b = int(rand() * 256); if (b != 3) { printf "%02x ", b; i++ } } }')
set -f
words=($hex)
set +f
for ((i = 0; i < ${#words[@]}; i += 512)); do
    tm send-keys -H "${words[@]:i:512}"
done
tm send-keys C-c
wait_for_file status
status=$(cat "$WORK/status")
case "$status" in
10 | 11) expect_clean_end "$status" ;;
*) fail "exit status $status after the random bytes" ;;
esac
