#!/usr/bin/env bash
# The Debian package installed for real with dpkg -i (as root only): korvane from an empty
# folder reaches the main menu and keeps KORVANE.CFG under XDG_CONFIG_HOME, korvane-classe makes
# a class folder of the installed data, man finds both pages; dpkg -r then leaves none of the
# package's files. However the test ends, the package is removed again. Skipped (status 77) when
# not root, or when a korvane package that the test did not install is there, which the test must
# not take away.
# Environment: KORVANE_PACKAGE_DIR (where the package test left the package), beside those of
# the end-to-end tests.
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package needs root (CI runs as root)"
    exit 77
fi
package=$(ls "$KORVANE_PACKAGE_DIR"/korvane_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || fail "no package in $KORVANE_PACKAGE_DIR"

# One package test at a time on the machine: two would install and remove the same package.
exec 8>/tmp/korvane-package-test.lock
flock -w 600 8 || fail "another package test held the lock for 10 minutes"

# dpkg waits for no one: while another installation holds its lock, try again.
dpkg_retrying() {
    local tries=0
    until dpkg "$@" >"$WORK/dpkg.log" 2>&1; do
        grep -q "lock" "$WORK/dpkg.log" || { cat "$WORK/dpkg.log" >&2; return 1; }
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || { cat "$WORK/dpkg.log" >&2; return 1; }
        sleep 1
    done
}

package_status() { dpkg-query -W -f='${db:Status-Status}' korvane 2>/dev/null || echo not-installed; }

# A run killed outright (a time-out) cannot remove what it installed: the mark that it left
# tells the next run, which removes it.
mark=/var/tmp/korvane-package-test.installed
installed=0
[ ! -e "$mark" ] || installed=1
remove_package() {
    if [ "$installed" = 1 ]; then
        dpkg_retrying --purge korvane || echo "could not remove the korvane package" >&2
        rm -f "$mark"
        installed=0
    fi
}
trap 'remove_package; finish' EXIT
trap 'exit 143' TERM INT HUP
remove_package

if [ "$(package_status)" != not-installed ]; then
    echo "SKIP: a korvane package is installed; it is left alone"
    exit 77
fi

dpkg-deb -c "$package" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$WORK/files"
installed=1
touch "$mark"
dpkg_retrying -i "$package" || fail "dpkg -i failed"
[ "$(command -v korvane)" = /usr/bin/korvane ] || fail "korvane is not /usr/bin/korvane"
run_installed korvane "$WORK/config"
[ "$(man -w korvane)" = /usr/share/man/man6/korvane.6.gz ] || fail "man -w does not find the page"
[ "$(command -v korvane-classe)" = /usr/bin/korvane-classe ] ||
    fail "korvane-classe is not /usr/bin/korvane-classe"
prepare_installed korvane-classe /usr/share/korvane
[ "$(man -w korvane-classe)" = /usr/share/man/man1/korvane-classe.1.gz ] ||
    fail "man -w does not find the tool's page"

remove_package
[ "$(package_status)" = not-installed ] || fail "the package is still known to dpkg"
while read -r file; do
    [ ! -e "$file" ] || fail "left after dpkg -r: $file"
done <"$WORK/files"
for folder in /usr/share/korvane /usr/share/doc/korvane; do
    [ ! -e "$folder" ] || fail "left after dpkg -r: $folder"
done
echo "PASS: dpkg -i, run, dpkg -r"
