# Helpers of the screen-reader tests, sourced after tests/e2e/lib.sh: the program runs inside
# Fenrir in its PTY mode (fenrir -e) in the test's tmux pane, with sound off, no remote socket,
# and its generic speech command pointed at a script that appends each utterance to a file, a
# line an utterance. Fenrir keeps some keys for itself in that mode (F1-F3, F5-F8, Escape,
# Ctrl+End); the tests reach those actions through the bars, as a pupil with Fenrir would.
if ! command -v fenrir >/dev/null; then
    echo "SKIP: fenrir is not installed (scripts/install-deps.sh test installs it)"
    exit 77
fi
SPOKEN="$WORK/spoken.txt"
CUT="$WORK/cut.txt"
DONE="$WORK/done.txt"
: >"$SPOKEN"
: >"$CUT"
: >"$DONE"

# Fenrir and the program it runs are gone before the working folder is: Fenrir outlives its
# pane for a moment, and its speech command writes into the folder.
stop_reader() {
    tm kill-server >/dev/null 2>&1 || true
    local pid tries
    for file in "$WORK/korvane.pid" "$WORK/pid"; do
        [ -s "$file" ] || continue
        pid=$(cat "$file")
        kill "$pid" 2>/dev/null || true
        tries=0
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
            sleep 0.05
            tries=$((tries + 1))
        done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -f "$WORK/korvane.pid" "$WORK/pid"
}
# On a failure, what was said last goes beside the screen.
trap '[ $? -eq 0 ] || { echo "--- said last:" >&2; tail -n 12 "$SPOKEN" | cut -c1-400 >&2; }; stop_reader; finish' EXIT

# start_reader [ARGS...]: KORVANE with these arguments, read by Fenrir.
start_reader() {
    cp "$KORVANE_DATA"/KORVANE.GDE "$KORVANE_DATA"/KORVANE.AID "$KORVANE_DATA"/KORVANE.LCN "$WORK"/
    ln -sf "$KORVANE_EXE" "$WORK/korvane"
    if [ -z "${SPEECH_MS_PER_CHARACTER:-}" ]; then
        cat >"$WORK/speak.sh" <<SPEAK
#!/bin/sh
printf '%s\n' "\$(printf '%s' "\$1" | tr '\n' ' ')" >> '$SPOKEN'
SPEAK
    else
        # A voice that takes its time: each utterance lasts as long as its characters take to
        # say; one that Fenrir cuts short (its next utterance interrupts it) goes to $CUT too, one
        # said to its end to $DONE.
        cat >"$WORK/speak.sh" <<SPEAK
#!/bin/bash
text=\$(printf '%s' "\$1" | tr '\n' ' ')
printf '%s\n' "\$text" >> '$SPOKEN'
trap 'kill \$! 2>/dev/null; printf "%s\\n" "\$text" >> "$CUT"; exit 0' TERM
sleep "\$(awk -v n=\${#text} 'BEGIN { printf "%.3f", n * $SPEECH_MS_PER_CHARACTER / 1000 }')" &
wait \$!
printf '%s\n' "\$text" >> '$DONE'
SPEAK
    fi
    {
        echo '#!/bin/sh'
        echo "cd '$WORK'"
        echo 'echo $$ > korvane.pid.part; mv korvane.pid.part korvane.pid'
        printf 'exec ./korvane'
        [ $# -eq 0 ] || printf ' %q' "$@"
        echo
    } >"$WORK/program.sh"
    chmod +x "$WORK/speak.sh" "$WORK/program.sh"
    PANE_HEIGHT=26 start_pane fenrir -e -s /etc/fenrirscreenreader/settings/settings-pty.conf \
        -o "sound#enabled=False;remote#enable=False;speech#driver=genericDriver;speech#genericSpeechCommand=$WORK/speak.sh fenrirText;general#shell=$WORK/program.sh"
    wait_for_file korvane.pid
}

said_count() { wc -l <"$SPOKEN"; }
# What was said after the first FROM utterances, without Fenrir's "has attribute".
said_since() { tail -n +$(($1 + 1)) "$SPOKEN" | grep -v '^has attribute$' || true; }
said_matches() { said_since "$1" | grep -qE -- "$2"; }
# wait_said FROM PATTERN: until something said after FROM matches (extended regex).
wait_said() {
    wait_until "Fenrir to say /$2/" said_matches "$1" "$2"
}
last_said() { said_since "$1" | tail -1; }

# say KEY PATTERN: sends the key (tmux key name), waits until Fenrir says something that
# matches; SAID then holds everything said since the key, a line an utterance.
say() {
    local from
    from=$(said_count)
    echo "key $1" >&2
    tm send-keys "$1"
    wait_said "$from" "$2"
    SAID=$(said_since "$from")
    FROM=$from
    # With TRANSCRIPT set, each key and what Fenrir said of it go there too.
    [ -z "${TRANSCRIPT:-}" ] || printf '[%s]\n%s\n' "$1" "$SAID" >>"$TRANSCRIPT"
}

# expect_said_only KEY TEXT: the key has Fenrir say exactly TEXT and nothing else. (Fenrir
# starts the character under the cursor first and cuts it off at once with the word; a fast
# speech command may still log that one character.)
expect_said_only() {
    say "$1" "^$2\$"
    local words
    words=$(printf '%s\n' "$SAID" | grep -vx -- "${2:0:1}" || true)
    [ "$words" = "$2" ] || fail "after $1 Fenrir said: $SAID (expected only: $2)"
}

# expect_said_last KEY TEXT: what Fenrir says of the key ends with exactly TEXT.
expect_said_last() {
    say "$1" "^$2\$"
    [ "$(last_said "$FROM")" = "$2" ] || fail "after $1 Fenrir ended with: $(last_said "$FROM") (expected: $2)"
}

# said_first FIRST THEN: since the last key, FIRST (an extended regex) was said before THEN.
said_first() {
    local text before after
    text=$(printf '%s\n' "$SAID" | tr '\n' ' ')
    before=$(printf '%s' "$text" | grep -boE -- "$1" | head -1 | cut -d: -f1 || true)
    after=$(printf '%s' "$text" | grep -boE -- "$2" | head -1 | cut -d: -f1 || true)
    [ -n "$before" ] && [ -n "$after" ] && [ "$before" -lt "$after" ] ||
        fail "/$1/ was not said before /$2/: $SAID"
}

# The screen's text of a row, as the pane shows it.
screen_row() { screen_text | sed -n "$(($1 + 1))p"; }

# A text as Fenrir says it at its usual punctuation level ("-" is "dash", "/" "slash"),
# blanks run together: the way to look for a text of the screen in what was said.
spoken_form() { sed 's/-/ dash /g; s|/| slash |g; s/  */ /g; s/^ //; s/ $//'; }
# A text as an extended regular expression that matches only itself.
literally() { sed 's/[][\.*^$?+(){}|]/\\&/g'; }

# The routes the tests take. From the About box to the main menu, whose new text is read.
to_main_menu() {
    wait_said 0 "Appuyer sur la Barre d'Espacement"
    say Space "F6 Guide F7 Leçon F8 Fiche F9 Tests F10 Score"
}
# From the main menu (" Aide " selected) along the bottom bar to " Fiche ", each move saying its
# entry, the record card named by its file line, then the selection onto " Nom ".
to_record_card() {
    expect_said_last Left "Score"
    expect_said_only Left "Tests"
    expect_said_only Left "Fiche"
    say Enter "Fichier: KORVANE\.SCR"
    expect_said_last Up "Nom"
}
