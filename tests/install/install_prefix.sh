#!/usr/bin/env bash
# cmake --install into a folder of its own: the files in their places, the program started
# from an empty folder finds its data and keeps KORVANE.CFG under XDG_CONFIG_HOME, the teacher's
# tool makes a class folder of the installed data, man finds both pages; then the installed
# files, as the manifest lists them, are all there is.
# Environment: KORVANE_BUILD (the build folder), beside those of the end-to-end tests.
source "$(dirname "$0")/lib.sh"

prefix="$WORK/prefix"
cmake --install "$KORVANE_BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }

expected="bin/korvane
bin/korvane-classe
share/applications/fr.ventoria.korvane.desktop
share/doc/korvane/LISEZMOI.txt
share/doc/korvane/README.md
share/icons/hicolor/48x48/apps/korvane.png
share/icons/hicolor/scalable/apps/korvane.svg
share/korvane/KORVANE.AID
share/korvane/KORVANE.GDE
share/korvane/KORVANE.LCN
share/man/man1/korvane-classe.1.gz
share/man/man6/korvane.6.gz
share/metainfo/fr.ventoria.korvane.metainfo.xml"
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[ "$installed" = "$expected" ] || fail "installed files:
$installed"
[ -x "$prefix/bin/korvane" ] || fail "the program is not executable"
[ -x "$prefix/bin/korvane-classe" ] || fail "the teacher's tool is not executable"

run_installed "$prefix/bin/korvane" "$WORK/config"
[ "$(MANPATH="$prefix/share/man" man -w korvane)" = "$prefix/share/man/man6/korvane.6.gz" ] ||
    fail "man -w does not find the page"
prepare_installed "$prefix/bin/korvane-classe" "$prefix/share/korvane"
[ "$(MANPATH="$prefix/share/man" man -w korvane-classe)" = \
    "$prefix/share/man/man1/korvane-classe.1.gz" ] || fail "man -w does not find the tool's page"

# The same installation moved elsewhere still finds its data beside it.
mv "$prefix" "$WORK/moved"
run_installed "$WORK/moved/bin/korvane" "$WORK/config2"
prepare_installed "$WORK/moved/bin/korvane-classe" "$WORK/moved/share/korvane"

# Nothing is installed that the manifest does not list.
mv "$WORK/moved" "$prefix"
# The manifest has no line end after its last name.
while read -r file || [ -n "$file" ]; do rm -f "$file"; done <"$KORVANE_BUILD/install_manifest.txt"
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "left after removing the manifest's files: $left"
echo "PASS: cmake --install"
