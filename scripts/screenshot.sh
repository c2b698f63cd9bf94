#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot.png, the main window connected to the simulated instrument after a
# file download, and docs/dialogs/*.png, every dialog as the operator meets it, drawn on a
# virtual display (Xvfb). Builds what it needs in build/. With --lang zh_CN it makes
# docs/screenshot-zh_CN.png, the window in Chinese, and draws the dialogs in Chinese into a
# temporary folder for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
quorval_install_packages

build=${QUORVAL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorval-screenshot --parallel "$(nproc)"
mkdir -p docs/dialogs
# The curves view names the per-user curve file: an operator's home folder, not this one's.
XDG_CONFIG_HOME=/home/operator/.config \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/src/app/quorval-screenshot" "$@" docs
if [ "$*" = "--lang zh_CN" ]; then
    echo "docs/screenshot-zh_CN.png written"
else
    echo "docs/screenshot.png and docs/dialogs/*.png written"
fi
