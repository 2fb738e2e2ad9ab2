#!/usr/bin/env bash
# Renders the main window (with the demo project), each wizard page, the Configure, query
# and About dialogs and the splash to PNG files on Qt's offscreen platform.
# Usage: scripts/render-gui.sh [OUTPUT_FOLDER]   (default: BUILD_DIR/gui-render)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
out=${1:-$build_dir/gui-render}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target tavrolin-render-gui
QT_QPA_PLATFORM=offscreen "$build_dir/src/app/tavrolin-render-gui" "$out" examples/demo
