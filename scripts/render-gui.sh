#!/usr/bin/env bash
# Renders the main window (with the demo project), each wizard page, the Configure, query
# and About dialogs, the help window, the restart question and the splash to PNG files on
# Qt's offscreen platform; then all of them again on a dark and on a high-contrast desktop,
# the main window at 2x scale, and everything in German.
# Usage: scripts/render-gui.sh [OUTPUT_FOLDER]   (default: BUILD_DIR/gui-render)
# BUILD_JOBS sets how many build jobs run at once (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
out=${1:-$build_dir/gui-render}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}" --target tavrolin-render-gui
render="$build_dir/src/app/tavrolin-render-gui"
export QT_QPA_PLATFORM=offscreen
"$render" "$out" examples/demo
"$render" "$out" examples/demo --dark-desktop --suffix -dark
"$render" "$out" examples/demo --high-contrast-desktop --suffix -contrast
QT_SCALE_FACTOR=2 "$render" "$out" examples/demo --suffix -2x --main-window-only
"$render" "$out" examples/demo --locale de_DE --suffix -de
