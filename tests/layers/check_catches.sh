#!/usr/bin/env bash
# The include check on a small tree: it passes the allowed directions and names each file and
# line that goes the wrong way.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/platform" "$tree/src/console" "$tree/src/ui" "$tree/src/quiz" \
    "$tree/src/record_card" "$tree/src/reading" "$tree/src/shell"
printf '#include "platform/video.h"\n#include "korvane_version.h"\n' > "$tree/src/console/cells.cpp"
printf '#include "console/cells.h"\n' > "$tree/src/ui/prompts.cpp"
printf '#include "quiz/score.h"\n#include "ui/prompts.h"\n' > "$tree/src/record_card/sheet.cpp"
printf '#include "record_card/sheet.h"\n#include "reading/viewer.h"\n' > "$tree/src/shell/menu.cpp"
mkdir -p "$tree/src/platform/terminal" "$tree/src/platform/web"
printf '#include "platform/video.h"\n#include "platform/terminal/state.h"\n' \
    > "$tree/src/platform/terminal/video.cpp"
bash "$check" "$tree/src" || { echo "an allowed tree was refused"; exit 1; }

printf '\n#include "ui/prompts.h"\n' >> "$tree/src/console/cells.cpp"
printf '#include "record_card/sheet.h"\n' > "$tree/src/quiz/score.cpp"
printf '#include "quiz/score.h"\n' > "$tree/src/reading/viewer.cpp"
printf '#include "shell/menu.h"\n' > "$tree/src/platform/video.cpp"
printf '#include "platform/terminal/state.h"\n' > "$tree/src/platform/web/keys.cpp"
if output=$(bash "$check" "$tree/src"); then
    echo "the check passed a tree with upward includes"
    exit 1
fi
echo "$output"
for expected in "src/console/cells.cpp:4:" "src/quiz/score.cpp:1:" "src/reading/viewer.cpp:1:" \
    "src/platform/video.cpp:1:" "src/platform/web/keys.cpp:1:" "5 include(s)"; do
    grep -qF "$expected" <<< "$output" || { echo "missing: $expected"; exit 1; }
done
