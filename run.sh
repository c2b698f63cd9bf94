#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quorval in build/ and starts it, passing on every argument (./run.sh --demo starts it
# with a simulated instrument). On a fresh Debian 12 machine it first installs the packages
# that are missing. The program runs in the directory run.sh was started from, where it keeps
# its database file QV.mdb.
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
source scripts/packages.sh
quorval_install_packages

build=${QUORVAL_BUILD_DIR:-build}
case "$build" in
/*) ;;
*) build="$root/$build" ;;
esac
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorval instrument-sim --parallel "$(nproc)"
cd "$here"
exec "$build/src/app/quorval" "$@"
