#!/usr/bin/env bash
# SMTP throughput against Postfix as Debian installs it: a private smtpd on 127.0.0.1 (the
# discard transport) with Postfix's default in_flow_delay (1s) and its queue on disk
# (POSTFIX_BASE, default /var/tmp), where smtpd holds a MAIL FROM reply back when mail comes in
# faster than it leaves. tavrolin-cli send with 1, 4, 8 and 16 connections beside smtp-source -d
# -N -s with as many sessions, taking turns in ROUNDS rounds (default 3); prints the median
# messages per second of each, Tavrolin's ratio to smtp-source at each count (the median of the
# ratios within a round), and Tavrolin's rates with 8 and 16 connections over its rate with 4.
# -N gives every mail a recipient of its own, as a mail merge sends: each new address costs
# Postfix a lookup and a queue entry of its own, so that one recipient for all would measure an
# easier load. Its rate with one recipient for all is shown beside it.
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
        times[source-$n]="${times[source-$n]:-} $(seconds smtp_source -d -N -s "$n" -m "$count" \
            -l "$size" -f bench@example.com -t user@example.com "127.0.0.1:$port")"
        times[same-$n]="${times[same-$n]:-} $(seconds smtp_source -d -s "$n" -m "$count" \
            -l "$size" -f bench@example.com -t user@example.com "127.0.0.1:$port")"
    done
done

args=()
for n in "${counts[@]}"; do
    args+=("${times[tavrolin-$n]}" "${times[source-$n]}" "${times[same-$n]}")
done
$python - "$count" "$size" "$rounds" "${args[@]}" <<'PY'
import statistics, sys
count, size, rounds = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
columns = [[float(t) for t in column.split()] for column in sys.argv[4:]]
counts = (1, 4, 8, 16)
print("%d mails of %d bytes to a stock Postfix smtpd (in_flow_delay 1s, disk queue, discard),"
      " %d rounds" % (count, size, rounds))
print("| connections | tavrolin-cli msg/s | smtp-source -d -N -s N msg/s | ratio |"
      " smtp-source, one recipient for all |")
print("|---|---|---|---|---|")
mine = {}
for i, n in enumerate(counts):
    ours, theirs, same = columns[3 * i], columns[3 * i + 1], columns[3 * i + 2]
    mine[n] = ours
    ratios = [t / m for m, t in zip(ours, theirs)]
    print("| %d | %.0f | %.0f | %.2f | %.0f |" % (n, count / statistics.median(ours),
                                                 count / statistics.median(theirs),
                                                 statistics.median(ratios),
                                                 count / statistics.median(same)))
for n in (8, 16):
    ratios = [four / other for four, other in zip(mine[4], mine[n])]
    print("tavrolin-cli with %d connections over its rate with 4: %.2f"
          % (n, statistics.median(ratios)))
PY
