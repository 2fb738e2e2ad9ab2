#!/usr/bin/env bash
# tavrolin-cli send --outbox over 5000 records (about 2 KB each), beside a trivial writer of the
# same files (one open, write and close each, in C++: bench/outbox_reference_writer.cpp, which
# times its writes alone), in ROUNDS rounds (default 5): the median times and their ratio.
#
# usage: bench/outbox.sh [BUILD_DIR]   (default: build; COUNT, ROUNDS to change)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
count=${COUNT:-5000}
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/smtp_bench_common.sh
writer="$build_dir/bench/outbox_reference_writer"
[ -x "$cli" ] && [ -x "$writer" ] || { echo "no $cli or $writer: build first" >&2; exit 1; }

outbox_send() {
    "$cli" --settings "$work/project/settings.ini" send "$work/project/bench.prj" \
        --outbox "$work/outbox" 2>"$work/send.err" || { cat "$work/send.err" >&2; return 1; }
}
mine="" theirs=""
for _ in $(seq "$rounds"); do
    rm -rf "$work/outbox" "$work/copy"
    make_project 25
    mine="$mine $(seconds outbox_send)"
    mkdir "$work/copy"
    theirs="$theirs $("$writer" "$work/outbox" "$work/copy")"
done
files=$(find "$work/outbox" -name '*.eml' | wc -l)
[ "$files" -eq "$count" ] || { echo "the outbox holds $files files, not $count" >&2; exit 1; }
$python - "$count" "$mine" "$theirs" <<'PY'
import statistics, sys
count = int(sys.argv[1])
mine = statistics.median(float(t) for t in sys.argv[2].split())
theirs = statistics.median(float(t) for t in sys.argv[3].split())
print("%d mails into an outbox folder" % count)
print("tavrolin-cli send --outbox:  %4.0f ms" % (mine * 1000))
print("trivial writer, same files:  %4.0f ms" % (theirs * 1000))
print("ratio outbox / trivial writer: %.2f" % (mine / theirs))
PY
