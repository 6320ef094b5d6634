#!/usr/bin/env bash
# Configures and builds one preset (default: "default"); with target names after the preset,
# only those targets and what they need. JOBS sets how many compile at once (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
targets=()
if [ $# -gt 0 ]; then
    targets=(--target "$@")
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}" "${targets[@]}"
