#!/usr/bin/env bash
# Redraws the screenshots that the AppStream metainfo shows (res/screenshots/) with the
# window renderer of scripts/render-gui.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
scripts/render-gui.sh "$tmp" >/dev/null
mkdir -p res/screenshots
for shot in main-window wizard-page-2; do
    cp "$tmp/$shot.png" "res/screenshots/$shot.png"
done
