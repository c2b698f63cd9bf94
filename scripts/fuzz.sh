#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (fuzz/, clang with libFuzzer, address and undefined-behaviour
# sanitizers) in build-fuzz/ and runs each for the given number of seconds, starting from its
# committed corpus, fuzz/corpus/<target>/. New inputs go to build-fuzz/corpus/<target>/; a
# crash leaves its input in build-fuzz/ and ends the script with a failure.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#   scripts/fuzz.sh --merge [seconds per target] [target ...]
# With --merge (a developer's long run, not CI's), what the run found that reaches code the
# committed corpus does not is merged into fuzz/corpus/<target>/, minimized by libFuzzer, to be
# committed: the corpora grow from run to run. A corpus above kMaxCorpusKiB is named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
merge=""
if [ "${1:-}" = "--merge" ]; then
    merge=1
    shift
fi
seconds="${1:-60}"
shift || true
kMaxCorpusKiB=1024
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_frame fuzz_link fuzz_db fuzz_curves fuzz_journal)
fi

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

# Qt's own allocations that live until the process ends (plugin loader, SQL driver registry).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
oversized=()
for target in "${targets[@]}"; do
    work="build-fuzz/corpus/$target"
    mkdir -p "$work"
    log="build-fuzz/$target.log"
    echo "Fuzzing $target for $seconds s"
    if ! build-fuzz/"$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
            -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/$target-" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$target: failed, see $log" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "$target: $runs executions ($rate/s), no failure"
    if [ -n "$merge" ]; then
        before=$(find "fuzz/corpus/$target" -type f | wc -l)
        build-fuzz/"$target" -merge=1 -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
            "fuzz/corpus/$target" "$work" >"build-fuzz/$target-merge.log" 2>&1
        after=$(find "fuzz/corpus/$target" -type f | wc -l)
        # The bytes of the inputs, not the disk blocks they fill (each small one a whole block).
        kib=$(du -s --apparent-size --block-size=1K "fuzz/corpus/$target" | cut -f1)
        echo "$target: corpus $before -> $after inputs, $kib KiB"
        if [ "$kib" -gt "$kMaxCorpusKiB" ]; then
            oversized+=("$target ($kib KiB)")
        fi
    fi
done
if [ ${#oversized[@]} -gt 0 ]; then
    echo "Corpora above $kMaxCorpusKiB KiB, to be minimized (-merge=1 into an empty folder):" \
         "${oversized[*]}" >&2
fi
