# Helpers of the installation tests, on top of the end-to-end ones: an installed program
# started from an empty folder, driven to the main menu and out again.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# run_installed PROGRAM CONFIG_HOME: starts PROGRAM (a path, or a name found in PATH) in an
# empty folder with XDG_CONFIG_HOME=CONFIG_HOME and HOME in a folder of its own, goes from the
# About box to the main menu, leaves with Escape and O, and checks that the run ended with
# status 11, wrote KORVANE.CFG (one blank) in CONFIG_HOME/korvane and nothing in the empty
# folder nor in HOME.
run_installed() {
    local program=$1 config_home=$2
    local empty="$WORK/empty" home="$WORK/home"
    rm -rf "$empty" "$home" "$WORK/status" "$WORK/pid"
    mkdir -p "$empty" "$home"
    tm kill-server >/dev/null 2>&1 || true
    # A server of its own for each run: one just killed may still hold its socket a moment,
    # and a new server started on it exits at once.
    INSTALL_RUNS=$((${INSTALL_RUNS:-0} + 1))
    SOCKET="korvane-install-$$-$INSTALL_RUNS"
    PANE_DIR="$empty" PANE_ENV="XDG_CONFIG_HOME=$config_home HOME=$home SDL_AUDIODRIVER=dummy" \
        start_pane "$program"
    wait_for_text "Barre d'Espacement"
    shows "KORVANE" || fail "no About box"
    quit_through_main_menu
    [ "$(cat "$config_home/korvane/KORVANE.CFG" 2>/dev/null)" = " " ] ||
        fail "KORVANE.CFG not written in $config_home/korvane"
    [ -z "$(ls -A "$empty")" ] || fail "files left in the current folder: $(ls -A "$empty")"
    [ -z "$(ls -A "$home")" ] || fail "files left in HOME: $(ls -A "$home")"
}

# prepare_installed TOOL DATA: the installed teacher's tool makes a class folder for the user's
# own group, from an empty folder: it ends with status 0, and the folder holds the installed data
# files of DATA byte for byte, a KORVANE.INI, and is group-writable and setgid.
prepare_installed() {
    local tool=$1 data=$2 folder="$WORK/classe-$RANDOM" report status=0 name
    report=$(cd "$WORK" && "$tool" preparer "$folder" --groupe "$(id -gn)" 2>&1) || status=$?
    [ "$status" = 0 ] || fail "korvane-classe preparer ended with status $status: $report"
    for name in KORVANE.GDE KORVANE.AID KORVANE.LCN; do
        cmp -s "$data/$name" "$folder/$name" || fail "$name is not the installed one: $report"
    done
    grep -q '^examen = non$' "$folder/KORVANE.INI" || fail "no KORVANE.INI written: $report"
    [ "$(stat -c %A "$folder" | cut -c5-7)" = rws ] || fail "folder $(stat -c %A "$folder")"
    grep -qF "copié de $(cd "$data" && pwd -P)" <<<"$report" || fail "report: $report"
}
