#!/usr/bin/env bash
# Fenrir and the record card's fields, with a voice that takes its time: as a field's editing
# starts, its prompt is said whole, not cut short by the row that holds both name fields; the
# cursor stands on the field.
source "$E2E_LIB"
source "$(dirname "$0")/fenrir_lib.sh"
SPEECH_MS_PER_CHARACTER=5

start_reader c
to_main_menu
to_record_card

# Each field in turn: its prompt said to its end, then the cursor on its first cell.
for field in Nom Prénom; do
    say Enter "Saisir le $field F1 Aide"
    wait_until "the prompt to be said to its end or cut short" \
        grep -q "Saisir le $field" "$DONE" "$CUT"
    ! grep -q "Saisir le $field" "$CUT" || fail "the prompt was cut short: $(cat "$CUT")"
    [ "$(said_since "$FROM" | grep -c .)" -le 2 ] || fail "more than the prompt was said: $(said_since "$FROM")"
    case $field in
    Nom) column=14 ;;
    Prénom) column=63 ;;
    esac
    [ "$(tm display -p '#{cursor_y},#{cursor_x}')" = "18,$column" ] ||
        fail "the cursor is not on the field: $(tm display -p '#{cursor_y},#{cursor_x}')"
    tm send-keys -l Dupont
    wait_for_text "$field: +Dupont"
    say Enter "F6 Nom F7 Prénom"
    [ "$field" = Prénom ] || expect_said_only Right "Prénom"
done
