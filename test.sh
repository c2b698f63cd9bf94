#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quorval out of tree in build/ and runs every test; ends with CTest's summary line.
# On a fresh Debian 12 machine it first installs the packages that are missing. The tests get a
# temporary folder of their own (TMPDIR); whatever they leave in it fails the run, named.
#
# Asked through the environment, it also:
#   QUORVAL_SANITIZE=1        builds and tests in build-asan/ instead, with the address and
#                             undefined-behaviour sanitizers (leaks of Qt's own are suppressed
#                             in scripts/lsan.supp)
#   QUORVAL_FUZZ_SECONDS=N    builds the fuzz targets (clang, libFuzzer) in build-fuzz/ and runs
#                             each for N seconds before the tests
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
if [ -n "${QUORVAL_FUZZ_SECONDS:-}" ]; then
    QUORVAL_PACKAGES+=("${QUORVAL_FUZZ_PACKAGES[@]}")
fi
quorval_install_packages

build=build
# Warnings (-Wall -Wextra -Wpedantic) fail the build here; a plain cmake build only shows them.
# Line tables (-g1) instead of full debug information: a test's backtrace and a sanitizer's
# report still name every function, file and line, and each file compiles in about two thirds
# of the time.
config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAL_WERROR=ON
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
if [ -n "${QUORVAL_SANITIZE:-}" ]; then
    build=build-asan
    # -O1 keeps the instrumented build and its tests fast enough for CI.
    config+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
             -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
             -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined")
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
fi

if [ -n "${QUORVAL_FUZZ_SECONDS:-}" ]; then
    scripts/fuzz.sh "$QUORVAL_FUZZ_SECONDS"
fi

# The tests run with a temporary folder of their own, named after the build tree (the shared
# database's test server is configured into it), and must leave it as they found it: empty.
# It is readable by others, as the test server runs as `nobody` under root.
build_path=$(mkdir -p "$build" && cd "$build" && pwd)
scratch="$(realpath "${TMPDIR:-/tmp}")/quorval-tests-$(printf '%s' "$build_path" | md5sum | cut -c1-10)"
rm -rf "$scratch"
mkdir -p "$scratch"
chmod 755 "$scratch"
export TMPDIR="$scratch"

cmake -S . -B "$build" "${config[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" || status=$?
left=$(find "$scratch" -mindepth 1 -maxdepth 2 | sed "s|^$scratch/||")
if [ -n "$left" ]; then
    echo "The tests left behind in the temporary folder $scratch:" >&2
    echo "$left" | head -n 40 >&2
    status=1
else
    rmdir "$scratch"
fi
exit "$status"
