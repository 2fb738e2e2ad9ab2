#!/usr/bin/env bash
# Parallel connections to a slow server: the tests' aiosmtpd (tests/integration/
# smtp_recording_server.py), which offers no PIPELINING, so every session goes in lock step.
#   - One MAIL FROM reply held 1 s (HOLD) on one of 4 connections: the mails the other three
#     send during the hold (the server's timeline), as a rate over the rate of 3 connections to
#     the same server without a hold. HOLD_COUNT records (default 3000).
#   - Every reply held 10 ms (REPLY_HOLD): tavrolin-cli with 4 connections over 1.
#     LOCKSTEP_COUNT records (default 150).
# The runs take turns in ROUNDS rounds (default 3), each against a fresh server; medians.
#
# usage: bench/smtp_slow_server.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
hold=${HOLD:-1}
hold_count=${HOLD_COUNT:-3000}
reply_hold=${REPLY_HOLD:-0.01}
lockstep_count=${LOCKSTEP_COUNT:-150}
rounds=${ROUNDS:-3}
work=$(mktemp -d)
source bench/smtp_bench_common.sh
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
cleanup() {
    stop_aiosmtpds
    rm -rf "$work"
}
trap cleanup EXIT

# timeline_rate NAME HELD: mails a second on the connections but the held one, during the hold
# (HELD=yes) or from the first accepted mail to the last (HELD=no).
timeline_rate() {
    $python - "$work/aiosmtpd-$1/timeline" "$2" <<'PY'
import sys
start = end = None
held = 0
accepts = []
for line in open(sys.argv[1]):
    what, time, connection = line.split()
    if what == "hold-start":
        start, held = float(time), int(connection)
    elif what == "hold-end":
        end = float(time)
    elif what == "accept":
        accepts.append((float(time), int(connection)))
if sys.argv[2] == "yes":
    during = [t for t, c in accepts if c != held and start < t < end]
    print(len(during) / (end - start))
else:
    times = sorted(t for t, _ in accepts)
    print((len(times) - 1) / (times[-1] - times[0]))
PY
}

# run NAME CONNECTIONS RECORDS [SERVER_OPTION...]: one run against a fresh server; its seconds.
run() {
    local name=$1 connections=$2 records=$3 server_port
    shift 3
    start_aiosmtpd server_port "$name" "$@"
    make_project "$server_port" "$connections" "$records"
    seconds tavrolin_send
    stop_aiosmtpds
}

declare -A results
add() { results[$1]="${results[$1]:-} $2"; }
for round in $(seq "$rounds"); do
    run held 4 "$hold_count" --hold-mail "$hold" --hold-after 20 >/dev/null
    add held "$(timeline_rate held yes)"
    run three 3 "$hold_count" >/dev/null
    add three "$(timeline_rate three no)"
    add lockstep-1 "$(run lockstep-1 1 "$lockstep_count" --hold "$reply_hold")"
    add lockstep-4 "$(run lockstep-4 4 "$lockstep_count" --hold "$reply_hold")"
done

$python - "$rounds" "$hold" "$reply_hold" "$lockstep_count" "${results[held]}" \
    "${results[three]}" "${results[lockstep-1]}" "${results[lockstep-4]}" <<'PY'
import statistics, sys
rounds, hold, reply_hold, count = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
held, three, one, four = ([float(v) for v in column.split()] for column in sys.argv[5:9])
print("aiosmtpd without PIPELINING, %d rounds" % rounds)
print("| measure | result |")
print("|---|---|")
print("| one of 4 connections held %.1f s: the other three during the hold | %.0f msg/s, %.2f of"
      " 3 connections' %.0f msg/s |" % (hold, statistics.median(held),
                                        statistics.median(h / t for h, t in zip(held, three)),
                                        statistics.median(three)))
print("| every reply held %.0f ms, %d mails: 1 connection | %.1f msg/s |"
      % (reply_hold * 1000, count, count / statistics.median(one)))
print("| every reply held %.0f ms, %d mails: 4 connections | %.1f msg/s, %.2fx one |"
      % (reply_hold * 1000, count, count / statistics.median(four),
         statistics.median(o / f for o, f in zip(one, four))))
PY
