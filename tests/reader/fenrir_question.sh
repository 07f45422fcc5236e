#!/usr/bin/env bash
# Fenrir and a test: the choices, the shuffle's notice, a question with its sentence and its
# three answers, said again after the score so far, the answer's notice, the next question, a
# move on the bottom bar, the end of the test and the score line.
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

start_reader c --calme
to_main_menu
# The shortest pauses that still show each notice for a moment.
for _ in 1 2 3 4; do tm send-keys -- -; done

say F9 "Test portant sur: +, +1 Les Pseudonymes +, +2 Les Vrais Noms"
say Down "2 +Les Vrais Noms"
say Up "1 +Les Pseudonymes"
say 1 "Longueur du Test: +, +1 75 Questions +, +2 150 Questions"
say 1 "Le Pseudonyme d.* est"
echo "$SAID" | grep -q "Mélange des Noms \.\.\." || fail "the shuffle's notice was not said: $SAID"

# The question as the screen shows it: the sentence and each answer with its digit.
question_said() {
    local sentence answer line
    sentence=$(screen_row 6 | sed 's/[█▀▄░▒]//g; s/:$//' | spoken_form)
    said_matches "$FROM" "$(printf '%s' "$sentence" | literally)" ||
        fail "the sentence '$sentence' was not said: $SAID"
    for row in 11 12 13; do
        line=$(screen_row $row)
        answer=$(printf '%s' "${line:26:29}" | spoken_form)
        said_matches "$FROM" "$(printf '%s' "$answer" | literally)" ||
            fail "the answer '$answer' was not said: $SAID"
    done
}
question_said

# The score so far (F10), then Space: the question is said again; so too after the abandon
# question, refused (" Retour ", then n).
say F10 "Appuyer sur la Barre d'Espacement"
say Space "Le Pseudonyme d.* est"
expect_said_last PPage "Noir slash Blanc"
expect_said_only Right "Propos"
expect_said_only Right "Retour"
say Enter "Abandonner ce Test \?"
say n "Le Pseudonyme d.* est"

# An answer: its notice, then the next question.
say 2 "Le Pseudonyme d.* est"
echo "$SAID" | grep -qE "(Bonne Réponse|Réponse Fausse) !" || fail "no notice was said: $SAID"
question_said

# The selection starts on " Le 2ème "; a move says the next answer entry.
expect_said_last Right "3ème"
expect_said_only Left "2ème"
expect_said_only Left "1er"

# Del ends the test: its notice, then the score line.
say DC "Ce Test est Terminé !"
wait_said "$FROM" "Appuyer sur la Barre d'Espacement"
# The score line's "!" stands apart from its box's frame: Fenrir says it, not a count of the run
# of symbols it would start with the frame ("11 bang").
say Space "Score: [01] points sur 75, Hyper Nul"
# Calm, the zoom before it shows no frame, which Fenrir would read as a text of its own.
frames=$(printf '%s\n' "$SAID" | sed '/Score: /,$d' | grep -cv '[[:alnum:]]' || true)
[ "$frames" = 0 ] || fail "the zoom's frames were read: $SAID"
! grep -qE "[0-9]+ +(colon|bang)" "$SPOKEN" || fail "a sign was read with a frame: $(grep -E "[0-9]+ +(colon|bang)" "$SPOKEN")"
say Space "F6 Guide"
