#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the sanitizer build, then each
# fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
for preset in default asan; do
    echo "== tests: $preset"
    scripts/build.sh "$preset"
    ctest --preset "$preset" -j "$(nproc)"
done
scripts/fuzz.sh 10
