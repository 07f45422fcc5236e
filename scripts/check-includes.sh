#!/usr/bin/env bash
# Keeps the rooms of src/ layered: a folder may include its own headers and those of the
# folders below it, never one above. Lowest first:
#   platform < console < ui < reading, quiz, record_card < shell
# The screens sit side by side; one may use another only one way, as listed in allowed_pairs.
# Inside platform, a backend's folder (terminal, scripted, web) is its own: nothing outside it
# includes its headers, so that each backend stands beside the services alone.
# Usage: scripts/check-includes.sh [source folder, default src]. Prints every file:line that
# breaks the order and exits 1; exits 0 when all is in order.
set -euo pipefail
root=${1:-"$(dirname "$0")/../src"}

declare -A rank=([platform]=0 [console]=1 [ui]=2 [reading]=3 [quiz]=3 [record_card]=3 [shell]=4)
# "from to": the screen from may include the screen to.
allowed_pairs=("record_card quiz")

allowed() {
    local from=$1 to=$2 pair
    [ "$from" = "$to" ] && return 0
    [ "${rank[$to]}" -lt "${rank[$from]}" ] && return 0
    for pair in "${allowed_pairs[@]}"; do
        [ "$pair" = "$from $to" ] && return 0
    done
    return 1
}

# The backend folder of a path under platform/ (platform/<backend>/...), or nothing.
backend_of() {
    local path=$1 rest
    [[ $path == platform/*/* ]] || return 0
    rest=${path#platform/}
    echo "${rest%%/*}"
}

faults=0
while IFS= read -r -d '' file; do
    relative=${file#"$root"/}
    shown="$(basename "$root")/$relative"
    folder=${relative%%/*}
    if [ -z "${rank[$folder]+set}" ]; then
        echo "$shown: folder $folder is in no layer (add it to scripts/check-includes.sh)"
        faults=$((faults + 1))
        continue
    fi
    line_number=0
    while IFS= read -r line; do
        line_number=$((line_number + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
        target=${BASH_REMATCH[1]}
        # A header without a folder (the generated version header) belongs to no room.
        [[ $target == */* ]] || continue
        to=${target%%/*}
        backend=$(backend_of "$target")
        if [ -n "$backend" ] && [ "$(backend_of "$relative")" != "$backend" ]; then
            echo "$shown:$line_number: includes $target, a header of the $backend backend"
            faults=$((faults + 1))
        elif [ -z "${rank[$to]+set}" ]; then
            echo "$shown:$line_number: includes $target, from a folder in no layer"
            faults=$((faults + 1))
        elif ! allowed "$folder" "$to"; then
            echo "$shown:$line_number: $folder includes $target from $to, which is not below it"
            faults=$((faults + 1))
        fi
    done < "$file"
done < <(find "$root" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$faults" -gt 0 ]; then
    echo "$faults include(s) against the layer order"
    exit 1
fi
