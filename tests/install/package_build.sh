#!/usr/bin/env bash
# The Debian package: built as `make deb` builds it, accepted by lintian with no error and no
# warning, and working from wherever it is unpacked (the program and the teacher's tool). Leaves the package in KORVANE_PACKAGE_DIR
# for the test that installs it.
# Environment: KORVANE_SOURCE (the source folder), KORVANE_PACKAGE_DIR, beside those of the
# end-to-end tests.
source "$(dirname "$0")/lib.sh"

rm -rf "$KORVANE_PACKAGE_DIR"
package=$("$KORVANE_SOURCE/scripts/make-deb.sh" "$WORK/build" "$KORVANE_PACKAGE_DIR") ||
    fail "the package was not built"
[ "$(basename "$package")" = "korvane_$(dpkg-parsechangelog -l "$WORK/build/packaging/changelog" -S Version)_$(dpkg --print-architecture).deb" ] ||
    fail "package named $package"

# lintian says only that it runs as root; every tag, overridden ones aside, fails the test.
report=$(lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$package" 2>&1) ||
    fail "lintian: $report"
tags=$(grep -v '^running with root privileges' <<<"$report" || true)
[ -z "$tags" ] || fail "lintian: $tags"

depends=$(dpkg-deb -f "$package" Depends)
recommends=$(dpkg-deb -f "$package" Recommends)
for library in libc6 libtinfo6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
for library in libsdl2-2.0-0 libcups2; do
    grep -q "$library" <<<"$recommends" || fail "Recommends lacks $library: $recommends"
done

dpkg-deb -x "$package" "$WORK/unpacked"
run_installed "$WORK/unpacked/usr/bin/korvane" "$WORK/config"
prepare_installed "$WORK/unpacked/usr/bin/korvane-classe" "$WORK/unpacked/usr/share/korvane"
[ -f "$WORK/unpacked/usr/share/man/man1/korvane-classe.1.gz" ] || fail "no page for the tool"
echo "PASS: package $(basename "$package") (Depends: $depends; Recommends: $recommends)"
