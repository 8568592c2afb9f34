#!/usr/bin/env bash
# Set up, build and start the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
exec "${BUILD_DIR:-build}/tavrik-setting-tool" "$@"
