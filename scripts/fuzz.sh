#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one briefly (seconds each: $1, default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
scripts/build.sh fuzz
for target in build-fuzz/bin/*_fuzz; do
    echo "== fuzz: $(basename "$target") for ${seconds}s"
    name="$(basename "$target")"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ "$name" = vcard_fuzz ] && seeds=(tests/tools/fixtures samples)
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    # One input running past 20 s is a hang, and fails the run like a crash.
    "$target" -max_total_time="$seconds" -timeout=20 -max_len=4096 -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -1
done
