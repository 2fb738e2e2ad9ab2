#!/usr/bin/env bash
# SMTP throughput over one connection to Postfix's smtp-sink on 127.0.0.1: tavrolin-cli send
# (5000 records, about 2 KB each) beside smtp-source -d -s 1 and a Python smtplib loop on the
# same sink in the same run. Prints messages per second for each, the ratio to smtp-source last.
#
# usage: bench/smtp_throughput.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cli="$build_dir/src/cli/tavrolin-cli"
count=${COUNT:-5000}
python=/usr/bin/python3
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
[ -x /usr/sbin/smtp-sink ] || scripts/install-deps.sh --smtp-sink

work=$(mktemp -d)
sink_pid=""
cleanup() {
    [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null && wait "$sink_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

port=$($python -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
user_option=()
[ "$(id -u)" -eq 0 ] && user_option=(-u nobody)
/usr/sbin/smtp-sink "${user_option[@]}" "127.0.0.1:$port" 1000 &
sink_pid=$!
for _ in $(seq 50); do
    $python -c "import socket; socket.create_connection(('127.0.0.1', $port)).close()" 2>/dev/null && break
    sleep 0.1
done

$python bench/make_smtp_bench_project.py "$work/project" "$count" "$port"

now() { date +%s.%N; }
rate() { $python -c "print('%.0f' % ($count / ($2 - $1)))"; }

start=$(now)
/usr/sbin/smtp-source -d -s 1 -m "$count" -l 2048 -f bench@example.com -t user@example.com \
    "127.0.0.1:$port"
source_rate=$(rate "$start" "$(now)")

start=$(now)
$python - "$port" "$count" <<'PY'
import smtplib, sys
port, count = int(sys.argv[1]), int(sys.argv[2])
body = "x" * 76 + "\r\n"
text = "From: bench@example.com\r\nTo: user@example.com\r\nSubject: Monthly letter\r\n\r\n" + body * 26
with smtplib.SMTP("127.0.0.1", port) as s:
    for i in range(count):
        s.sendmail("bench@example.com", ["user%d@example.com" % i], text)
PY
python_rate=$(rate "$start" "$(now)")

start=$(now)
XDG_STATE_HOME="$work/state" "$cli" --settings "$work/project/settings.ini" \
    send "$work/project/bench.prj" >"$work/send.out" 2>"$work/send.err" || {
    cat "$work/send.err" >&2
    exit 1
}
tavrolin_rate=$(rate "$start" "$(now)")
sent=$(grep -c . "$work/send.out" || true)

size=$("$cli" --settings "$work/project/settings.ini" preview "$work/project/bench.prj" | wc -c)
echo "messages: $count over one connection to smtp-sink, tavrolin message size $size bytes"
echo "smtp-source -d -s 1 -l 2048: $source_rate msg/s"
echo "python smtplib loop:         $python_rate msg/s"
echo "tavrolin-cli send:           $tavrolin_rate msg/s"
$python -c "print('ratio tavrolin-cli / smtp-source: %.2f' % ($tavrolin_rate / $source_rate))"
