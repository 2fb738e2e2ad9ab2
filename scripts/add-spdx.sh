#!/usr/bin/env bash
# Puts the licence identifier line first in every C++ source and header of the project. Files
# that start with it already are left alone, so running it again changes nothing.
#   scripts/add-spdx.sh                  adds the line where it is missing
#   scripts/add-spdx.sh --list-missing   only prints the files that lack it
set -euo pipefail
cd "$(dirname "$0")/.."

readonly spdx_line='// SPDX-License-Identifier: GPL-3.0-or-later'

list_only=false
case "${1:-}" in
    "") ;;
    --list-missing) list_only=true ;;
    *) echo "usage: $0 [--list-missing]" >&2; exit 2 ;;
esac

# Tracked files only, so build folders and stray copies are never touched.
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'res/*.cpp' 'res/*.h' |
    while IFS= read -r -d '' file; do
        first=$(head -n 1 -- "$file")
        [ "$first" = "$spdx_line" ] && continue
        if $list_only; then
            printf '%s\n' "$file"
            continue
        fi
        tmp=$(mktemp "$file.XXXXXX")
        { printf '%s\n' "$spdx_line"; cat -- "$file"; } >"$tmp"
        chmod --reference="$file" "$tmp"
        mv -- "$tmp" "$file"
    done
