#!/usr/bin/env bash
# Loads the sample phone book (samples/) into a device: its contacts with their groups and
# a few SIM entries. The device is the default one, or the one --device DIR names.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/bin/vantrelo-device ] || { scripts/bootstrap.sh; scripts/build.sh default; }
tool=(build/bin/vantrelo-device "$@")
"${tool[@]}" contacts import samples/phonebook.vcf
while IFS=$'\t' read -r name number; do
    "${tool[@]}" sim add "$name" "$number" >/dev/null
done < samples/sim-entries.tsv
echo "loaded $(wc -l < samples/sim-entries.tsv) SIM entries"
