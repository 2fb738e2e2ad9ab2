#!/usr/bin/env bash
# tavrolin-cli send of COUNT records (default 200) to a private Haraka (its stock plugins,
# tests/support/haraka-instance.sh) with 1 and 4 connections, beside smtp-source -d -s 1 and 4,
# which waits for every reply; taking turns in ROUNDS rounds (default 3) against one Haraka.
# Prints, for each, how many of the records were sent and the median messages per second of
# the runs that sent them all.
#
# usage: bench/smtp_haraka.sh [BUILD_DIR]   (default: build; COUNT, ROUNDS)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
count=${COUNT:-200}
rounds=${ROUNDS:-3}
work=$(mktemp -d)
source bench/smtp_bench_common.sh
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
[ -x /usr/sbin/smtp-source ] || scripts/install-deps.sh --smtp-sink
cleanup() {
    stop_harakas
    rm -rf "$work"
}
trap cleanup EXIT

start_haraka port
make_project "$port"
write_reference_message
size=$(wc -c <"$work/message.eml")

received() { find "$port_dir/received" -name '*.envelope' | wc -l; }

# One Tavrolin run that may stop: "SECONDS SENT EXIT", SENT counted by Haraka.
haraka_round() {
    local before start end code=0
    make_project "$port" "$1"
    before=$(received)
    start=$(now)
    XDG_STATE_HOME="$work/state" "$cli" --settings "$work/project/settings.ini" \
        send "$work/project/bench.prj" >/dev/null 2>"$work/send.err" || code=$?
    end=$(now)
    sleep 0.2  # the queue plugin's last files
    echo "$($python -c "print($end - $start)") $(($(received) - before)) $code"
}

declare -A results
for round in $(seq "$rounds"); do
    for n in 1 4; do
        results[tavrolin-$n]="${results[tavrolin-$n]:-},$(haraka_round "$n")"
        before=$(received)
        t=$(seconds smtp_source -d -s "$n" -m "$count" -l "$size" -f bench@example.com \
            -t user@example.com "127.0.0.1:$port")
        sleep 0.2
        results[source-$n]="${results[source-$n]:-},$t $(($(received) - before)) 0"
    done
done

$python - "$count" "$rounds" "${results[tavrolin-1]}" "${results[source-1]}" \
    "${results[tavrolin-4]}" "${results[source-4]}" <<'PY'
import statistics, sys
count, rounds = int(sys.argv[1]), int(sys.argv[2])
print("%d records to Haraka (stock plugins), %d rounds" % (count, rounds))
print("| client | sent of %d (each round) | exit | msg/s when all sent |" % count)
print("|---|---|---|---|")
names = ["tavrolin-cli, 1 connection", "smtp-source -d -s 1",
         "tavrolin-cli, 4 connections", "smtp-source -d -s 4"]
for name, column in zip(names, sys.argv[3:]):
    runs = [r.split() for r in column.strip(",").split(",")]
    sent = [int(r[1]) for r in runs]
    whole = [float(r[0]) for r in runs if int(r[1]) == count]
    rate = "%.0f" % (count / statistics.median(whole)) if whole else "-"
    print("| %s | %s | %s | %s |" % (name, " ".join(map(str, sent)),
                                     " ".join(r[2] for r in runs), rate))
PY
