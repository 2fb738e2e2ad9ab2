#!/usr/bin/env bash
# Reports the C++ files whose first line is not the licence identifier (scripts/add-spdx.sh
# adds it). Only a warning for now; with --strict a missing line fails the check.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=$(scripts/add-spdx.sh --list-missing)
[ -z "$missing" ] && exit 0
count=$(printf '%s\n' "$missing" | wc -l)
echo "warning: $count C++ files lack the SPDX-License-Identifier line (run scripts/add-spdx.sh):" >&2
printf '%s\n' "$missing" | sed 's/^/  /' >&2
[ "${1:-}" = "--strict" ] && exit 1
exit 0
