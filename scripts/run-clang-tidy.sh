#!/usr/bin/env bash
# Runs the checks of .clang-tidy over every source of the programs (core, command line,
# desktop program), using the compile commands of the build in ${BUILD_DIR:-build}; any
# finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
[ -f "$build_dir/compile_commands.json" ] || scripts/build.sh
# The desktop program's generated moc files must exist for its sources to be read.
cmake --build "$build_dir" -j "$(nproc)" >/dev/null
# The command line's files that use CLI11 are compiled as one there; a tree of its own, only
# configured, lists each on its own.
cli_dir="$build_dir/tidy-cli"
cmake -S . -B "$cli_dir" -DTAVROLIN_CLI_UNITY=OFF -DTAVROLIN_BUILD_GUI=OFF \
    -DTAVROLIN_BUILD_TESTS=OFF -DTAVROLIN_BUILD_BENCH=OFF >/dev/null
run-clang-tidy -p "$build_dir" -quiet "$PWD/src/(app|ui|platform|project|message|mail|document)/"
run-clang-tidy -p "$cli_dir" -quiet "$PWD/src/cli/"
