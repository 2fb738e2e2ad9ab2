#!/usr/bin/env bash
# Checks the Linux integration offline: the desktop entry and the AppStream metainfo are
# valid, the manual pages render without warnings, the Debian packages build, lintian finds
# no errors in them (its other findings are listed), and the programs unpacked into a
# temporary root start there: --version answers without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
build_dir=${PACKAGE_BUILD_DIR:-build/package}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() { echo "== $*"; }

step "desktop entry"
desktop-file-validate res/*.desktop || fail "desktop-file-validate"

step "AppStream metainfo"
appstreamcli validate --no-net res/*.metainfo.xml || fail "appstreamcli validate"

step "Debian packages"
PACKAGE_BUILD_DIR=$build_dir scripts/package.sh
gui_deb=$(ls "$build_dir"/tavrolin_*.deb)
cli_deb=$(ls "$build_dir"/tavrolin-cli_*.deb)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$gui_deb" "$cli_deb"; do
    dpkg-deb -x "$deb" "$root"
    [ "$(dpkg-deb -f "$deb" Section)" = mail ] || fail "$deb: section is not mail"
done
dpkg-deb -f "$cli_deb" Depends | grep -qi 'libqt' && fail "tavrolin-cli depends on Qt"
for package in tavrolin tavrolin-cli; do
    for doc in copyright changelog.gz; do
        [ -f "$root/usr/share/doc/$package/$doc" ] || fail "no /usr/share/doc/$package/$doc"
    done
done

step "manual pages"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    # How lintian runs man: any message on stderr is a fault of the page.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || fail "man -l $page"
    [ -z "$warnings" ] || fail "man -l $page: $warnings"
    zcat "$page" | groff -man -z -ww || fail "groff -z $page"
done

step "installed desktop entry and metainfo"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "installed desktop entry"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

step "stripped programs"
for program in tavrolin tavrolin-cli; do
    file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

step "programs in the unpacked root"
version=$(sed -n 's/^project(Tavrolin VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)
for program in tavrolin tavrolin-cli; do
    # No display: --version is answered before Qt would need one.
    shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version) ||
        fail "$program --version exited with $?"
    [ "$shown" = "$program $version" ] || fail "$program --version printed \"$shown\""
    echo "$shown"
done

step "lintian"
# Errors fail the check; warnings and the rest are listed.
lintian --display-info --display-experimental --pedantic "$gui_deb" "$cli_deb" 2>&1 |
    grep -v '^running with root privileges' | tee "$build_dir/lintian.txt" || true
grep -q '^E: ' "$build_dir/lintian.txt" && fail "lintian reports errors"

if [ "$failures" -gt 0 ]; then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "package checks passed"
