#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one briefly (seconds each: $1, default 10), from
# its seeds: real inputs in fuzz/corpus/<target>/ (among them every input that ever failed
# it, so each run replays them) and, for the vCard reader, the fixtures and samples too.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
scripts/build.sh fuzz
for target in build-fuzz/bin/*_fuzz; do
    name="$(basename "$target")"
    echo "== fuzz: $name for ${seconds}s"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ "$name" = vcard_fuzz ] && seeds+=(tests/tools/fixtures samples)
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    # A volume holds a page per table and index: its seeds, with 512-byte pages, are 8 KB.
    max_len=4096
    [ "$name" = volume_fuzz ] && max_len=16384
    # One input running past 20 s is a hang, and fails the run like a crash.
    "$target" -max_total_time="$seconds" -timeout=20 -max_len="$max_len" -print_final_stats=0 \
        "$corpus" "${seeds[@]}" 2>&1 | tail -1
done
