#!/usr/bin/env bash
# Inside GNU screen, which holds back an Escape for as long as the program it runs has mouse
# reports on (until the next key, and then sends both at once): the program asks for no mouse
# reports there, and Escape acts at once, as in tmux.
source "$(dirname "$0")/lib.sh"

command -v screen >/dev/null || fail "GNU screen is not installed (make test installs it)"
mkdir -m 700 "$WORK/screens"
# Ended with the pane: a screen that outlived a failed test would keep the program running.
echo "autodetach off" > "$WORK/screenrc"
quit_screen() {
    SCREENDIR="$WORK/screens" screen -S korvane-e2e -X quit >/dev/null 2>&1 || true
    finish
}
trap quit_screen EXIT
PANE_ENV="SCREENDIR=$WORK/screens" start_pane screen -q -S korvane-e2e -c "$WORK/screenrc" \
    sh -c './korvane; echo $? > korvane.status'
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu
[ "$(pane_flag mouse_standard_flag)$(pane_flag mouse_button_flag)$(pane_flag mouse_any_flag)" = 000 ] ||
    fail "mouse reports on inside screen"

# Escape alone, with no key after it.
tm send-keys Escape
wait_for_text "pour OUI"
tm send-keys n
wait_for_main_menu
tm send-keys F6
wait_for_text "Page: +1 sur 10"
tm send-keys Escape
wait_for_main_menu
# Escape and then a function key, as a person types them: the quit prompt, then F8 there,
# which it does not answer to (never the help page of an unknown key).
tm send-keys Escape
wait_for_text "pour OUI"
tm send-keys F8 n
wait_for_main_menu
lacks "Barre d.Espacement" || fail "a help page opened"

tm send-keys C-End
wait_for_file korvane.status
[ "$(cat "$WORK/korvane.status")" = 11 ] || fail "exit status $(cat "$WORK/korvane.status")"
