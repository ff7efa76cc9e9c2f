#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake g++ clang libclang-rt-14-dev ccache pkg-config
  libsdl2-dev zlib1g-dev liblz4-dev
  libgtest-dev googletest libbenchmark-dev
  console-data hershey-fonts-data
  libvips-dev libcairo2-dev libfreetype-dev libxml2-dev fonts-dejavu-core kxstitch-common
  libgif-dev giflib-tools imagemagick pngquant poppler-utils qpdf webp hyperfine libvips-tools
  desktop-file-utils shared-mime-info libxml2-utils dpkg-dev file strace
  xvfb xdotool x11-apps libx11-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi
