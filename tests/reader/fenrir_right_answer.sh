#!/usr/bin/env bash
# Fenrir in a teacher's class that asks for the right answer after a wrong one: the wrong
# answer's notice is said, then the right name under it, before the next question.
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

printf 'bonne_reponse = oui\n' >"$WORK/KORVANE.INI"
start_reader c --calme
to_main_menu
for _ in 1 2 3 4; do tm send-keys -- -; done
say F9 "Test portant sur:"
say 1 "Longueur du Test:"
say 1 "Le Pseudonyme d.* est"

# The answer of a row, as Fenrir says it; a question is drawn whole once its third row holds one.
answer_on() {
    local line
    line=$(screen_row "$1")
    printf '%s' "${line:28:27}" | spoken_form
}
third_drawn() { [ -n "$(answer_on 13)" ]; }
# Answered with 1 until it was wrong with the right name on each of the two other rows: on the
# third row the name under the notice is the same text as the answer it replaces.
seen_second=""
seen_third=""
for attempt in $(seq 1 40); do
    wait_until "a whole question" third_drawn
    second=$(answer_on 12)
    third=$(answer_on 13)
    say 1 "Le Pseudonyme d.* est"
    # From the notice to the next question's sentence, in one utterance or more.
    notice=$(printf '%s\n' "$SAID" | grep -a -v '^has attribute$' |
        sed -n '/Réponse Fausse !/,/Le Pseudonyme/p' | sed '$d' | tr '\n' ' ')
    [ -n "$notice" ] || continue
    if printf '%s' "$notice" | grep -aqE "Réponse Fausse !.* 3 +$(printf '%s' "$second" | literally) *\$"; then
        seen_second=yes
    elif printf '%s' "$notice" | grep -aqE "Réponse Fausse !.* 3 +$(printf '%s' "$third" | literally) *\$"; then
        seen_third=yes
    else
        fail "the right name ('$second' or '$third') was not said with the notice: $SAID"
    fi
    if [ -n "$seen_second" ] && [ -n "$seen_third" ]; then
        echo "PASS: the right name is said with the wrong answer's notice"
        exit 0
    fi
done
fail "not wrong with the right answer on each other row in 40 answers of 1"
