#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, when missing: always those of
# scripts/deps/build*.txt, and for each purpose named on the command line ("test", ...) those
# of scripts/deps/<purpose>*.txt. Prints what it installs; uses apt-get as root, sudo otherwise.
set -euo pipefail
deps_dir="$(dirname "$0")/deps"

packages=()
for purpose in build "$@"; do
  for list in "$deps_dir/$purpose".txt "$deps_dir/$purpose"-*.txt; do
    [ -f "$list" ] || continue
    while read -r package _; do
      case "$package" in '' | '#'*) continue ;; esac
      packages+=("$package")
    done <"$list"
  done
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
else
  run=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
