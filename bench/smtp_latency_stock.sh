#!/usr/bin/env bash
# A distant stock Postfix: bench/reply_delay_relay.py holds every reply of a private smtpd with
# Postfix's default in_flow_delay and its queue on disk (POSTFIX_BASE, default /var/tmp) back by
# DELAY ms (default 20); Postfix offers CHUNKING, which Tavrolin uses. tavrolin-cli send with 1
# and 4 connections beside smtp-source -d -s 4 through the same relay, taking turns in ROUNDS
# rounds (default 3). Tavrolin sends COUNT mails (default 1000), smtp-source a fifth of them (it
# waits for every reply). Prints the median messages per second of each and Tavrolin's ratios.
#
# usage: bench/smtp_latency_stock.sh [BUILD_DIR]   (default: build; DELAY, COUNT, ROUNDS; root)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
delay=${DELAY:-20}
count=${COUNT:-1000}
rounds=${ROUNDS:-3}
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

POSTFIX_BASE=${POSTFIX_BASE:-/var/tmp} start_postfix postfix_port --stock
relay=$(free_port)
start_relay "$relay" "$postfix_port" "$delay"

make_project "$relay"
write_reference_message
size=$(wc -c <"$work/message.eml")
source_count=$((count / 5))

declare -A times
for round in $(seq "$rounds"); do
    times[source]="${times[source]:-} $(seconds smtp_source -d -s 4 -m "$source_count" -l "$size" \
        -f bench@example.com -t user@example.com "127.0.0.1:$relay")"
    for n in 1 4; do
        make_project "$relay" "$n"
        times[tavrolin-$n]="${times[tavrolin-$n]:-} $(seconds tavrolin_send)"
    done
done

$python - "$count" "$source_count" "$size" "$delay" "$rounds" "${times[source]}" \
    "${times[tavrolin-1]}" "${times[tavrolin-4]}" <<'PY'
import statistics, sys
count, source_count, size, delay, rounds = map(int, sys.argv[1:6])
source, one, four = ([float(t) for t in column.split()] for column in sys.argv[6:9])
print("%d mails of %d bytes to a stock Postfix smtpd (CHUNKING), every reply held back %d ms,"
      " %d rounds" % (count, size, delay, rounds))
print("| client | msg/s | ratio |")
print("|---|---|---|")
print("| smtp-source -d -s 4 | %.0f | |" % (source_count / statistics.median(source)))
print("| tavrolin-cli, 1 connection | %.0f | |" % (count / statistics.median(one)))
print("| tavrolin-cli, 4 connections | %.0f | %.2fx one, %.2f of smtp-source -s 4 |"
      % (count / statistics.median(four), statistics.median(o / f for o, f in zip(one, four)),
         statistics.median((count / f) / (source_count / s) for f, s in zip(four, source))))
PY
