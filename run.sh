#!/usr/bin/env bash
# Builds Quorval in build/ and starts it, passing on every argument (./run.sh --demo starts it
# with a simulated instrument). On a fresh Debian 12 machine it first installs the packages
# that are missing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
quorval_install_packages

build=${QUORVAL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorval instrument-sim --parallel "$(nproc)"
exec "$build/src/app/quorval" "$@"
