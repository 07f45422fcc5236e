#!/usr/bin/env bash
# The editor's cursor shape reaches the terminal while the editor runs, not at the end:
# underline in insert mode, block in overwrite mode (Ins), by DECSCUSR where the terminal
# understands it, by the Linux console's own sequence there; at the end the user's own shape
# comes back. A terminal that knows no shapes only shows and hides the cursor. Second argument:
# "tmux" (the program sees that it runs inside tmux, which understands DECSCUSR whatever TERM
# says) or "alone" (TMUX unset: only TERM tells).
source "$(dirname "$0")/lib.sh"
WHERE=${2:-tmux}
[ "$WHERE" = tmux ] || PANE_ENV="-u TMUX"

case "$WHERE:$E2E_TERM" in
*:linux) insert=$'\e[?2c' overwrite=$'\e[?6c' user=$'\e[?0c' ;;
alone:screen*) insert="" overwrite="" user="" ;;
*) insert=$'\e[4 q' overwrite=$'\e[2 q' user=$'\e[0 q' ;;
esac
written() { LC_ALL=C grep -qaF -- "$1" "$WORK/output"; }
# Every shape sequence written so far, one a line, as cat -v shows them.
shapes() { LC_ALL=C grep -aoE $'\e\\[([0-9] q|\\?[0-9]c)' "$WORK/output" | cat -v || true; }
last_shape() { shapes | tail -n 1; }
cursor_shown() { [ "$(pane_flag cursor_flag)" = 1 ]; }

edit_name() {
    PANE_HOLD=1 start_pane ./korvane
    record_output
    release_pane
    edit_name_field
    wait_until "the cursor shown in the field" cursor_shown
}

edit_name
if [ -n "$insert" ]; then
    wait_until "the underline cursor while inserting" written "$insert"
    [ "$(last_shape)" = "$(cat -v <<<"$insert")" ] || fail "shapes: $(shapes)"
    tm send-keys IC
    wait_until "the block cursor while overwriting" written "$overwrite"
    [ "$(last_shape)" = "$(cat -v <<<"$overwrite")" ] || fail "shapes: $(shapes)"
fi
tm send-keys Enter
wait_for_text "Écriture"
tm send-keys C-End
expect_clean_end 11
if [ -n "$user" ]; then
    [ "$(last_shape)" = "$(cat -v <<<"$user")" ] || fail "the user's shape not given back: $(shapes)"
else
    [ -z "$(shapes)" ] || fail "shape sequences sent to a terminal that knows none: $(shapes)"
fi

# A fatal signal while the shape is changed gives the user's shape back as well.
if [ -n "$user" ]; then
    tm kill-server
    rm -f "$WORK/status" "$WORK/pid" "$WORK/go" "$WORK/output"
    edit_name
    wait_until "the underline cursor while inserting" written "$insert"
    kill -s SEGV "$(program_pid)"
    expect_clean_end 139
    [ "$(last_shape)" = "$(cat -v <<<"$user")" ] ||
        fail "the user's shape not given back after SIGSEGV: $(shapes)"
fi
