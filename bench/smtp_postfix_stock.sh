#!/usr/bin/env bash
# SMTP throughput against Postfix as Debian installs it: a private smtpd on 127.0.0.1 (the
# discard transport) with Postfix's default in_flow_delay (1s) and its queue on disk
# (POSTFIX_BASE, default /var/tmp), where smtpd holds a MAIL FROM reply back when mail comes in
# faster than it leaves. tavrolin-cli send with 1, 4, 8 and 16 connections beside smtp-source -d
# -s with as many sessions, taking turns in ROUNDS rounds (default 3); prints the median
# messages per second of each, Tavrolin's ratio to smtp-source at each count (the median of the
# ratios within a round), and Tavrolin's rates with 8 and 16 connections over its rate with 4.
#
# usage: bench/smtp_postfix_stock.sh [BUILD_DIR]   (default: build; COUNT, ROUNDS; root)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
count=${COUNT:-2000}
rounds=${ROUNDS:-3}
work=$(mktemp -d)
chmod 755 "$work"
source bench/smtp_bench_common.sh
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
[ -x /usr/sbin/smtp-source ] || scripts/install-deps.sh --smtp-sink
cleanup() {
    stop_postfixes
    rm -rf "$work"
}
trap cleanup EXIT

POSTFIX_BASE=${POSTFIX_BASE:-/var/tmp} start_postfix port --stock
make_project "$port"
write_reference_message
size=$(wc -c <"$work/message.eml")

counts=(1 4 8 16)
declare -A times
for round in $(seq "$rounds"); do
    for n in "${counts[@]}"; do
        make_project "$port" "$n"
        times[tavrolin-$n]="${times[tavrolin-$n]:-} $(seconds tavrolin_send)"
        times[source-$n]="${times[source-$n]:-} $(seconds smtp_source -d -s "$n" -m "$count" \
            -l "$size" -f bench@example.com -t user@example.com "127.0.0.1:$port")"
    done
done

args=()
for n in "${counts[@]}"; do
    args+=("${times[tavrolin-$n]}" "${times[source-$n]}")
done
$python - "$count" "$size" "$rounds" "${args[@]}" <<'PY'
import statistics, sys
count, size, rounds = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
columns = [[float(t) for t in column.split()] for column in sys.argv[4:]]
counts = (1, 4, 8, 16)
print("%d mails of %d bytes to a stock Postfix smtpd (in_flow_delay 1s, disk queue, discard),"
      " %d rounds" % (count, size, rounds))
print("| connections | tavrolin-cli msg/s | smtp-source -d -s N msg/s | ratio |")
print("|---|---|---|---|")
mine = {}
for i, n in enumerate(counts):
    ours, theirs = columns[2 * i], columns[2 * i + 1]
    mine[n] = ours
    ratios = [t / m for m, t in zip(ours, theirs)]
    print("| %d | %.0f | %.0f | %.2f |" % (n, count / statistics.median(ours),
                                          count / statistics.median(theirs),
                                          statistics.median(ratios)))
for n in (8, 16):
    ratios = [four / other for four, other in zip(mine[4], mine[n])]
    print("tavrolin-cli with %d connections over its rate with 4: %.2f"
          % (n, statistics.median(ratios)))
PY
