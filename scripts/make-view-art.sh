#!/bin/sh
# Regenerates the status icons and wizard pictures under res/ from make-view-art.cpp.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/res/status" "$root/res/wizard"
g++ -std=c++20 -fPIC -O1 -o "$work/make-view-art" "$root/scripts/make-view-art.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make-view-art" "$root/res"
# The pictures are 16-colour artwork; antialiased edges are folded back into 16 colours.
for picture in "$root"/res/status/*.png "$root"/res/wizard/*.png; do
    convert "$picture" +dither -colors 16 "PNG8:$picture"
done
