#!/usr/bin/env bash
# Builds the unit, integration and GUI tests with ThreadSanitizer and runs them (the GUI on
# the offscreen platform), so a data race between the send run's connections, the outbox's
# threads or the windows fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
build_dir=${TSAN_BUILD_DIR:-build-tsan}
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVROLIN_BUILD_TESTS=ON \
    -DTAVROLIN_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
export QT_QPA_PLATFORM=offscreen
# The packaging and fuzz-replay tests start no threads of ours. The screen reader tests are
# left out: there the accessibility bridge talks to the AT-SPI bus from Qt's D-Bus thread
# through libdbus, whose locking ThreadSanitizer cannot see (it reports races inside libdbus at
# startup); the offscreen GUI tests run the same windows under it.
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" -E '^(packaging|fuzz_replay|desktop)\.'
