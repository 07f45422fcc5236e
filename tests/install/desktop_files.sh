#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators with nothing to say.
# Argument: the folder that holds them.
set -euo pipefail
folder=${1:?usage: $0 FOLDER}
report=$(desktop-file-validate "$folder/fr.ventoria.korvane.desktop" 2>&1) &&
    [ -z "$report" ] || { echo "FAIL: desktop-file-validate: $report" >&2; exit 1; }
# The program opens its own terminal window, at the size of its screen (a terminal that the
# desktop opens for the entry has its own default size, mostly 80x24).
grep -qx 'Exec=korvane --terminal' "$folder/fr.ventoria.korvane.desktop" &&
    grep -qx 'Terminal=false' "$folder/fr.ventoria.korvane.desktop" ||
    { echo "FAIL: the entry does not open the program's own terminal window" >&2; exit 1; }
report=$(appstreamcli validate --no-net --pedantic "$folder/fr.ventoria.korvane.metainfo.xml" 2>&1) ||
    { echo "FAIL: appstreamcli: $report" >&2; exit 1; }
echo "PASS: desktop entry and metainfo"
