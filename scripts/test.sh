#!/usr/bin/env bash
# Builds the dev preset (ASan + UBSan, warnings as errors) and runs every test, then builds the
# fuzz targets and runs each for a bounded time, then runs each benchmark once briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
scripts/install-deps.sh

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

scripts/run-fuzzers.sh "${TW_FUZZ_SECONDS:-20}"
scripts/run-benchmarks.sh build/dev/bench
