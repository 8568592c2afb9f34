#!/usr/bin/env bash
# Set up, build and start the tool on simulated devices of several models.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD=${BUILD_DIR:-build}
LIBSERIALPORT_PATH="$BUILD/tools/devsim/libserialport.so.0" \
TAVRIK_DEVSIM_CONFIG=tools/devsim/examples/several-models.json \
exec "$BUILD/tavrik-setting-tool" "$@"
