#!/usr/bin/env bash
# Installs what is missing (Debian packages, the icon font) and builds the
# given targets (none: everything, the tests included).
# Idempotent: quick when everything is already present.
#   JOBS      build jobs (default: every core)
#   BUILD_DIR build folder (default: build)
#   SANITIZE  1: configure with AddressSanitizer and UndefinedBehaviorSanitizer
#   WERROR    1: compiler warnings are errors
set -euo pipefail
cd "$(dirname "$0")/.."

PKGS=(cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libvulkan-dev libxkbcommon-dev
  qcoro-qt6-dev libserialport-dev libserialport0 libarchive-dev libxcb1-dev
  libgtest-dev googletest fonts-noto-cjk fontconfig
  xvfb xauth imagemagick dfu-util avrdude ccache)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js, npm and Python may come from elsewhere than Debian's packages.
command -v npm >/dev/null || missing+=(nodejs npm)
command -v python3 >/dev/null || missing+=(python3)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f node_modules/@fortawesome/fontawesome-free/webfonts/fa-solid-900.ttf ]; then
  npm install --no-audit --no-fund --no-package-lock --loglevel=error
fi

BUILD_DIR=${BUILD_DIR:-build}
# One compiler cache for every clone on this machine: paths below the clone's
# root are hashed relative to it, so CI's fresh clone reuses the work tree's
# objects. The cache's keys take in the locale, so the compiler gets one
# whatever the caller's is.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G} LANG=C.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES
JOBS=${JOBS:-$(nproc)}
sanitize=OFF; [ "${SANITIZE:-0}" = 1 ] && sanitize=ON
werror=OFF; [ "${WERROR:-0}" = 1 ] && werror=ON
# Configured anew only when the folder is new or an option changed.
cached() { grep -qx "$1" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; }
if [ ! -f "$BUILD_DIR/build.ninja" ] || ! cached "TAVRIK_SANITIZE:BOOL=$sanitize" \
  || ! cached "CMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$werror"; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIK_SANITIZE:BOOL="$sanitize" -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL="$werror"
fi
targets=()
(($#)) && targets=(--target "$@")
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
