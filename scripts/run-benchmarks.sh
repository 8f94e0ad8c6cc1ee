#!/usr/bin/env bash
# Runs every benchmark program of a build folder once, briefly: this checks that they work.
# Timings are recorded from a release build, never judged here.
set -euo pipefail
folder=${1:-build/dev/bench}
# The idle editors are watched briefly here; figures come from a longer run of the program.
export TW_EDITOR_IDLE_SECONDS=${TW_EDITOR_IDLE_SECONDS:-0.5}
for program in "$folder"/tw_bench_*; do
    [ -x "$program" ] || continue
    # A program still running after 300 s fails the run (SIGKILL 10 s after SIGTERM).
    timeout --kill-after=10 300 "$program" --benchmark_min_time=0.001 >/dev/null
    echo "bench $(basename "$program"): ran"
done
