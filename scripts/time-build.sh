#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times clean builds, one after another on an otherwise idle machine, with the test command's
# configuration (warnings as errors, every test program): the tree of an earlier commit given
# as the first argument (for a before-and-after figure), this tree, and this tree with the
# address and undefined-behaviour sanitizers, as `QUORVAL_SANITIZE=1 ./test.sh` builds it.
# No compiler cache is used. Each build goes into a scratch folder, removed afterwards.
#   scripts/time-build.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
base=${1:-}
scratch=$(mktemp -d)
cleanup() {
    if [ -n "$base" ]; then
        git worktree remove --force "$scratch/base" >/dev/null 2>&1 || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# The earlier commit as its own test command built it; this tree as test.sh builds it now.
before=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAL_WERROR=ON)
config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAL_WERROR=ON
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
asan=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
      -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined")

# time_build NAME SOURCE [CMAKE-ARGS...]: configures and builds SOURCE from scratch, prints the
# wall-clock time of the build step.
time_build() {
    local name=$1 source=$2
    shift 2
    local build="$scratch/build-$name"
    cmake -S "$source" -B "$build" "$@" >/dev/null
    local start end
    start=$(date +%s.%N)
    cmake --build "$build" --parallel "$(nproc)" >"$scratch/$name.log" 2>&1 || {
        tail -n 40 "$scratch/$name.log"
        echo "$name: the build failed" >&2
        return 1
    }
    end=$(date +%s.%N)
    awk -v n="$name" -v s="$start" -v e="$end" -v c="$(nproc)" \
        'BEGIN { printf "%-12s %6.1f s (%.1f minutes) on %d cores\n", n, e - s, (e - s) / 60, c }'
    rm -rf "$build"
}

if [ -n "$base" ]; then
    git worktree add --detach "$scratch/base" "$base" >/dev/null 2>&1
    time_build "$(git rev-parse --short "$base")" "$scratch/base" "${before[@]}"
fi
time_build build . "${config[@]}"
time_build build-asan . "${config[@]}" "${asan[@]}"
