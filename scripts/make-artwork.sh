#!/usr/bin/env bash
# Redraws the program's pictures in res/ (toolbar strip, program icon, start-up picture)
# from res/art/make_artwork.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -fPIC -O1 res/art/make_artwork.cpp -o "$tmp/make_artwork" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_artwork" res
