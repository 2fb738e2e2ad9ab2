#!/usr/bin/env bash
# Redraws the program's pictures in res/ from res/art/: the toolbar strip at 1x and 2x, the
# program icon and the project files' icon in every size and as SVG, and the start-up picture
# (make_artwork.cpp), the record status icons and the wizard pictures (make_view_art.cpp).
# Needs: scripts/install-deps.sh --artwork
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for tool in make_artwork make_view_art; do
    g++ -std=c++20 -fPIC -O1 "res/art/$tool.cpp" -o "$tmp/$tool" $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
    QT_QPA_PLATFORM=offscreen "$tmp/$tool" res
done
# The status icons and wizard pictures are 16-colour artwork; antialiased edges are folded
# back into 16 colours.
for picture in res/status/*.png res/wizard/*.png; do
    convert "$picture" +dither -colors 16 "PNG8:$picture"
done
