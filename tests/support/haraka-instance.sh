#!/usr/bin/env bash
# A private Haraka instance for the tests and benchmarks: a configuration folder DIR/haraka made
# by `haraka -i` (Haraka's stock configuration and plugin list), changed only where a private
# instance must be: it listens on 127.0.0.1:PORT, accepts mail for the test domains (DOMAIN...,
# default example.com) besides its own host name, and queues into DIR/received through the
# tests' plugin queue_to_folder instead of forwarding (queue/smtp_forward has nowhere to go).
# mail_from.is_resolvable is left out: it looks the sender's domain up in the DNS, which a test
# machine on loopback does not have (it answers "450 Temp. resolver error" or "No MX").
# Haraka comes from scripts/install-haraka.sh; its output goes to DIR/haraka.log.
#
#   haraka-instance.sh start DIR PORT [DOMAIN...]   exit 0 once it answers;
#                                                   77 with the reason when it cannot run
#   haraka-instance.sh stop DIR
set -euo pipefail
command=${1:?usage: $0 start|stop DIR [PORT [DOMAIN...]]}
dir=${2:?usage: $0 start|stop DIR [PORT [DOMAIN...]]}
version=3.3.4
home=${TAVROLIN_HARAKA_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin/haraka-$version}
haraka=$home/node_modules/.bin/haraka

if [ "$command" = stop ]; then
    pid=$(cat "$dir/haraka.pid" 2>/dev/null || true)
    [ -n "$pid" ] || exit 0
    kill "$pid" 2>/dev/null || exit 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || exit 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    exit 0
fi

port=${3:?usage: $0 start DIR PORT [DOMAIN...]}
shift 3
domains=("$@")
[ ${#domains[@]} -gt 0 ] || domains=(example.com)
if [ -e "$home/unavailable" ]; then
    cat "$home/unavailable"
    exit 77
fi
[ -x "$haraka" ] || { echo "Haraka $version is not installed: run scripts/install-deps.sh --tests"; exit 77; }
command -v node >/dev/null || { echo "there is no node to run Haraka with"; exit 77; }

config=$dir/haraka
mkdir -p "$dir/received"
"$haraka" -i "$config" >"$dir/haraka-init.log" 2>&1 ||
    { echo "haraka -i failed: $(tail -n3 "$dir/haraka-init.log")"; exit 77; }
echo "listen=127.0.0.1:$port" >>"$config/config/smtp.ini"
printf '%s\n' "${domains[@]}" >>"$config/config/host_list"
sed -i -e 's|^queue/smtp_forward$|queue_to_folder|' -e 's|^mail_from.is_resolvable$|# &|' \
    "$config/config/plugins"
grep -qx queue_to_folder "$config/config/plugins" ||
    { echo "the stock plugin list has no queue/smtp_forward line to replace"; exit 77; }
echo "$dir/received" >"$config/config/queue_to_folder"
cp "$(dirname "$0")/haraka/queue_to_folder.js" "$config/plugins/"

setsid "$haraka" -c "$config" >"$dir/haraka.log" 2>&1 </dev/null &
echo $! >"$dir/haraka.pid"
for _ in $(seq 150); do
    if ! kill -0 "$(cat "$dir/haraka.pid")" 2>/dev/null; then
        echo "Haraka stopped: $(grep -m3 -iE 'error|crit|emerg' "$dir/haraka.log" || tail -n3 "$dir/haraka.log")"
        exit 77
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        exit 0
    fi
    sleep 0.1
done
echo "Haraka does not answer on 127.0.0.1:$port: $(tail -n3 "$dir/haraka.log")"
"$0" stop "$dir"
exit 77
