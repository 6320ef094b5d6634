#!/usr/bin/env bash
# Sets up, builds and starts Vantrelo on its default device.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh default
exec build/bin/vantrelo "$@"
