#!/usr/bin/env bash
# Installs the Debian 12 packages Tavrolin needs.
#   scripts/install-deps.sh           what building and running the programs needs
#   scripts/install-deps.sh --tests   also what the tests need (GoogleTest, the local SMTP
#                                     servers: aiosmtpd, Postfix, Node.js and Haraka from npm,
#                                     SQLite, PostgreSQL and MariaDB with their ODBC drivers,
#                                     SpamAssassin for the mail checks, clang
#                                     and libFuzzer for scripts/run-fuzz.sh, an X server and
#                                     window manager, a headless Wayland compositor, the
#                                     desktops' MIME tools and the desktop entry and AppStream
#                                     validators for the desktop tests)
#   scripts/install-deps.sh --bench   also what building the benchmarks needs
#   scripts/install-deps.sh --demo    also the SQLite ODBC driver the demo's database list needs
#   scripts/install-deps.sh --smtp-sink   Postfix's smtp-sink and smtp-source (the SMTP benchmark)
#   scripts/install-deps.sh --package     also what building and checking the Debian packages needs
#   scripts/install-deps.sh --artwork     what scripts/make-artwork.sh needs
#   scripts/install-deps.sh --x-session   an X server, window manager and input tool, to try
#                                         the windows by keyboard as a user would
set -euo pipefail

packages=(
    build-essential cmake pkgconf
    qt6-base-dev libgl-dev fonts-dejavu-core
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libgmime-3.0-dev libcmark-gfm-dev libcmark-gfm-extensions-dev libxml2-dev libgumbo-dev libsecret-1-dev libssl-dev
    libcli11-dev libcsv-dev unixodbc-dev
)
for option in "$@"; do
    case "$option" in
        --tests) packages+=(libgtest-dev libgmock-dev openssl python3 python3-aiosmtpd dbus-daemon clang-tidy
                            zsh fish libsqliteodbc sqlite3 odbc-postgresql postgresql mariadb-server odbc-mariadb
                            clang libclang-rt-dev postfix spamassassin
                            xvfb openbox x11-utils weston qt6-wayland libglib2.0-bin xdg-utils libfile-mimeinfo-perl
                            shared-mime-info desktop-file-utils appstream)
                  haraka=yes ;;
        --bench) packages+=(libbenchmark-dev libsqliteodbc sqlite3) ;;
        --demo) packages+=(libsqliteodbc) ;;
        --smtp-sink) packages+=(postfix python3) ;;
        --package) packages+=(debhelper dpkg-dev fakeroot file binutils lintian desktop-file-utils appstream groff-base
                              man-db) ;;
        --artwork) packages+=(imagemagick qt6-svg-dev) ;;
        --x-session) packages+=(xvfb xauth openbox xdotool imagemagick) ;;
        *) echo "usage: $0 [--tests] [--bench] [--demo] [--smtp-sink] [--package] [--artwork] [--x-session]" >&2
           exit 2 ;;
    esac
done

# Node.js for Haraka: Debian's, unless a node and an npm are there already (another build of
# Node brings its own npm, which Debian's npm package would conflict with).
if [ "${haraka:-}" = yes ]; then
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "${haraka:-}" = yes ]; then
    "$(dirname "$0")/install-haraka.sh"
fi
