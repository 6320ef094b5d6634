#!/usr/bin/env bash
# Sets up, builds and starts Vantrelo on its default device. Only the program and the device
# tool are built: the tests and benchmarks are scripts/test.sh's business.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh default vantrelo vantrelo-device

# The program picks a window when the host has a display and runs headless otherwise; then
# nothing shows, so say how to look at it.
display="${VANTRELO_DISPLAY:-}"
if [ -z "$display" ]; then
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        display=sdl
    else
        display=headless
    fi
fi
if [ "$display" = headless ]; then
    cat >&2 <<'HINT'
run.sh: no display here, so Vantrelo runs headless. From another shell:
run.sh:   build/bin/vantrelo-device screenshot screen.png --scale 2   (saves what the screen shows)
run.sh:   build/bin/vantrelo-device key right-soft                    (presses keys; --help lists them)
run.sh: Ctrl-C ends Vantrelo.
HINT
fi
exec build/bin/vantrelo "$@"
