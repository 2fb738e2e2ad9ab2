#!/usr/bin/env bash
# SMTP throughput over one connection to Postfix's smtp-sink on 127.0.0.1: tavrolin-cli send
# (5000 records, about 2 KB each) beside smtp-source -d, a Python smtplib loop and the reference
# clients of bench/smtp_reference_client.cpp (pre-built bytes: one round trip a mail, its
# replies waited for asleep or awake, and everything written at once, the sink's ceiling). The
# clients take turns in ROUNDS rounds (default 5); each prints its median messages per
# second, and Tavrolin's ratio to each is the median of the ratios within a round.
#
# usage: bench/smtp_throughput.sh [BUILD_DIR]   (default: build; COUNT, ROUNDS to change)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
count=${COUNT:-5000}
rounds=${ROUNDS:-5}
work=$(mktemp -d)
source bench/smtp_bench_common.sh
[ -x "$cli" ] && [ -x "$reference" ] || { echo "no $cli or $reference: build first" >&2; exit 1; }
[ -x /usr/sbin/smtp-sink ] || scripts/install-deps.sh --smtp-sink

sink_pid=""
cleanup() {
    [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null && wait "$sink_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

port=$(free_port)
user_option=()
[ "$(id -u)" -eq 0 ] && user_option=(-u nobody)
/usr/sbin/smtp-sink "${user_option[@]}" "127.0.0.1:$port" 1000 &
sink_pid=$!
wait_for_port "$port"

make_project "$port"
write_reference_message
size=$(wc -c <"$work/message.eml")

smtplib_loop() {
    $python - "$port" "$count" "$work/message.eml" <<'PY'
import smtplib, sys
port, count = int(sys.argv[1]), int(sys.argv[2])
text = open(sys.argv[3], "rb").read()
with smtplib.SMTP("127.0.0.1", port) as s:
    for i in range(count):
        s.sendmail("bench@example.com", ["user%d@example.com" % i], text)
PY
}
tavrolin_round() {
    make_project "$port" 1 "$1"
    seconds tavrolin_send
}
short=$((count / 10))

clients=(tavrolin smtp-source smtplib one-round-trip all-at-once one-round-trip-awake tavrolin-short
         one-round-trip-short one-round-trip-awake-short)
declare -A times
for round in $(seq "$rounds"); do
    for client in "${clients[@]}"; do
        case "$client" in
            tavrolin) t=$(tavrolin_round "$count") ;;
            tavrolin-short) t=$(tavrolin_round "$short") ;;
            one-round-trip-short) t=$(seconds "$reference" one-round-trip 127.0.0.1 "$port" \
                                        "$short" "$work/message.eml") ;;
            one-round-trip-awake-short) t=$(seconds "$reference" one-round-trip-awake 127.0.0.1 \
                                              "$port" "$short" "$work/message.eml") ;;
            smtp-source) t=$(seconds smtp_source -d -s 1 -m "$count" -l "$size" \
                               -f bench@example.com -t user@example.com "127.0.0.1:$port") ;;
            smtplib) t=$(seconds smtplib_loop) ;;
            *) t=$(seconds "$reference" "$client" 127.0.0.1 "$port" "$count" "$work/message.eml") ;;
        esac
        times[$client]="${times[$client]:-} $t"
    done
done

$python - "$count" "$size" "$rounds" "$short" "${times[tavrolin]}" "${times[smtp-source]}" \
    "${times[smtplib]}" "${times[one-round-trip]}" "${times[all-at-once]}" \
    "${times[one-round-trip-awake]}" "${times[tavrolin-short]}" "${times[one-round-trip-short]}" \
    "${times[one-round-trip-awake-short]}" <<'PY'
import statistics, sys
count, size, rounds, short = map(int, sys.argv[1:5])
names = ["tavrolin-cli send", "smtp-source -d -s 1", "python smtplib loop",
         "reference: one round trip a mail", "reference: all at once (ceiling)",
         "reference: one round trip, awake"]
columns = [[float(t) for t in column.split()] for column in sys.argv[5:]]
times, shorts = columns[:6], columns[6:]
print("%d mails of %d bytes over one connection to smtp-sink, %d rounds" % (count, size, rounds))
for name, column in zip(names, times):
    print("%-34s %7.0f msg/s" % (name + ":", count / statistics.median(column)))
for name, column in zip(names[1:], times[1:]):
    ratios = [other / mine for mine, other in zip(times[0], column)]
    print("ratio tavrolin / %-25s %5.2f" % (name.split(":")[-1].strip() + ":",
                                             statistics.median(ratios)))
# Per mail, the fixed costs of a run (starting the program, its files) taken out: the time of
# the mails between a run of COUNT/10 and one of COUNT, in the same round.
for name, long_times, short_times in (("one round trip a mail", times[3], shorts[1]),
                                      ("one round trip, awake", times[5], shorts[2])):
    marginal = [(t[0] - t[1]) / (r[0] - r[1])
                for t, r in zip(zip(long_times, short_times), zip(times[0], shorts[0]))]
    print("ratio tavrolin / %s, per mail beyond the fixed costs: %.2f"
          % (name, statistics.median(marginal)))
PY
