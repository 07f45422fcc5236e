# Helpers of the teacher's tool's tests: a working folder that every user may go through, the
# tool installed in it beside the data files (as the package places them), and the checks.
set -euo pipefail
: "${KORVANE_CLASS_TOOL:?}" "${KORVANE_DATA:?}"
WORK=$(mktemp -d /tmp/korvane-classe-e2e-XXXXXX)
chmod 755 "$WORK"
mkdir -p "$WORK/inst/bin" "$WORK/inst/share/korvane"
cp "$KORVANE_CLASS_TOOL" "$WORK/inst/bin/korvane-classe"
cp "$KORVANE_DATA"/KORVANE.GDE "$KORVANE_DATA"/KORVANE.AID "$KORVANE_DATA"/KORVANE.LCN \
    "$WORK/inst/share/korvane/"
chmod -R a+rX "$WORK/inst"
TOOL="$WORK/inst/bin/korvane-classe"

CLEANUPS=()
finish() {
    local step
    for step in "${CLEANUPS[@]}"; do eval "$step" >/dev/null 2>&1 || true; done
    rm -rf "$WORK"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run_tool [COMMAND PREFIX...] :: ARGS...: runs the tool (as the prefix says: runuser, env...)
# from the working folder; its status in STATUS, its output in SAID, its errors in COMPLAINED.
run_tool() {
    local prefix=()
    while [ "$1" != :: ]; do prefix+=("$1"); shift; done
    shift
    STATUS=0
    (cd "$WORK" && "${prefix[@]}" "$TOOL" "$@") >"$WORK/said" 2>"$WORK/complained" || STATUS=$?
    SAID=$(cat "$WORK/said")
    COMPLAINED=$(cat "$WORK/complained")
}

# expect STATUS TEXT: the last run ended so, and said TEXT (output or errors).
expect() {
    [ "$STATUS" = "$1" ] || fail "status $STATUS, expected $1; said: $SAID; errors: $COMPLAINED"
    grep -qF -- "$2" <<<"$SAID$COMPLAINED" ||
        fail "\"$2\" not said; said: $SAID; errors: $COMPLAINED"
}

# rights PATH: owner, group and bits, as "owner:group:mode".
rights() { stat -c '%U:%G:%a' "$1"; }
