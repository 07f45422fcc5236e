#!/usr/bin/env bash
# Fenrir and the key bars: the About box read, the main menu named by its title, then each move
# of the selection says the new entry's label (along a bar, that alone; onto the other bar, the label last, cutting short the
# bar Fenrir starts to read as the cursor reaches that row), and the quit question is said.
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

start_reader c --calme
wait_said 0 "KORVANE V\. 1\.00 .*Pseudonymes et Vrais Noms"
wait_said 0 "Appuyer sur la Barre d'Espacement"

# The main menu's new text is read, its title and date line first; the hidden cursor stands on
# F1's label.
say Space "F6 Guide F7 Leçon F8 Fiche F9 Tests F10 Score"
said_first "KORVANE +V\. 1\.00 +Date:" "F1 Aide"

# Along the top bar: the label alone (of " A Propos ", its last word).
expect_said_only Right "Bruit"
expect_said_only Right "Noir slash Blanc"
expect_said_only Right "Propos"
expect_said_only Right "Retour"
# Onto the bottom bar and back, by every key that crosses.
expect_said_last Right "Guide"
expect_said_only Right "Leçon"
expect_said_last Up "Bruit"
expect_said_last Down "Leçon"
expect_said_last Home "Aide"
expect_said_last End "Score"
expect_said_last PPage "Retour"
expect_said_last NPage "Score"
expect_said_only Left "Tests"
expect_said_only Left "Fiche"
expect_said_last Up "Noir slash Blanc"
expect_said_only Right "Propos"
expect_said_only Right "Retour"

# Enter on " Retour ": the quit question with its instruction; N keeps the menu.
say Enter "Retourner au Système \?"
said_matches "$FROM" "Appuyer sur O ou o pour OUI ou sur N ou n ou Échappe pour NON" ||
    fail "the instruction was not said: $SAID"
say n "F6 Guide F7 Leçon F8 Fiche F9 Tests F10 Score"
said_first "KORVANE +V\. 1\.00 +Date:" "F6 Guide"
say Enter "Retourner au Système \?"
tm send-keys o
wait_for_file status
