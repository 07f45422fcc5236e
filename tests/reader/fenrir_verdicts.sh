#!/usr/bin/env bash
# Fenrir and the answers at pause factor 0, where an answer's tone takes no time and the next
# question follows at once: each answer's verdict is still said, before the next question (in a
# sound mode, where a tone of no length waits for nothing).
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

start_reader n
to_main_menu
tm send-keys 0
expect_said_last Left "Score"
expect_said_only Left "Tests"
say Enter "Test portant sur:"
say 1 "Longueur du Test:"
say 1 "Le Pseudonyme d.* est"
for key in 1 2 3 2; do
    say "$key" "Le Pseudonyme d.* est"
    printf '%s\n' "$SAID" | sed '/Le Pseudonyme d.* est/,$d' | grep -qE "(Bonne Réponse|Réponse Fausse) !" ||
        fail "after $key no verdict was said before the next question: $SAID"
done
