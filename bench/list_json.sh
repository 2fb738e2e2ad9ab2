#!/usr/bin/env bash
# tavrolin-cli list --json over a 32000-record tab list (the most a list may have), beside one
# Python csv.reader pass over the same file, in ROUNDS rounds (default 5): the median times,
# their ratio, and the largest resident memory of each (the output streams, so it stays flat).
#
# usage: bench/list_json.sh [BUILD_DIR]   (default: build; COUNT, ROUNDS to change)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
count=${COUNT:-32000}
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/smtp_bench_common.sh
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }

$python - "$work/list.txt" "$count" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "w") as f:
    f.write("First\tLast\tEmail\tCity\tStreet\tZip\tPhone\tNote\n")
    for i in range(count):
        f.write("First%d\tLast%d\tuser%d@example.com\tCity %d\t%d Long Street\t%05d\t+1 555 %07d"
                "\tA note of \"some\" length, with a comma and \\ a backslash\n"
                % (i, i, i, i % 97, i, i % 100000, i))
PY
"$cli" --settings "$work/settings.ini" new "$work/list.prj" --list "$work/list.txt" --type tab \
    --email-field Email >/dev/null

# peak_kb COMMAND...: the largest resident memory of the command, in kilobytes.
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
csv_pass() {
    $python -c 'import csv, sys
sum(1 for _ in csv.reader(open(sys.argv[1], newline=""), delimiter="\t"))' "$work/list.txt"
}
list_json() { "$cli" --settings "$work/settings.ini" list "$work/list.prj" --json; }

mine="" theirs=""
for _ in $(seq "$rounds"); do
    mine="$mine $(seconds list_json)"
    theirs="$theirs $(seconds csv_pass)"
done
list_json >"$work/out.json"
$python -c 'import json, sys; assert len(json.load(open(sys.argv[1]))["records"]) == int(sys.argv[2])' \
    "$work/out.json" "$count"
mine_kb=$(peak_kb "$cli" --settings "$work/settings.ini" list "$work/list.prj" --json)
theirs_kb=$(peak_kb $python -c 'import csv, sys
sum(1 for _ in csv.reader(open(sys.argv[1], newline=""), delimiter="\t"))' "$work/list.txt")
$python - "$count" "$(wc -c <"$work/out.json")" "$mine" "$theirs" "$mine_kb" "$theirs_kb" <<'PY'
import statistics, sys
count, size = int(sys.argv[1]), int(sys.argv[2])
mine = statistics.median(float(t) for t in sys.argv[3].split())
theirs = statistics.median(float(t) for t in sys.argv[4].split())
print("%d records, %d bytes of JSON" % (count, size))
print("tavrolin-cli list --json: %4.0f ms, at most %5.1f MB resident" % (mine * 1000, int(sys.argv[5]) / 1024))
print("python csv.reader pass:   %4.0f ms, at most %5.1f MB resident" % (theirs * 1000, int(sys.argv[6]) / 1024))
print("ratio list --json / csv.reader: %.2f" % (mine / theirs))
PY
