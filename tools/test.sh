#!/usr/bin/env bash
# Set up, build and run every test.
#   JOBS, BUILD_DIR, SANITIZE, WERROR: as for tools/setup.sh
#   TEST_JOBS tests run at once (default: three per core, at least six; most of
#             a test's time is spent waiting on the devices' pauses and timers,
#             not on a core)
# With SANITIZE=1 (and its own BUILD_DIR, such as build-asan) each test binary
# runs whole, in one process, and every sanitizer report fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
jobs=$(($(nproc) * 3)); ((jobs < 6)) && jobs=6
ctest --output-on-failure -j "${TEST_JOBS:-$jobs}" --timeout 300
