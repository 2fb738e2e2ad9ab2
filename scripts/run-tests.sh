#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test (unit, command line,
# integration against local SMTP servers, GUI on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests --bench
scripts/build.sh -DTAVROLIN_BUILD_TESTS=ON -DTAVROLIN_BUILD_BENCH=ON -DTAVROLIN_WARNINGS_AS_ERRORS=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
