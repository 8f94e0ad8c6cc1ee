#!/usr/bin/env bash
# Checks the formatting, builds the dev preset (ASan + UBSan, warnings as errors), builds the
# release-tests preset (optimised, warnings as errors) and runs its tests, runs the threaded tests
# under ThreadSanitizer, builds the fuzz targets and runs each for a bounded time, runs each
# benchmark once briefly, and runs every test of the dev build with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
# ccache keys on paths relative to the checkout, so a fresh clone in another folder reuses the
# objects of an earlier run.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
scripts/install-deps.sh
scripts/check-format.sh

cmake --preset dev
cmake --build --preset dev -j "$jobs"

# The optimised build of the whole suite: what the sanitizers hide or the optimiser changes.
cmake --preset release-tests
cmake --build --preset release-tests -j "$jobs"
ctest --preset release-tests -j "$jobs"

scripts/run-thread-tests.sh
scripts/run-fuzzers.sh "${TW_FUZZ_SECONDS:-20}"
scripts/run-benchmarks.sh build/dev/bench

# Last, so that its summary closes the output.
ctest --preset dev -j "$jobs"
