#!/usr/bin/env bash
# Redraws the screenshots that the AppStream metainfo shows (res/screenshots/) with the
# window renderer of scripts/render-gui.sh, built with what it draws (the help pages, the
# translations) in BUILD_DIR, which may be a fresh folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
scripts/render-gui.sh "$tmp" >/dev/null
rm -f res/screenshots/*.png
mkdir -p res/screenshots
# Each picture under the name the metainfo gives it.
for shot in main-window:main-window wizard-page-2:wizard-list-page \
            message-options:message-options preview:preview; do
    cp "$tmp/${shot%%:*}.png" "res/screenshots/${shot#*:}.png"
done
