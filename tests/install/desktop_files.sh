#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators with nothing to say.
# Argument: the folder that holds them.
set -euo pipefail
folder=${1:?usage: $0 FOLDER}
report=$(desktop-file-validate "$folder/fr.ventoria.korvane.desktop" 2>&1) &&
    [ -z "$report" ] || { echo "FAIL: desktop-file-validate: $report" >&2; exit 1; }
grep -qx 'Terminal=true' "$folder/fr.ventoria.korvane.desktop" ||
    { echo "FAIL: the entry does not open a terminal" >&2; exit 1; }
report=$(appstreamcli validate --no-net --pedantic "$folder/fr.ventoria.korvane.metainfo.xml" 2>&1) ||
    { echo "FAIL: appstreamcli: $report" >&2; exit 1; }
echo "PASS: desktop entry and metainfo"
