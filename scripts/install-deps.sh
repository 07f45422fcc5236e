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
# Another apt (a fresh machine's automatic upgrades, at boot) may hold the package lists' lock or
# dpkg's: wait for it, up to half an hour, rather than fail. apt-get install waits for dpkg's
# lock by itself with this option; apt-get update does not wait for the lists' lock, so it is
# tried again until the lock is free.
lock_wait=1800
waited=0
until output=$("${run[@]}" apt-get update -qq 2>&1); do
  if ! grep -q 'Could not get lock' <<<"$output" || [ "$waited" -ge "$lock_wait" ]; then
    printf '%s\n' "$output" >&2
    exit 1
  fi
  [ "$waited" -eq 0 ] && printf 'Waiting for another package manager to finish: %s\n' \
    "$(grep -m 1 'Could not get lock' <<<"$output" | sed 's/^E: //')"
  sleep 3
  waited=$((waited + 3))
done
[ -n "$output" ] && printf '%s\n' "$output"
"${run[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y -qq --no-install-recommends \
  "${missing[@]}"
