#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing) needs, when missing.
# Prints what it installs; uses apt-get as root and sudo otherwise.
set -euo pipefail

packages=(g++ make cmake pkg-config libncurses-dev libsdl2-dev libcups2-dev)
if [ "${1:-}" = "test" ]; then
  packages+=(libgtest-dev libgmock-dev tmux cups cups-filters cups-client procps libc-bin
             libbenchmark-dev)
fi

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
