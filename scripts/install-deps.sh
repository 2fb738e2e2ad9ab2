#!/usr/bin/env bash
# Installs the Debian 12 packages Tavrolin builds, runs and tests with.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang-format
    qt6-base-dev libgl-dev fonts-dejavu-core
    libgmime-3.0-dev libsecret-1-dev libssl-dev openssl
    libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-aiosmtpd postfix
)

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
