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

# A fresh project of $count records for port $1 with $2 connections, in $work/project.
make_project() {
    rm -rf "$work/project"
    $python bench/make_smtp_bench_project.py "$work/project" "$count" "$1" "${2:-1}"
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
