#!/usr/bin/env bash
# Installs what is missing (Debian packages, the icon font) and builds the program.
# Idempotent: quick when everything is already present.
set -euo pipefail
cd "$(dirname "$0")/.."

PKGS=(cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libvulkan-dev libxkbcommon-dev
  qcoro-qt6-dev libserialport-dev libserialport0 libarchive-dev libxcb1-dev
  libgtest-dev googletest fonts-noto-cjk fontconfig
  xvfb xauth imagemagick dfu-util avrdude)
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
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
