#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window connected to the simulated instrument after a
# file download, drawn on a virtual display (Xvfb). Builds what it needs in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
quorval_install_packages

build=${QUORVAL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorval-screenshot --parallel "$(nproc)"
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" "$build/src/app/quorval-screenshot" docs/screenshot.png
echo "docs/screenshot.png written"
