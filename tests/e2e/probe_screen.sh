#!/usr/bin/env bash
# Colours in the DOS order at the terminal's depth, glyphs of code page 437, and the cursor
# shapes through the terminal's own capability.
source "$(dirname "$0")/lib.sh"

start_pane "$TERMINAL_PROBE" colours
wait_for_text "PROBE READY"

# The probe draws attribute a at row 1 + (a >> 4), column 1 + 2 (a & 15).
look_of() { cell_look $((1 + ($1 >> 4))) $((1 + 2 * ($1 & 15))); }
expect_look() {
    local attribute=$1 expected=$2 actual
    actual=$(look_of "$attribute")
    [ "$actual" = "$expected" ] || fail "attribute $attribute looks '$actual', expected '$expected'"
}

case "$E2E_TERM" in
*256color)
    # The 256-colour entries nearest the VGA palette; brown is AA5500, not dark yellow.
    expect_look $((0x1E)) "fg=227 bg=19"
    expect_look $((0x06)) "fg=130 bg=16"
    expect_look $((0x4F)) "fg=231 bg=124"
    expect_look $((0x07)) "fg=248 bg=16"
    expect_look $((0x70)) "fg=16 bg=248"
    expect_look $((0x3B)) "fg=87 bg=37"
    expect_look $((0xBA)) "fg=83 bg=37 blink"
    ;;
*)
    # Eight colours: blue and red swap places, bright foregrounds are bold.
    expect_look $((0x1E)) "fg=3 bg=4 bold"
    expect_look $((0x06)) "fg=3 bg=0"
    expect_look $((0x4F)) "fg=7 bg=1 bold"
    expect_look $((0x70)) "fg=0 bg=7"
    expect_look $((0x3B)) "fg=6 bg=6 bold"
    expect_look $((0xBA)) "fg=2 bg=6 bold blink"
    ;;
esac
tm send-keys q
expect_clean_end 0

# Glyphs: box lines, shades and accented letters as their characters; in a locale that is not
# UTF-8, ASCII stand-ins.
rm -f "$WORK/status" "$WORK/pid"
tm kill-server
start_pane "$TERMINAL_PROBE" glyphs
wait_for_text "PROBE READY"
row_of() { screen_text | sed -n "$(($1 + 1))p"; }
[ "$(row_of 8)" = "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" ] || fail "box glyphs: $(row_of 8)"
[ "$(row_of 7)" = "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" ] || fail "letters and shades: $(row_of 7)"
[ "$(row_of 2)" = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" ] || fail "control glyphs: $(row_of 2)"
tm send-keys q
expect_clean_end 0

rm -f "$WORK/status" "$WORK/pid"
tm kill-server
PANE_ENV="LC_ALL=C" start_pane "$TERMINAL_PROBE" glyphs
wait_for_text "PROBE READY"
[ "$(row_of 8)" = "++++-++++++++=+++++++++++++#_||\"" ] || fail "ASCII box glyphs: $(row_of 8)"
[ "$(row_of 7)" = "aiounNao?--??!<>.:#|++++++|+++++" ] || fail "ASCII letters: $(row_of 7)"
tm send-keys q
expect_clean_end 0

# Cursor shapes: DECSCUSR where terminfo has it, the Linux console's own sequence there; the
# user's shape is given back at the end only because the program changed it.
rm -f "$WORK/status" "$WORK/pid"
tm kill-server
start_pane "$TERMINAL_PROBE" cursor
wait_for_text "PROBE READY"
tm pipe-pane -O "cat > '$WORK/output'"
tm send-keys u
wait_for_text "SHAPE U"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "underline cursor not shown"
tm send-keys b
wait_for_text "SHAPE B"
tm send-keys h
wait_for_text "SHAPE H"
[ "$(pane_flag cursor_flag)" = 0 ] || fail "cursor not hidden"
tm send-keys q
expect_clean_end 0
output=$(cat -v "$WORK/output")
occurrences() { grep -oF -- "$1" <<<"$output" | wc -l; }
case "$E2E_TERM" in
linux)
    [ "$(occurrences '^[[?2c')" -ge 1 ] && [ "$(occurrences '^[[?6c')" -ge 1 ] &&
        [ "$(occurrences '^[[?0c')" -ge 1 ] || fail "Linux console cursor shapes: $output"
    ;;
screen*) ;; # no shape capability: shown and hidden only
*)
    # The user's own shape back at the end: DECSCUSR 0.
    [ "$(occurrences '^[[4 q')" -ge 1 ] && [ "$(occurrences '^[[2 q')" -ge 1 ] &&
        [ "$(occurrences '^[[0 q')" -ge 1 ] ||
        fail "DECSCUSR cursor shapes: $output"
    ;;
esac
