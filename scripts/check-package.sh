#!/usr/bin/env bash
# Checks the Debian packages offline: the desktop entry and the AppStream metainfo are valid,
# the source and binary packages build with dpkg-buildpackage (scripts/package.sh) twice, at
# two different paths, into the same bytes; the packaged programs are stripped, with their
# symbols in the -dbgsym packages, and hold neither the builder's nor the source folder; the
# manual pages render without warnings; the programs unpacked into a temporary root start
# there (--version answers without a display); lintian --pedantic finds no error and no
# warning (its other findings are listed in lintian.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
build_dir=$(realpath -m "${PACKAGE_BUILD_DIR:-build/package}")
source_dir=$(pwd -P)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() { echo "== $*"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step "desktop entry"
desktop-file-validate res/*.desktop || fail "desktop-file-validate"

step "AppStream metainfo"
appstreamcli validate --no-net res/*.metainfo.xml || fail "appstreamcli validate"

step "Debian packages, built twice at two paths"
first_work="$scratch/first"
second_work="$scratch/second/build-at-another-path"
PACKAGE_WORK_DIR=$first_work PACKAGE_BUILD_DIR=$build_dir scripts/package.sh
PACKAGE_WORK_DIR=$second_work PACKAGE_BUILD_DIR="$scratch/second-results" scripts/package.sh >/dev/null

# Says which member of two .deb files differs, and in a tar member which files.
explain_difference() {
    local first=$1 second=$2 member
    mkdir -p "$scratch/diff/1" "$scratch/diff/2"
    (cd "$scratch/diff/1" && ar x "$first")
    (cd "$scratch/diff/2" && ar x "$second")
    for member in $(ar t "$first"); do
        cmp -s "$scratch/diff/1/$member" "$scratch/diff/2/$member" && continue
        echo "  member $member differs" >&2
        case $member in
        *.tar*)
            diff <(tar -tvf "$scratch/diff/1/$member") <(tar -tvf "$scratch/diff/2/$member") >&2 || true
            mkdir -p "$scratch/diff/1.x" "$scratch/diff/2.x"
            tar -xf "$scratch/diff/1/$member" -C "$scratch/diff/1.x"
            tar -xf "$scratch/diff/2/$member" -C "$scratch/diff/2.x"
            diff -rq "$scratch/diff/1.x" "$scratch/diff/2.x" >&2 || true ;;
        esac
    done
    rm -rf "$scratch/diff"
}
# The source package too: the orig tarball, the debian/ tarball and the .dsc naming both.
results=("$build_dir"/*.deb "$build_dir"/*.dsc "$build_dir"/*.tar.*)
for result in "${results[@]}"; do
    again="$scratch/second-results/$(basename "$result")"
    if [ ! -f "$again" ]; then
        fail "the second build made no $(basename "$result")"
    elif ! cmp -s "$result" "$again"; then
        fail "$(basename "$result") differs between the two builds"
        case $result in *.deb) explain_difference "$result" "$again" ;; esac
    fi
done
[ "$(ls "$scratch/second-results"/*.deb | wc -l)" = "$(ls "$build_dir"/*.deb | wc -l)" ] ||
    fail "the two builds made different sets of packages"

gui_deb=$(ls "$build_dir"/tavrolin_*.deb)
cli_deb=$(ls "$build_dir"/tavrolin-cli_*.deb)
root="$scratch/root"
debug_root="$scratch/debug-root"
for deb in "$gui_deb" "$cli_deb"; do
    dpkg-deb -x "$deb" "$root"
    [ "$(dpkg-deb -f "$deb" Section)" = mail ] || fail "$deb: section is not mail"
done
for deb in "$build_dir"/*-dbgsym_*.deb; do dpkg-deb -x "$deb" "$debug_root"; done
dpkg-deb -f "$cli_deb" Depends | grep -qi 'libqt' && fail "tavrolin-cli depends on Qt"
for package in tavrolin tavrolin-cli; do
    for doc in copyright changelog.Debian.gz changelog.gz; do
        [ -f "$root/usr/share/doc/$package/$doc" ] || fail "no /usr/share/doc/$package/$doc"
    done
done
demo="$root/usr/share/doc/tavrolin-cli/examples/demo"
for file in demo.prj demo.prh demo.txt contacts.txt README.md; do
    [ -f "$demo/$file" ] || fail "the demo has no $file (or it is compressed)"
done

step "no build folder in the packaged programs"
while IFS= read -r elf; do
    for folder in "$first_work" "$source_dir"; do
        strings -a "$elf" | grep -qF "$folder" && fail "${elf#"$scratch"/} holds $folder"
    done
done < <(find "$root" "$debug_root" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' sh {} \; -print)

step "stripped programs, symbols in -dbgsym"
for program in tavrolin tavrolin-cli; do
    file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
    build_id=$(readelf -n "$root/usr/bin/$program" | sed -n 's/.*Build ID: //p')
    debug="$debug_root/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
    [ -f "$debug" ] && readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' ||
        fail "$program: no debug symbols in its -dbgsym package"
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
# Errors and warnings fail the check; the rest is listed.
lintian --display-info --display-experimental --pedantic "$build_dir"/*.changes 2>&1 |
    grep -v '^running with root privileges' | tee "$build_dir/lintian.txt" || true
grep -q '^[EW]: ' "$build_dir/lintian.txt" && fail "lintian reports errors or warnings"

if [ "$failures" -gt 0 ]; then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "package checks passed"
