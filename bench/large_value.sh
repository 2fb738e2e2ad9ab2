#!/usr/bin/env bash
# The largest resident memory of `tavrolin-cli list` and `send --dry-run` over a CSV list whose
# one record holds a value of SIZE_MB megabytes (default 300), beside the same commands over the
# list without it: a value far over the 1 MiB limit is read in memory bounded by that limit, not
# by the file, and the run stops before it connects.
#
# usage: bench/large_value.sh [BUILD_DIR]   (default: build; SIZE_MB to change)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
size_mb=${SIZE_MB:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/smtp_bench_common.sh
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }

printf 'First,Email,Note\r\nAnn,ann@example.com,short\r\n' >"$work/small.csv"
cp "$work/small.csv" "$work/large.csv"
{
    printf 'Bob,bob@example.com,"'
    head -c "$((size_mb * 1024 * 1024))" /dev/zero | tr '\0' 'n'
    printf '"\r\n'
} >>"$work/large.csv"
for list in small large; do
    "$cli" --settings "$work/settings.ini" new "$work/$list.prj" --list "$work/$list.csv" \
        --type csv --email-field Email >/dev/null
    printf 'To: [[Email]]\nFrom: \nSubject: Hello\nAttachment: \nDear [[First]]\n' \
        >"$work/$list.txt"
done
printf '[Settings]\nRealName=Ann\nReturnAddress=ann@example.com\nSMTPServer=localhost\n' \
    >"$work/settings.ini"

# peak_kb COMMAND...: the largest resident memory of the command in kilobytes, and its exit.
peak_kb() {
    local code=0
    /usr/bin/time -f %M -o "$work/time" "$@" >/dev/null 2>"$work/err" || code=$?
    echo "$(tail -1 "$work/time") $code"
}
echo "value of $size_mb MB in a CSV list ($(du -m "$work/large.csv" | cut -f1) MB file):"
for list in small large; do
    read -r list_kb list_exit < <(peak_kb "$cli" --settings "$work/settings.ini" list "$work/$list.prj")
    read -r dry_kb dry_exit < <(peak_kb "$cli" --settings "$work/settings.ini" send \
        "$work/$list.prj" --dry-run "$work/dry-$list")
    echo "  $list list: list $((list_kb / 1024)) MB (exit $list_exit), send --dry-run" \
        "$((dry_kb / 1024)) MB (exit $dry_exit)"
done
grep -o 'Record 1 holds[^.]*\.' "$work/err" || true
