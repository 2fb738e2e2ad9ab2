#!/usr/bin/env bash
# Builds the Debian source package and the binary packages (tavrolin, tavrolin-cli and their
# -dbgsym packages) of the committed tree with dpkg-buildpackage, into
# ${PACKAGE_BUILD_DIR:-build/package}. The build runs in a copy outside the tree
# (${PACKAGE_WORK_DIR}, else a temporary folder, removed afterwards).
# The orig tarball is `git archive` of HEAD without debian/, its file times the commit's (or
# SOURCE_DATE_EPOCH's), gzipped without a name or time, so the same commit gives the same
# tarball; the packages take SOURCE_DATE_EPOCH from debian/changelog.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
umask 022

out=$(realpath -m "${PACKAGE_BUILD_DIR:-build/package}")
source_name=$(dpkg-parsechangelog -SSource)
version=$(dpkg-parsechangelog -SVersion)
upstream=${version%-*}
[ "$upstream" = "$(sed -n 's/^project(Tavrolin VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)" ] || {
    echo "debian/changelog's version $version is not the project's" >&2
    exit 1
}
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "warning: uncommitted changes are not packaged (the packages are built from HEAD)" >&2
fi

# git archive gives each file its commit's time; for another time, the same tree in a commit
# of that time (an unreferenced object, left to git gc).
commit=$(git rev-parse HEAD)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    commit=$(GIT_AUTHOR_DATE="@$SOURCE_DATE_EPOCH +0000" GIT_COMMITTER_DATE="@$SOURCE_DATE_EPOCH +0000" \
        git commit-tree -m "$source_name $upstream" "$commit^{tree}")
fi

if [ -n "${PACKAGE_WORK_DIR:-}" ]; then
    work=$(realpath -m "$PACKAGE_WORK_DIR")
    rm -rf "$work"
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
tree="$work/$source_name-$upstream"
orig="$work/${source_name}_$upstream.orig.tar.gz"
# The files' modes as umask 022 leaves them (git archive's own default is 002).
archive() { git -c tar.umask=0022 archive --format=tar --prefix="$source_name-$upstream/" "$commit" -- "$@"; }
archive . ':(exclude)debian' | gzip -9n >"$orig"
tar -xzf "$orig" -C "$work"
archive debian | tar -x -C "$work"

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$tree" && dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) || {
    tail -n 40 "$work/build.log" >&2
    echo "dpkg-buildpackage failed; the whole log is $work/build.log" >&2
    trap - EXIT
    exit 1
}

mkdir -p "$out"
rm -f "$out"/*.deb "$out"/*.dsc "$out"/*.changes "$out"/*.buildinfo "$out"/*.tar.*
mv "$work"/*.deb "$work"/*.dsc "$work"/*.changes "$work"/*.buildinfo "$work"/*.tar.* "$out"/
cp "$work/build.log" "$out/build.log"
ls "$out"/*.changes "$out"/*.dsc "$out"/*.deb
