#!/usr/bin/env bash
# korvane-classe preparer as a teacher, the pupils, someone outside the class and the
# administrator use it, with real users of a real group: the folder made for the group, the
# refusals that change nothing, the mending of a sheet an earlier version left to its pupil
# alone, and what the class may and may not do in the folder afterwards. Root only (it makes
# its users and group, named kvtest..., and removes them); skipped otherwise.
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the users and the group of a class need root to be made (CI runs as root)"
    exit 77
fi
source "$(dirname "$0")/lib.sh"

tag=$$
class="kvtestc$tag"
teacher="kvtestt$tag" pupil1="kvtesta$tag" pupil2="kvtestb$tag"
outsider="kvtesto$tag"
# The system's user and group lists are locked while another program changes them (another
# test making its users): try again while they are.
retrying() {
    local tries=0
    until "$@" 2>"$WORK/account.log"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] && grep -qi "lock" "$WORK/account.log" ||
            fail "$*: $(cat "$WORK/account.log")"
        sleep 0.1
    done
}
retrying groupadd "$class"
CLEANUPS+=("(retrying groupdel $class)")
for user in "$teacher" "$pupil1" "$pupil2" "$outsider"; do
    retrying useradd --no-create-home --shell /bin/sh "$user"
    CLEANUPS=("(retrying userdel $user)" "${CLEANUPS[@]}")
done
for user in "$teacher" "$pupil1" "$pupil2"; do retrying usermod -aG "$class" "$user"; done
as() { local user=$1; shift; runuser -u "$user" -- "$@"; }

# The teacher's own place, and the class folder made there.
base="$WORK/enseignant"
mkdir "$base"
chown "$teacher:$teacher" "$base"
folder="$base/4b"
run_tool runuser -u "$teacher" -- :: preparer "$folder" --groupe "$class"
expect 0 "  - le dossier : créé, au groupe « $class », droits rwxrwsr-t"
expect 0 "ajoutez les élèves au groupe « $class » ; pour chaque élève :"
expect 0 "    Ses membres : $teacher, $pupil1, $pupil2."
expect 0 "sudo adduser IDENTIFIANT $class"
[ "$(rights "$folder")" = "$teacher:$class:3775" ] || fail "folder $(rights "$folder")"
for name in KORVANE.GDE KORVANE.AID KORVANE.LCN KORVANE.INI; do
    [ "$(rights "$folder/$name")" = "$teacher:$class:644" ] || fail "$name $(rights "$folder/$name")"
done
before=$(ls -la "$folder")

# Refused, and nothing changes.
run_tool runuser -u "$outsider" -- :: preparer "$folder"
expect 5 "vous n'êtes pas dans le groupe « $class »."
expect 5 "sudo adduser $outsider $class"
run_tool runuser -u "$outsider" -- :: preparer "$folder" --groupe "$outsider"
expect 6 "le dossier « $folder » est à $teacher."
run_tool runuser -u "$teacher" -- :: preparer "$folder" --groupe "kvtestx$tag"
expect 4 "le groupe « kvtestx$tag » n'existe pas."
# Added to the group after the session began: the session is not in it yet.
run_tool setpriv --reuid="$teacher" --regid="$teacher" --groups="$(id -g "$teacher")" -- \
    :: preparer "$base/4c" --groupe "$class"
expect 5 "Reconnectez-vous"
[ ! -e "$base/4c" ] || fail "a folder was made by a refused run"
[ "$(ls -la "$folder")" = "$before" ] || fail "a refused run changed the folder"

# A sheet saved by a pupil as an earlier version did (umask 022: the pupil's alone), and a link
# that a pupil puts among the sheets, to a file that is none of the class's.
as "$pupil1" sh -c "umask 022; printf 'fiche 1\r\n' > '$folder/KORVANE.SCR'"
secret="$WORK/secret"
echo "root's" >"$secret"
chmod 600 "$secret"
as "$pupil1" ln -s "$secret" "$folder/piege.scr"
run_tool runuser -u "$teacher" -- :: preparer "$folder"
expect 6 "  KORVANE.SCR (à $pupil1)"
expect 6 "sudo korvane-classe preparer $folder --groupe $class"
expect 6 "Rien n'a été changé."
[ "$(rights "$folder/KORVANE.SCR")" = "$pupil1:$class:644" ] || fail "a refused run mended"

# The administrator mends it, for the teacher.
run_tool env SUDO_UID="$(id -u "$teacher")" :: preparer "$folder"
expect 0 "  - KORVANE.SCR : rendu modifiable par le groupe (fiches de notes)"
expect 0 "  - piege.scr : un lien, laissé tel quel"
[ "$(rights "$folder/KORVANE.SCR")" = "$pupil1:$class:664" ] || fail "not mended"
[ "$(rights "$secret")" = "root:root:600" ] || fail "the link was followed: $(rights "$secret")"

# What the class may do there now: another pupil adds a sheet to it; what any pupil creates
# stays the group's; none removes or changes the teacher's settings.
as "$pupil2" sh -c "printf 'fiche 2\r\n' >> '$folder/KORVANE.SCR'" || fail "pupil 2 cannot add"
[ "$(cat "$folder/KORVANE.SCR")" = $'fiche 1\r\nfiche 2\r' ] || fail "sheets: $(cat "$folder/KORVANE.SCR")"
as "$pupil2" sh -c "umask 002; echo x > '$folder/NOTES.SCR'"
[ "$(rights "$folder/NOTES.SCR")" = "$pupil2:$class:664" ] || fail "$(rights "$folder/NOTES.SCR")"
if as "$pupil2" rm -f "$folder/KORVANE.INI" 2>/dev/null; then fail "a pupil removed KORVANE.INI"; fi
if as "$pupil2" sh -c "echo 'examen = non' >> '$folder/KORVANE.INI'" 2>/dev/null; then
    fail "a pupil changed KORVANE.INI"
fi
if as "$pupil2" rm -f "$folder/KORVANE.SCR" 2>/dev/null; then fail "a pupil removed a sheet"; fi
as "$teacher" sh -c "echo 'examen = oui' >> '$folder/KORVANE.INI'" || fail "the teacher cannot edit"

# A new folder made through sudo is the teacher's, files and all; one under a folder closed to
# the pupils says how to open the way.
run_tool env SUDO_UID="$(id -u "$teacher")" :: preparer "$base/4d" --groupe "$class"
expect 0 "  - KORVANE.INI : écrit"
[ "$(rights "$base/4d")" = "$teacher:$class:3775" ] || fail "4d $(rights "$base/4d")"
[ "$(rights "$base/4d/KORVANE.INI")" = "$teacher:$class:644" ] || fail "$(rights "$base/4d/KORVANE.INI")"
chmod 700 "$base"
run_tool runuser -u "$teacher" -- :: preparer "$base/4e" --groupe "$class"
expect 0 "  - les élèves ne peuvent pas atteindre le dossier : « $base » (droits rwx------)"
expect 0 "      chmod o+x $base"
if as "$pupil1" test -r "$base/4e/KORVANE.LCN"; then fail "the pupil reached it all the same"; fi
echo "PASS: korvane-classe preparer with a teacher, pupils, an outsider and the administrator"
