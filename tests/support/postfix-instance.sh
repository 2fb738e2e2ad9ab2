#!/usr/bin/env bash
# A private Postfix instance for the tests and benchmarks: its own config and queue folders
# inside DIR, smtpd on 127.0.0.1:PORT, every message handed to the discard transport, the log in
# DIR/maillog. It needs Debian's postfix package and root (postfix starts as root and drops to
# its own user).
#
#   postfix-instance.sh start DIR PORT [--stock] [MAIN_CF_LINE...]
#                                            exit 0 once smtpd answers; 77 with the reason
#                                            when it cannot run
#   postfix-instance.sh stop DIR
#
# By default the instance is tuned: a fast client is not made to wait while the discard
# transport catches up (in_flow_delay = 0). --stock keeps Postfix's own in_flow_delay (1s), as
# a Debian installation has it; the queue is on whatever file system DIR is on.
set -euo pipefail
command=${1:?usage: $0 start|stop DIR [PORT [MAIN_CF_LINE...]]}
dir=${2:?usage: $0 start|stop DIR [PORT [MAIN_CF_LINE...]]}

# The postfix command logs only to syslog unless it has a terminal; script(1) gives it one.
postfix_command() {
    script -qec "postfix -c '$dir/conf' $*" /dev/null
}

if [ "$command" = stop ]; then
    pid=$( (tr -d " " <"$dir/queue/pid/master.pid") 2>/dev/null || true)
    [ -f "$dir/conf/main.cf" ] && postfix_command stop >/dev/null 2>&1 || true
    for _ in $(seq 50); do
        [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || exit 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    exit 0
fi

port=${3:?usage: $0 start DIR PORT [--stock] [MAIN_CF_LINE...]}
shift 3
tuning="in_flow_delay = 0"
if [ "${1:-}" = --stock ]; then
    tuning="# in_flow_delay: Postfix's default"
    shift
fi
[ -x /usr/sbin/postfix ] && [ -x /usr/lib/postfix/sbin/smtpd ] ||
    { echo "Debian's postfix package is not installed"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "a Postfix instance can only be started by root"; exit 77; }
command -v script >/dev/null || { echo "script(1) is missing"; exit 77; }
getent passwd postfix >/dev/null || { echo "there is no postfix user"; exit 77; }

mkdir -p "$dir/conf" "$dir/queue" "$dir/data"
# The postfix user must reach its queue inside DIR.
chmod 755 "$dir"
chown postfix "$dir/data"
cat >"$dir/conf/main.cf" <<EOF
compatibility_level = 3.6
queue_directory = $dir/queue
data_directory = $dir/data
meta_directory = /etc/postfix
command_directory = /usr/sbin
daemon_directory = /usr/lib/postfix/sbin
shlib_directory = /usr/lib/postfix
mail_owner = postfix
setgid_group = postdrop
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
myhostname = tavrolin-test.invalid
mydestination =
mynetworks = 127.0.0.0/8
default_transport = discard
relay_transport = discard
local_transport = discard
smtpd_relay_restrictions = permit_mynetworks, reject
alias_maps =
alias_database =
biff = no
maillog_file = $dir/maillog
maillog_file_prefixes = $dir
smtpd_banner = \$myhostname ESMTP
smtpd_client_connection_count_limit = 0
smtpd_client_connection_rate_limit = 0
smtpd_client_message_rate_limit = 0
$tuning
EOF
for line in "$@"; do
    echo "$line" >>"$dir/conf/main.cf"
done
cat >"$dir/conf/master.cf" <<EOF
127.0.0.1:$port inet n - n - - smtpd
cleanup   unix  n - n - 0    cleanup
qmgr      unix  n - n 300 1  qmgr
rewrite   unix  - - n - -    trivial-rewrite
bounce    unix  - - n - 0    bounce
defer     unix  - - n - 0    bounce
trace     unix  - - n - 0    bounce
verify    unix  - - n - 1    verify
flush     unix  n - n 1000? 0 flush
proxymap  unix  - - n - -    proxymap
error     unix  - - n - -    error
retry     unix  - - n - -    error
discard   unix  - - n - -    discard
anvil     unix  - - n - 1    anvil
scache    unix  - - n - 1    scache
postlog   unix-dgram n - n - 1 postlogd
EOF
if ! out=$(postfix_command start 2>&1); then
    echo "postfix did not start: $out"
    exit 77
fi
for _ in $(seq 100); do
    if exec 3<>"/dev/tcp/127.0.0.1/$port" 2>/dev/null; then
        exec 3>&-
        exit 0
    fi
    sleep 0.1
done
echo "smtpd does not answer on 127.0.0.1:$port"
postfix_command stop >/dev/null 2>&1 || true
exit 77
