#!/usr/bin/env bash
# SMTP throughput against a real MTA: Postfix's smtpd in a private instance on 127.0.0.1 (the
# discard transport), whose work per mail is the bottleneck of one connection. tavrolin-cli
# send with 1, 4 and 8 connections beside smtp-source -d with as many sessions, in ROUNDS
# rounds (default 3); prints the median messages per second of each and Tavrolin's ratio to
# smtp-source at each count (the median of the ratios within a round). Postfix offers CHUNKING,
# which Tavrolin uses.
#
# usage: bench/smtp_postfix.sh [BUILD_DIR]   (default: build; COUNT, ROUNDS to change; root)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
count=${COUNT:-5000}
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

start_postfix port
make_project "$port"
write_reference_message
size=$(wc -c <"$work/message.eml")

declare -A times
for round in $(seq "$rounds"); do
    for n in 1 4 8; do
        make_project "$port" "$n"
        times[tavrolin-$n]="${times[tavrolin-$n]:-} $(seconds tavrolin_send)"
        times[source-$n]="${times[source-$n]:-} $(seconds smtp_source -d -s "$n" -m "$count" \
            -l "$size" -f bench@example.com -t user@example.com "127.0.0.1:$port")"
    done
done

$python - "$count" "$size" "$rounds" "${times[tavrolin-1]}" "${times[source-1]}" \
    "${times[tavrolin-4]}" "${times[source-4]}" "${times[tavrolin-8]}" "${times[source-8]}" <<'PY'
import statistics, sys
count, size, rounds = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
columns = [[float(t) for t in column.split()] for column in sys.argv[4:]]
print("%d mails of %d bytes to a private Postfix smtpd (discard), %d rounds" % (count, size, rounds))
for i, n in enumerate((1, 4, 8)):
    mine, theirs = columns[2 * i], columns[2 * i + 1]
    ratios = [t / m for m, t in zip(mine, theirs)]
    print("%d connection%s: tavrolin-cli send %6.0f msg/s, smtp-source -d -s %d %6.0f msg/s,"
          " ratio %.2f" % (n, "" if n == 1 else "s", count / statistics.median(mine), n,
                           count / statistics.median(theirs), statistics.median(ratios)))
PY
