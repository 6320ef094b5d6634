#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vantrelo need.
# Idempotent: when everything is present it says so and changes nothing.
set -euo pipefail

packages=(
    g++
    cmake
    make
    pkg-config
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libsqlite3-dev
    libfreetype-dev
    libfontconfig-dev
    fonts-liberation2
    fonts-dejavu-core
    fonts-noto-cjk
    libpng-dev
    zlib1g-dev
    libutf8proc-dev
    libsdl2-dev
    xvfb
    x11-utils
    x11-apps
    clang
    libclang-rt-14-dev
    nodejs
    gammu-smsd
    desktop-file-utils
    man-db
    systemd
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# The tests' SMPP gateway is an npm package. Some nodejs builds carry npm themselves; Debian's
# comes as its own package.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
    echo "bootstrap: all ${#packages[@]} packages are present"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1; then
    run=(sudo)
else
    echo "bootstrap: missing packages, install them as root: apt-get install ${missing[*]}" >&2
    exit 1
fi

echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
