#!/usr/bin/env bash
# Set up, build and run every test.
#   JOBS, BUILD_DIR, SANITIZE, WERROR: as for tools/setup.sh (JOBS also runs that many tests at once)
# With SANITIZE=1 (and its own BUILD_DIR, such as build-asan) each test binary
# runs whole, in one process, and every sanitizer report fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300
