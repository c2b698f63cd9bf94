#!/usr/bin/env bash
# Builds Quorval out of tree in build/ and runs every test; ends with CTest's summary line.
# On a fresh Debian 12 machine it first installs the packages that are missing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
quorval_install_packages

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
