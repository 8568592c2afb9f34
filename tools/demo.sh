#!/usr/bin/env bash
# Set up, build the program and the simulated devices and start the tool on
# simulated devices of several models.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh tavrik-setting-tool devsim
BUILD=${BUILD_DIR:-build}
LIBSERIALPORT_PATH="$BUILD/tools/devsim/libserialport.so.0" \
TAVRIK_DEVSIM_CONFIG=tools/devsim/examples/several-models.json \
exec "$BUILD/tavrik-setting-tool" "$@"
