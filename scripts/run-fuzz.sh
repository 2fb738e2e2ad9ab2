#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into ${FUZZ_BUILD_DIR:-build-fuzz} and runs each for SECONDS
# (default 20), as many at once as there are cores. For developers; CI only replays the seeds.
#   scripts/run-fuzz.sh [SECONDS] [NAME...]   NAME: a harness, e.g. smtp_reply (default: all)
# Each fuzzer starts from its seeds in tests/fuzz/corpus/NAME/ and grows its corpus in a
# scratch folder (${FUZZ_WORK_DIR}, else a temporary one, kept only when something failed), so
# the committed seeds stay small; copy an input worth keeping into the seeds by hand. An input
# that breaks a harness is left there as NAME-crash-*; its log is NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
case "$seconds" in
    '' | *[!0-9]*) echo "usage: $0 [SECONDS] [NAME...]" >&2; exit 2 ;;
esac

scripts/install-deps.sh --tests
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVROLIN_BUILD_GUI=OFF -DTAVROLIN_BUILD_BENCH=OFF -DTAVROLIN_BUILD_TESTS=ON \
    -DTAVROLIN_BUILD_FUZZERS=ON -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target tavrolin_fuzzers

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for harness in tests/fuzz/*_fuzz.cpp; do
        name=$(basename "$harness" _fuzz.cpp)
        names+=("$name")
    done
fi

work=${FUZZ_WORK_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/tavrolin-fuzz.XXXXXX")}
mkdir -p "$work"
# The libraries' own lasting allocations are no leaks (as in the sanitizer run).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The harnesses that read files write them anew for every input, and saves sync to the disk:
# in memory that costs little.
scratch=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm

run_one() {
    local name=$1
    mkdir -p "$work/$name"
    TMPDIR=$scratch "$build_dir/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$name-" "$work/$name" "tests/fuzz/corpus/$name" \
        >"$work/$name.log" 2>&1
}

declare -A pids
running=0
for name in "${names[@]}"; do
    [ -x "$build_dir/tests/fuzz/${name}_fuzzer" ] || { echo "no harness $name" >&2; exit 2; }
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_one "$name" &
    pids[$name]=$!
    running=$((running + 1))
done

failed=()
for name in "${names[@]}"; do
    if wait "${pids[$name]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo "?")
        echo "ok      $name ($runs runs, corpus $(find "$work/$name" -type f | wc -l) new inputs)"
    else
        failed+=("$name")
        echo "FAILED  $name: see $work/$name.log"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "inputs that broke a harness are in $work" >&2
    exit 1
fi
[ -n "${FUZZ_WORK_DIR:-}" ] || rm -rf "$work"
