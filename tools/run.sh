#!/usr/bin/env bash
# Set up, build the program alone and start it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh tavrik-setting-tool
exec "${BUILD_DIR:-build}/tavrik-setting-tool" "$@"
