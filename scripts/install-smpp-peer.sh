#!/usr/bin/env bash
# Installs the SMPP server the tests run (npm package "smpp") into DIR/node_modules, once.
set -euo pipefail
dir="${1:?usage: install-smpp-peer.sh DIR}"
version="0.5.1"
installed="$dir/node_modules/smpp/package.json"
if [[ -f "$installed" ]] && grep -q "\"version\": \"$version\"" "$installed"; then
    echo "smpp $version is installed in $dir"
    exit 0
fi
if ! command -v npm >/dev/null; then
    echo "install-smpp-peer: npm is missing (scripts/bootstrap.sh installs it)" >&2
    exit 1
fi
mkdir -p "$dir"
npm install --prefix "$dir" --no-audit --no-fund --loglevel=error "smpp@$version"
echo "smpp $version installed in $dir"
