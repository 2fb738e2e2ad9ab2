#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on a copy of the demo project:
# list the records, select by a query, then send every selected record's mail into an
# outbox folder (no SMTP server needed). Then the same contacts from a spreadsheet's CSV
# export and from a SQLite database through ODBC.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --demo
# Only the command line runs here, so only it is built: in the build there is, else in a tree
# of its own without the desktop program, the tests and the benchmarks.
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    [ -n "${BUILD_DIR:-}" ] || build_dir=build-demo
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVROLIN_BUILD_GUI=OFF \
        -DTAVROLIN_BUILD_TESTS=OFF -DTAVROLIN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build_dir" -j "$(nproc)" --target tavrolin-cli
cli="$build_dir/src/cli/tavrolin-cli"
run="$build_dir/demo-run"

rm -rf "$run"
mkdir -p "$run"
cp -r examples/demo "$run/project"
cat > "$run/settings.ini" <<INI
[Settings]
RealName=Demo Sender
ReturnAddress=demo.sender@example.com
SMTPServer=localhost
INI

set -x
"$cli" --settings "$run/settings.ini" list "$run/project/demo.prj"
"$cli" --settings "$run/settings.ini" select "$run/project/demo.prj" --query Email valid-email ""
"$cli" --settings "$run/settings.ini" send "$run/project/demo.prj" --restart --outbox "$run/outbox"
"$cli" --settings "$run/settings.ini" list "$run/project/demo.prj"
ls "$run/outbox"
"$cli" --settings "$run/settings.ini" list "$run/project/demo-spreadsheet.prj"
"$cli" --settings "$run/settings.ini" list "$run/project/demo-sqlite.prj"
