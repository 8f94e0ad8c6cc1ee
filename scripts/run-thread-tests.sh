#!/usr/bin/env bash
# Builds the foundation tests with ThreadSanitizer and runs the suites that use several threads
# (locks, threads, events, posted events, shared strings); a data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)"
suites='TwLock*:TwMutex*:TwSemaphore*:TwERWLock*:TwGlobalLock*:TwThread*:TwEvent*:TwCallback*'
suites+=':TwPosted*:TwString*:TwCharBuffer*'
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build/tsan/foundation/tw_foundation_tests --gtest_filter="$suites" --gtest_brief=1
