#!/usr/bin/env bash
# Installs the Haraka SMTP server the integration tests start (npm package Haraka, a pinned
# version; it needs Node.js 20 or later) into a cache folder of its own:
#   ${TAVROLIN_HARAKA_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin/haraka-VERSION}
# Nothing is installed globally. When npm cannot install it (no registry, no npm), the reason
# is left in that folder's file "unavailable" for the tests to skip with, and this script still
# exits 0: the tests that need Haraka are skipped, the others run.
set -uo pipefail
version=3.3.4
home=${TAVROLIN_HARAKA_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin/haraka-$version}

if [ -x "$home/node_modules/.bin/haraka" ] && [ ! -e "$home/unavailable" ]; then
    exit 0
fi
mkdir -p "$home"
unavailable() {
    echo "Haraka $version is not installed: $1" | tee "$home/unavailable" >&2
    exit 0
}
command -v npm >/dev/null || unavailable "there is no npm"
log="$home/npm-install.log"
if ! npm install --prefix "$home" --no-audit --no-fund --omit=optional --no-save --fetch-retries=1 \
        "Haraka@$version" >"$log" 2>&1; then
    unavailable "npm install failed ($(grep -m1 -E 'ERR!|error' "$log" || tail -n1 "$log"))"
fi
[ -x "$home/node_modules/.bin/haraka" ] || unavailable "npm installed no haraka command"
rm -f "$home/unavailable"
echo "Haraka $version in $home"
