#!/usr/bin/env bash
# Fenrir and the help pages: the main menu's page read line by line names its keys in order
# (no column of one line read into the other's); a letter the program does not have, typed in a
# field of the record card, opens the editor's help, whose first lines say why.
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

start_reader c
to_main_menu

# " Aide " is selected: Enter opens the menu's help, read as it comes, then its prompt.
say Enter "Appuyer sur la Barre d'Espacement"
keys=$(printf '%s\n' "$SAID" | tr ' ' '\n' | grep -xE 'F[0-9]+' | tr '\n' ' ')
[ "$keys" = "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 " ] || fail "the help's keys were read as: $keys"
say Space "F6 Guide"

# To the card (" Fiche "), the Nom field, then the letter œ.
to_record_card
say Enter "Saisir le Nom F1 Aide"
say "œ" "Appuyer sur la Barre d'Espacement"
said_matches "$FROM" "SAISIE.*Une lettre que le programme n'a pas sonne et ouvre cette aide" ||
    fail "the editor's help did not say why: $SAID"
