#!/usr/bin/env bash
# Fenrir and the record card: each field says its prompt as its editing starts; and the Guide:
# its first page read whole, then each page turned.
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"

start_reader c --calme
to_main_menu
to_record_card

# The name field: its prompt; the card again, with the name.
say Enter "Saisir le Nom F1 Aide"
tm send-keys -l Dupont
wait_for_text "Nom: Dupont"
say Enter "F6 Nom F7 Prénom"
say Enter "Saisir le Nom F1 Aide"
say Enter "F6 Nom F7 Prénom"
expect_said_only Right "Prénom"
say Enter "Saisir le Prénom F1 Aide"
tm send-keys -l Léa
wait_for_text "Prénom: Léa"
say Enter "F6 Nom F7 Prénom"

# Back to the menu through " Retour ", then the Guide.
expect_said_only Left "Nom"
expect_said_last Left "Retour"
# The menu again, named by its title, which the card showed too.
say Enter "F6 Guide F7 Leçon F8 Fiche F9 Tests F10 Score"
said_first "KORVANE +V\. 1\.00 +Date:" "F6 Guide"
expect_said_only Left "Leçon"
expect_said_only Left "Guide"
say Enter "QU'EST dash CE QU'UN PSEUDONYME"
said_matches "$FROM" "GUIDE +Page: 1 sur 10" || fail "the page's number was not said: $SAID"
say Space "LANCER LE PROGRAMME"
said_matches "$FROM" "Page: 2 sur 10" || fail "the page's number was not said: $SAID"
say Space "LES SORTES DE PSEUDONYMES"
