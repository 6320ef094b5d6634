#!/usr/bin/env bash
# Writes the volume fuzz target's seeds: the two volumes of a small phone book (contacts and
# SIM entries; groups), made by vantrelo-device and copied with 512-byte pages so that each
# fits the target's input limit. Run from the source tree after a default build.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/bin/vantrelo-device
device="$(mktemp -d)"
trap 'rm -rf "$device"' EXIT
"$tool" --device "$device" contacts add "Ana Lund" "+4917012" --group Family --group Choir >/dev/null
"$tool" --device "$device" contacts add "Émile Ørsted" "0170 111" --group Family >/dev/null
"$tool" --device "$device" sim add "SIM Mara" "+46701" >/dev/null
out=fuzz/corpus/volume_fuzz
mkdir -p "$out"
for volume in "$device"/ipsm/*.vol; do
    seed="$out/$(basename "$volume")"
    rm -f "$seed"
    python3 - "$volume" "$seed" <<'PY'
import sqlite3, sys
source = sqlite3.connect(sys.argv[1])
source.execute("VACUUM INTO ?", (sys.argv[2],))
source.close()
copy = sqlite3.connect(sys.argv[2])
copy.execute("PRAGMA page_size=512")
copy.execute("VACUUM")
copy.close()
PY
    echo "$seed: $(stat -c %s "$seed") bytes"
done
