#!/usr/bin/env bash
# The tool's messages in the terminal's own encoding: its French texts and the system's names
# (a path with accented letters and one that code page 437 lacks, a name with a control
# character) as a UTF-8 terminal shows them, and with their stand-ins in the C locale.
source "$(dirname "$0")/lib.sh"
group=$(id -gn)
accented="$WORK/Élèves-œ"
mkdir "$accented"

run_tool env LC_ALL=C.UTF-8 :: preparer "$accented/4e" --groupe "$group"
expect 0 "Le dossier de la classe : $accented/4e (groupe « $group »)"
expect 0 "Reste à faire :"
expect 0 "cd $accented/4e && korvane"

# The C locale has ASCII only: the accents go, the guillemets become < and >, and a letter code
# page 437 lacks becomes "?".
run_tool env LC_ALL=C :: preparer "$accented/4f" --groupe "$group"
expect 0 "Le dossier de la classe : $WORK/Eleves-?/4f (groupe < $group >)"
expect 0 "Reste a faire :"

# A name that would act on the terminal is shown, never sent as it is.
trap_name=$'piege\033[2J'
touch "$WORK/$trap_name"
run_tool env LC_ALL=C.UTF-8 :: preparer "$WORK/$trap_name"
expect 3 "« $WORK/piege?[2J » est un fichier, pas un dossier."
if grep -q $'\033' "$WORK/complained"; then fail "an escape reached the terminal"; fi
echo "PASS: the tool's messages in the terminal's encoding"
