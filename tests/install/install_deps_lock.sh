#!/usr/bin/env bash
# scripts/install-deps.sh while another apt holds the package lists' lock: it says so, waits
# and then installs, instead of failing at once. apt-get, dpkg-query, sudo and sleep are
# stand-ins on PATH, so that nothing is installed and no time is spent.
set -euo pipefail
source_dir=${KORVANE_SOURCE:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/scripts/deps"
cp "$source_dir/scripts/install-deps.sh" "$work/scripts/"
printf '# a list\nsl\n' >"$work/scripts/deps/build.txt"
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
# The lists' lock is held for the first two updates; every call is logged.
cat >"$work/bin/apt-get" <<'SH'
#!/bin/sh
echo "$*" >>"$FAKE_LOG"
case " $* " in
*" update "*)
  tries=$(grep -c 'update' "$FAKE_LOG" || true)
  if [ "$tries" -le "$LOCKED_UPDATES" ]; then
    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 42 (unattended-upgr)' >&2
    echo 'E: Unable to lock directory /var/lib/apt/lists/' >&2
    exit 100
  fi ;;
esac
exit "${FAKE_STATUS:-0}"
SH
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
printf '#!/bin/sh\necho "sleep $*" >>"$FAKE_LOG"\n' >"$work/bin/sleep"
chmod +x "$work/bin/"*

run() {
    : >"$work/log"
    PATH="$work/bin:$PATH" FAKE_LOG="$work/log" LOCKED_UPDATES=$1 \
        bash "$work/scripts/install-deps.sh" >"$work/out" 2>&1
}

fail() {
    echo "FAIL: $*" >&2
    echo "--- output:" >&2
    cat "$work/out" >&2
    echo "--- calls:" >&2
    cat "$work/log" >&2
    exit 1
}

# Held twice: a message naming the holder, two waits, then the install.
run 2 || fail "the install failed while the lock was held for a while"
grep -q 'Waiting for another package manager' "$work/out" || fail "no message about the wait"
grep -q 'unattended-upgr' "$work/out" || fail "the message does not name who holds the lock"
[ "$(grep -c '^sleep' "$work/log")" -eq 2 ] || fail "expected two waits"
grep -q 'install .*DPkg::Lock::Timeout\|DPkg::Lock::Timeout.* install' "$work/log" ||
    fail "apt-get install is not told to wait for dpkg's lock"
tail -n 1 "$work/log" | grep -q ' sl$' || fail "the missing package was not installed"

# Free at once: no message, no wait.
run 0 || fail "the install failed with the lock free"
grep -q 'Waiting' "$work/out" && fail "a message although nothing held the lock"
grep -q '^sleep' "$work/log" && fail "a wait although nothing held the lock"

# Another failure of the update is not waited on: it fails at once, with apt's message.
cat >"$work/bin/apt-get" <<'SH'
#!/bin/sh
echo "$*" >>"$FAKE_LOG"
echo 'E: The repository is not signed.' >&2
exit 100
SH
chmod +x "$work/bin/apt-get"
if run 0; then fail "an update that failed for another reason passed"; fi
grep -q 'not signed' "$work/out" || fail "apt's own message was not shown"
grep -q '^sleep' "$work/log" && fail "waited on a failure that is not the lock"
echo "install-deps waits for the lock"
