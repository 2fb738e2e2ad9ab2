#!/usr/bin/env bash
# A distant server: bench/reply_delay_relay.py holds every reply of a private Postfix smtpd back
# by DELAY ms (default 20). Prints messages per second for smtp-source -d, tavrolin-cli send with
# 1, 4 and 8 connections over pipelined DATA (Postfix with CHUNKING withheld), and with CHUNKING
# over one connection, also with the relay at 0 ms to show what the delay costs. Each client
# sends COUNT mails (default 1000; smtp-source a fifth of them, as it waits four round trips a
# mail), in ROUNDS rounds (default 1) whose medians are printed.
#
# usage: bench/smtp_latency.sh [BUILD_DIR]   (default: build; DELAY, COUNT, ROUNDS; root)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
delay=${DELAY:-20}
count=${COUNT:-1000}
rounds=${ROUNDS:-1}
work=$(mktemp -d)
chmod 755 "$work"
source bench/smtp_bench_common.sh
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
[ -x /usr/sbin/smtp-source ] || scripts/install-deps.sh --smtp-sink
cleanup() {
    stop_relays
    stop_postfixes
    rm -rf "$work"
}
trap cleanup EXIT

start_postfix chunking_port
start_postfix data_port "smtpd_discard_ehlo_keywords = chunking"
data_relay=$(free_port)
start_relay "$data_relay" "$data_port" "$delay"
chunking_relay=$(free_port)
start_relay "$chunking_relay" "$chunking_port" "$delay"
chunking_near=$(free_port)
start_relay "$chunking_near" "$chunking_port" 0

make_project "$data_relay"
write_reference_message
size=$(wc -c <"$work/message.eml")
source_count=$((count / 5))

# run NAME PORT CONNECTIONS: one Tavrolin run, its seconds added to times[NAME].
declare -A times
run() {
    make_project "$2" "$3"
    times[$1]="${times[$1]:-} $(seconds tavrolin_send)"
}
for round in $(seq "$rounds"); do
    times[source]="${times[source]:-} $(seconds smtp_source -d -s 1 -m "$source_count" -l "$size" \
        -f bench@example.com -t user@example.com "127.0.0.1:$data_relay")"
    for n in 1 4 8; do
        run "data-$n" "$data_relay" "$n"
    done
    run chunking "$chunking_relay" 1
    run chunking-0 "$chunking_near" 1
done

$python - "$count" "$source_count" "$size" "$delay" "${times[source]}" "${times[data-1]}" \
    "${times[data-4]}" "${times[data-8]}" "${times[chunking]}" "${times[chunking-0]}" <<'PY'
import statistics, sys
count, source_count, size, delay = map(int, sys.argv[1:5])
median = lambda column: statistics.median(float(t) for t in column.split())
source = source_count / median(sys.argv[5])
data = [count / median(column) for column in sys.argv[6:9]]
chunking, near = count / median(sys.argv[9]), count / median(sys.argv[10])
print("%d mails of %d bytes to Postfix smtpd, every reply held back %d ms" % (count, size, delay))
print("smtp-source -d -s 1:                 %7.0f msg/s" % source)
for n, rate in zip((1, 4, 8), data):
    print("tavrolin-cli, %d connection%s, DATA:  %7.0f msg/s  (%.1fx one connection)"
          % (n, " " if n == 1 else "s", rate, rate / data[0]))
print("tavrolin-cli, 1 connection, CHUNKING: %7.0f msg/s  (%.2f of its %.0f msg/s at 0 ms,"
      " %.0fx smtp-source)" % (chunking, chunking / near, near, chunking / source))
PY
