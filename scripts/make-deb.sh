#!/usr/bin/env bash
# Builds the Debian package: scripts/make-deb.sh BUILD_FOLDER OUTPUT_FOLDER. The program is
# built for /usr with Debian's hardening flags, and CPack makes the package, its dependencies
# found by dpkg-shlibdeps. Prints the package's path.
set -euo pipefail
trap 'echo "make-deb: failed; see ${log:-the output above}" >&2' ERR
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:?usage: $0 BUILD_FOLDER OUTPUT_FOLDER}
output_dir=${2:?usage: $0 BUILD_FOLDER OUTPUT_FOLDER}
jobs=${JOBS:-$(nproc)}
mkdir -p "$build_dir" "$output_dir"
build_dir=$(cd "$build_dir" && pwd)
log=$build_dir/make-deb.log

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF \
    -DKORVANE_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr >"$log"
cmake --build "$build_dir" -j "$jobs" >>"$log"
rm -f "$build_dir"/korvane_*.deb
(cd "$build_dir" && cpack -G DEB >>"$log")
for package in "$build_dir"/korvane_*.deb; do
    cp "$package" "$output_dir/"
    echo "$output_dir/$(basename "$package")"
done
