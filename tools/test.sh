#!/usr/bin/env bash
# Set up, build and run every test.
#   JOBS, BUILD_DIR, SANITIZE, WERROR: as for tools/setup.sh
#   TEST_JOBS tests run at once (default: one per core; more finish sooner on an
#             idle machine, as the tests mostly wait, but on a busy one they
#             stretch the waits that some tests bound)
# With SANITIZE=1 (and its own BUILD_DIR, such as build-asan) each test binary
# runs whole, in one process, and every sanitizer report fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 300
