#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side, each for the given number of
# seconds; a crash, leak or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

cmake --preset fuzz >/dev/null
# The fuzz targets alone (tw_fuzzers, fuzz/CMakeLists.txt), not the plug-in bundles.
cmake --build --preset fuzz -j "$(nproc)" --target tw_fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
names=()
for program in build/fuzz/fuzz/*_fuzz; do
    [ -x "$program" ] || continue
    name=$(basename "$program")
    mkdir -p "$work/$name"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    # libFuzzer stops at max_total_time between inputs; one input that never ends is killed
    # two minutes later (SIGKILL 10 s after SIGTERM).
    timeout --kill-after=10 $((seconds + 120)) \
        "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$work/$name/" \
        "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${names[$i]}: $(grep -E '^Done|#[0-9]+.*DONE' "$work/${names[$i]}.log" | tail -n 1)"
    else
        echo "fuzz ${names[$i]}: FAILED"
        tail -n 60 "$work/${names[$i]}.log"
        failed=1
    fi
done
exit $failed
