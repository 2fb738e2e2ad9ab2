# Shared by the SMTP benchmarks (sourced, not run): ports, timing, the project and the clients.
# Expects $build_dir and $work to be set.

python=/usr/bin/python3
cli="$build_dir/src/cli/tavrolin-cli"
reference="$build_dir/bench/smtp_reference_client"

free_port() {
    $python -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

wait_for_port() {
    for _ in $(seq 100); do
        $python -c "import socket; socket.create_connection(('127.0.0.1', $1)).close()" 2>/dev/null &&
            return 0
        sleep 0.1
    done
    echo "nothing listens on 127.0.0.1:$1" >&2
    return 1
}

now() { date +%s.%N; }

# seconds COMMAND...: runs it, prints the wall time it took in seconds.
seconds() {
    local start end
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    $python -c "print($end - $start)"
}

# median VALUES...
median() {
    $python -c 'import statistics, sys; print(statistics.median(float(v) for v in sys.argv[1:]))' "$@"
}

# A fresh project of $3 (default $count) records for port $1 with $2 connections, in
# $work/project.
make_project() {
    rm -rf "$work/project"
    $python bench/make_smtp_bench_project.py "$work/project" "${3:-$count}" "$1" "${2:-1}"
    # As a project is before its run: the project file knows its list (select records it),
    # and the new files are on the disk, which is not the run's work.
    "$cli" --settings "$work/project/settings.ini" select "$work/project/bench.prj" --all \
        >/dev/null
    sync
}

# Tavrolin's run of the project made last; fails loudly when the run does not complete.
tavrolin_send() {
    XDG_STATE_HOME="$work/state" "$cli" --settings "$work/project/settings.ini" \
        send "$work/project/bench.prj" 2>"$work/send.err" || {
        cat "$work/send.err" >&2
        return 1
    }
}

# The first record's mail as Tavrolin sends it, for the reference clients.
write_reference_message() {
    "$cli" --settings "$work/project/settings.ini" preview "$work/project/bench.prj" >"$work/message.eml"
}

smtp_source() {
    /usr/sbin/smtp-source "$@"
}

# A private Postfix instance (tests/support/postfix-instance.sh) on a free port, every message
# discarded; the port goes into the variable named VAR. Its queue lies in POSTFIX_BASE (default
# /dev/shm, a memory file system: the queue file's flushes to a disk would make the disk the
# thing measured, and a busy one noisy). MAIN_CF_LINES follow VAR.
#   start_postfix VAR [MAIN_CF_LINE...]
start_postfix() {
    local var=$1 base=${POSTFIX_BASE:-/dev/shm} dir free
    shift
    [ -d "$base" ] || base=${TMPDIR:-/tmp}
    dir=$(mktemp -d "$base/tavrolin-bench-postfix-XXXXXX")
    postfix_dirs+=("$dir")
    free=$(free_port)
    if ! tests/support/postfix-instance.sh start "$dir" "$free" "$@" >&2; then
        echo "cannot start a Postfix instance (see above)" >&2
        return 1
    fi
    printf -v "$var" '%s' "$free"
}
postfix_dirs=()
stop_postfixes() {
    local dir
    for dir in "${postfix_dirs[@]}"; do
        tests/support/postfix-instance.sh stop "$dir" || true
        rm -rf "$dir"
    done
}

# The reply delay relay from 127.0.0.1:$1 to 127.0.0.1:$2, holding replies $3 ms; its pid in
# relay_pids.
relay_pids=()
start_relay() {
    $python bench/reply_delay_relay.py "$1" "$2" "$3" >"$work/relay-$1.out" &
    relay_pids+=($!)
    wait_for_port "$1"
}
stop_relays() {
    local pid
    for pid in "${relay_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
}

# rate COUNT SECONDS
rate() { $python -c "print('%.0f' % ($1 / $2))"; }

# A private Haraka instance (tests/support/haraka-instance.sh: its stock plugins, accepting
# example.com, keeping what it queues in its folder's received/) on a free port; the port goes
# into the variable named VAR, the folder into VAR_dir.
#   start_haraka VAR
haraka_dirs=()
start_haraka() {
    local var=$1 dir free
    dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrolin-bench-haraka-XXXXXX")
    haraka_dirs+=("$dir")
    free=$(free_port)
    if ! tests/support/haraka-instance.sh start "$dir" "$free" >&2; then
        echo "cannot start a Haraka instance (see above)" >&2
        return 1
    fi
    printf -v "$var" '%s' "$free"
    printf -v "${var}_dir" '%s' "$dir"
}
stop_harakas() {
    local dir
    for dir in "${haraka_dirs[@]}"; do
        tests/support/haraka-instance.sh stop "$dir" || true
        rm -rf "$dir"
    done
}

# The tests' aiosmtpd server (tests/integration/smtp_recording_server.py, no PIPELINING) in a
# fresh folder $work/aiosmtpd-NAME, with OPTIONS (--hold, --hold-mail, ...) and its timeline in
# that folder; its port goes into the variable named VAR, its pid into aiosmtpd_pids.
#   start_aiosmtpd VAR NAME [OPTION...]
aiosmtpd_pids=()
start_aiosmtpd() {
    local var=$1 dir=$work/aiosmtpd-$2
    shift 2
    rm -rf "$dir"
    mkdir -p "$dir"
    $python tests/integration/smtp_recording_server.py --outdir "$dir/received" \
        --port-file "$dir/port" --timeline "$dir/timeline" "$@" 2>"$dir/server.err" &
    aiosmtpd_pids+=($!)
    for _ in $(seq 100); do
        [ -s "$dir/port" ] && break
        sleep 0.1
    done
    [ -s "$dir/port" ] || { echo "aiosmtpd did not start: $(cat "$dir/server.err")" >&2; return 1; }
    printf -v "$var" '%s' "$(tr -d '\n' <"$dir/port")"
}
stop_aiosmtpds() {
    local pid
    for pid in "${aiosmtpd_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    aiosmtpd_pids=()
}
