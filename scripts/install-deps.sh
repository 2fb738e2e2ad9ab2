#!/usr/bin/env bash
# Installs the Debian 12 packages Tavrolin needs.
#   scripts/install-deps.sh           what building and running the programs needs
#   scripts/install-deps.sh --tests   also what the tests need (GoogleTest, a local SMTP server)
#   scripts/install-deps.sh --bench   also what building the benchmarks needs
#   scripts/install-deps.sh --smtp-sink   Postfix's smtp-sink and smtp-source (the SMTP benchmark)
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libgl-dev fonts-dejavu-core
    libgmime-3.0-dev libcmark-dev libxml2-dev libsecret-1-dev libssl-dev
    libcli11-dev
)
for option in "$@"; do
    case "$option" in
        --tests) packages+=(libgtest-dev libgmock-dev openssl python3 python3-aiosmtpd dbus-daemon clang-tidy) ;;
        --bench) packages+=(libbenchmark-dev) ;;
        --smtp-sink) packages+=(postfix python3) ;;
        *) echo "usage: $0 [--tests] [--bench] [--smtp-sink]" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
