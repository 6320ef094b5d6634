#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the sanitizer build, each fuzz
# target briefly, then the normal build installed and run from a temporary prefix. JOBS sets how many builds and tests run at once (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
jobs="${JOBS:-$(nproc)}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
summary=()
for preset in default asan; do
    echo "== tests: $preset"
    scripts/build.sh "$preset"
    ctest --preset "$preset" -j "$jobs" | tee "$logs/$preset"
    # ctest names each test SUITE.CASE; a suite is what the first part names.
    tests="$(ctest --preset "$preset" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
    summary+=("$preset: $(wc -l <<<"$tests") tests in $(cut -d. -f1 <<<"$tests" | sort -u | wc -l) suites")
done
seconds=10
fuzz_log="$logs/fuzz"
scripts/fuzz.sh "$seconds" | tee "$fuzz_log"
targets="$(sed -n 's/^== fuzz: \([a-z_]*\) for .*/\1/p' "$fuzz_log" | paste -sd, - | sed 's/,/, /g')"
summary+=("fuzz: $(grep -c '^== fuzz:' "$fuzz_log") targets for ${seconds} s each ($targets)")
echo "== install check"
scripts/check-install.sh
summary+=("install: every file in place, the installed program headless to its main screen")
echo "test.sh: all passed; $(IFS=';'; echo "${summary[*]}" | sed 's/;/; /g')"
